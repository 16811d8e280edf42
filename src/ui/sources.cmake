target_sources(quorvin_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontWarmUp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.cpp
)
find_package(Fontconfig REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(quorvin_ui PRIVATE Fontconfig::Fontconfig Threads::Threads)
