#pragma once

#include "common/ProgramFolders.h"

// What differs between the platforms in where the program keeps its files
// (ProgramFolders_posix.cpp, ProgramFolders_win.cpp).
namespace ProgramFolders::Platform {

// The user's own folder for the program's files: $XDG_DATA_HOME/Quorvin on Linux,
// %LOCALAPPDATA%\Quorvin on Windows (in "/" form).
QString userDataFolder(const QProcessEnvironment& env);

// Whether executableFolder is where an installation puts the program; if so, fills the
// shipped language folder and the shipped updater of layout.
bool installed(const QString& executableFolder, const QProcessEnvironment& env, Layout* layout);

} // namespace ProgramFolders::Platform
