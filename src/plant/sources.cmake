# Sources of this subsystem: plant work over many configurations, core only (the command-line
# tool is its only front).
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PlantInventory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlantPlan.cpp
)
