# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EchoClient.h
    ${CMAKE_CURRENT_LIST_DIR}/IcmpEchoClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReachabilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateJob.cpp
)
# The echo client and the updater run differ by platform.
if(WIN32)
    target_sources(quorvin_core PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/IcmpEchoClient_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProgramRun_win.cpp
    )
    target_link_libraries(quorvin_core PRIVATE iphlpapi shell32)
else()
    target_sources(quorvin_core PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/IcmpEchoClient_posix.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProgramRun_posix.cpp
    )
endif()
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UBoot.cpp
)
