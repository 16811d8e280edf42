# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UProfinetXML.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UProfinetFileName.cpp
)
