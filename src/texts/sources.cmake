# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LanguageFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ULanguage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionCheckRunner.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UAbout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/USoftOptions.cpp
)
