# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ULanguage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionCheckRunner.cpp
)
