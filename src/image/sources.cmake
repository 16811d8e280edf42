# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/USaveBincc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BankDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageReadBack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowAlignment.cpp
)
