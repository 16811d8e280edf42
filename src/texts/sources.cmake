target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ULanguage.cpp
)
