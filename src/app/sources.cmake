target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UNew_Project.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UOpenConf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UQuorvinFirmWare.cpp
)
