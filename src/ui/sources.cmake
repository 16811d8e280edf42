target_sources(quorvin_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.cpp
)
