#pragma once

#include <QString>

// Whether files can be made and renamed in a folder, asked before anything is written so that a
// run of plant stops before its first file rather than half-way. One implementation per
// platform (FolderWrite_posix.cpp, FolderWrite_win.cpp).
namespace FolderWrite {

// 0 when new files can be made in folder; else the POSIX error: EACCES for a folder without
// write permission, EROFS on a read-only disk. On Windows always 0: a folder's read-only
// attribute does not stop writes there, and a folder that refuses them is found when writing.
int error(const QString& folder);

} // namespace FolderWrite
