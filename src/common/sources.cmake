target_sources(quorvin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigurationName.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditedFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Console.h
    ${CMAKE_CURRENT_LIST_DIR}/Constants.h
    ${CMAKE_CURRENT_LIST_DIR}/NumberReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFolders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFoldersPlatform.h
    ${CMAKE_CURRENT_LIST_DIR}/ProjectXml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowClipboard.h
    ${CMAKE_CURRENT_LIST_DIR}/SafeSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SafeSavePlatform.h
    ${CMAKE_CURRENT_LIST_DIR}/FileReadPlatform.h
    ${CMAKE_CURRENT_LIST_DIR}/FileMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileOutcome.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSnapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemError.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UComon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserMessages.h
    ${CMAKE_CURRENT_LIST_DIR}/Windows1252.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlDocumentBuilder.cpp
)

# Where the platforms differ: one file per platform.
if(WIN32)
    target_sources(quorvin_core PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/Console_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProgramFolders_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReadFile_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SafeSave_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SystemError_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WinPath.h
    )
else()
    target_sources(quorvin_core PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/Console_posix.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProgramFolders_posix.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReadFile_posix.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SafeSave_posix.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SystemError_posix.cpp
    )
endif()
