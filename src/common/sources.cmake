target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Constants.h
    ${CMAKE_CURRENT_LIST_DIR}/NumberReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFolders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProjectXml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowClipboard.h
    ${CMAKE_CURRENT_LIST_DIR}/SafeSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UComon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserMessages.h
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
)
