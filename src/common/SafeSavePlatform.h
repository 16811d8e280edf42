#pragma once

#include <QByteArray>
#include <QString>

// The file-system steps of SafeSave, one implementation per platform (SafeSave_posix.cpp,
// SafeSave_win.cpp). Paths use "/"; every failure is a POSIX error number for SystemError.
namespace SafeSave::Platform {

struct Target {
    QString path;   // the file to replace: path itself, or the file a link points to
    QString folder; // its folder, where the temporary file goes
    bool existed = false;
    quint32 mode = 0; // the old file's permissions, kept by the new one (POSIX only)
};

// An error of our own beside the POSIX numbers: a device, pipe or socket in the file's place.
constexpr int NotRegularFile = -1;

// Resolves path and checks what stands there now: nothing, or a file that may be replaced.
// A folder (EISDIR), a file its owner may not write (EACCES) and anything that is not a
// regular file (NotRegularFile) are refused.
int inspect(const QString& path, Target* target);

// Creates a new file at temp (fails with EEXIST when the name is taken), writes bytes with
// every write checked and syncs them to disk. On failure nothing is left at temp.
int stage(const Target& target, const QString& temp, const QByteArray& bytes);

// Puts from in place of to in one step, replacing to when it exists.
int replace(const QString& from, const QString& to);

// A second name for an existing file (a hard link), so that replacing the first name keeps
// the old content reachable.
bool link(const QString& existing, const QString& newName);

// Removes the file at path; 0 when it is gone, also when it was not there.
int remove(const QString& path);

// Waits for and holds the lock of folder that every save and settle in that folder takes, so
// that no settle touches the files of a save still running: at most waitMs milliseconds, or
// without end for -1. Released by unlockFolder or when the process ends (also by a kill).
// 0 with *lock set, EBUSY when the wait ran out, or the error that keeps the folder from
// being locked (a file system without locks).
int lockFolder(const QString& folder, int waitMs, quintptr* lock);
void unlockFolder(quintptr lock);

// Makes the renames in folder durable, where the platform needs a step of its own for that.
void syncFolder(const QString& folder);

} // namespace SafeSave::Platform
