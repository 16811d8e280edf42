# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ParGenFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParGenRules.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CategoryPanelGroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UParGen.cpp
)
