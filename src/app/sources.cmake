target_sources(quorvin_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ReportAction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UNew_Project.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UOpenConf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UQuorvinFirmWare.cpp
)
