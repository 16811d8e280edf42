target_sources(quorvin_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(quorvin_ui PRIVATE Threads::Threads)
# The font warm-up reads fontconfig's configuration on Linux; Windows has nothing to warm up.
if(WIN32)
    target_sources(quorvin_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FontWarmUp_win.cpp)
else()
    find_package(Fontconfig REQUIRED)
    target_sources(quorvin_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FontWarmUp_posix.cpp)
    target_link_libraries(quorvin_ui PRIVATE Fontconfig::Fontconfig)
endif()
