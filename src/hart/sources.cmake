# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.

# HART network scan: protocol state machine, UDP endpoint, worker thread, device records;
# its results window.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DeviceRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScanMachine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UdpEndpoint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UHART_Thread.cpp
)
if(WIN32)
    target_sources(quorvin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/UdpEndpoint_win.cpp)
    target_link_libraries(quorvin_core PRIVATE ws2_32 winmm)
else()
    target_sources(quorvin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/UdpEndpoint_posix.cpp)
endif()
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UHART_Scan.cpp
)

# HART variable table: rows and row operations, file, rules, CSV form; its editor window.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartCsv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartTableEdits.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartVariableView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HartGridEditing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UHARTVariables.cpp
)
