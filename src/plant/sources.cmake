# Sources of this subsystem: plant work over many configurations, core only (the command-line
# tool is its only front).
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ConfigurationCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderWrite.h
    ${CMAKE_CURRENT_LIST_DIR}/PlantDuplicates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlantInventory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlantPlan.cpp
)

# Where the platforms differ: one file per platform.
if(WIN32)
    target_sources(quorvin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FolderWrite_win.cpp)
else()
    target_sources(quorvin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FolderWrite_posix.cpp)
endif()
