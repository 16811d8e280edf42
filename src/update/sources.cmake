# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EchoClient.h
    ${CMAKE_CURRENT_LIST_DIR}/IcmpEchoClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReachabilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateJob.cpp
)
target_sources(quorvin_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UBoot.cpp
)
