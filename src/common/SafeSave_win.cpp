/*
 * Carries out the SafeSave file steps with Win32 calls, turning paths with WinPath::native and
 * errors with SystemError::last into POSIX numbers. No permissions are carried over: inspect
 * leaves mode at 0 and stage ignores the target. replace retries for about a second while another
 * process holds the file, and lockFolder takes a named mutex derived from the folder's path; since
 * the move is written through, syncFolder has nothing to do.
 */
#include "common/SafeSavePlatform.h"

#include "common/SystemError.h"
#include "common/WinPath.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <windows.h>

namespace SafeSave::Platform {

namespace {

// Virus scanners and the search indexer open a new file for a moment; a replacement that
// meets them is tried again for about a second before it counts as failed.
constexpr int SharingRetries = 20;
constexpr int SharingRetryMs = 50;

// ERROR_ACCESS_DENIED is retried too, so a lasting permission failure costs the full second before
// replace returns EACCES.
bool sharingViolation() {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

} // namespace

int inspect(const QString& path, Target* target) {
    const QFileInfo info(path);
    target->path =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    target->folder = QFileInfo(target->path).absolutePath();
    const std::wstring name = WinPath::native(target->path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing path counts as absent (0) unless WinPath::notFound reports ENOTDIR for it; any
        // other error is returned as it is.
        const int error = SystemError::last();
        return error != ENOENT ? error : WinPath::notFound(target->path) == ENOTDIR ? ENOTDIR : 0;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return EACCES;
    // Only a file on a disk is replaced: never a device such as NUL or CON, nor a pipe.
    const HANDLE handle =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(handle);
        CloseHandle(handle);
        if (type != FILE_TYPE_DISK)
            return NotRegularFile;
    }
    target->existed = true;
    return 0;
}

int stage(const Target&, const QString& temp, const QByteArray& bytes) {
    const std::wstring name = WinPath::native(temp);
    // CREATE_NEW turns a taken name into EEXIST; share mode 0 keeps others from opening the file
    // while it is written.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return SystemError::last();
    int error = 0;
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so writes go in pieces of at most 1 GiB: 3 GiB takes
        // three calls.
        const DWORD chunk = DWORD(qMin<qint64>(left, 1 << 30));
        if (!WriteFile(file, at, chunk, &written, nullptr)) {
            error = SystemError::last();
            break;
        }
        // Zero bytes written counts as a full disk, which also ends the loop.
        if (written == 0) {
            error = ENOSPC;
            break;
        }
        at += written;
        left -= written;
    }
    if (!error && !FlushFileBuffers(file))
        error = SystemError::last();
    if (!CloseHandle(file) && !error)
        error = SystemError::last();
    if (error)
        DeleteFileW(name.c_str());
    return error;
}

int replace(const QString& from, const QString& to) {
    const std::wstring source = WinPath::native(from);
    const std::wstring target = WinPath::native(to);
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        // That makes 21 attempts with 20 pauses of 50 ms; an error that is no sharing violation is
        // returned at once. GetLastError still holds the move's error here.
        if (attempt >= SharingRetries || !sharingViolation())
            return SystemError::last();
        QThread::msleep(SharingRetryMs);
    }
}

bool link(const QString& existing, const QString& newName) {
    return CreateHardLinkW(WinPath::native(newName).c_str(), WinPath::native(existing).c_str(),
                           nullptr) != 0;
}

int remove(const QString& path) {
    if (DeleteFileW(WinPath::native(path).c_str()))
        return 0;
    const int error = SystemError::last();
    return error == ENOENT ? 0 : error;
}

int lockFolder(const QString& folder, int waitMs, quintptr* lock) {
    // A named mutex per folder: the system releases it (abandoned) when its owner is killed.
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(folder).absoluteFilePath().toLower().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex();
    const std::wstring name = L"Local\\Quorvin-save-" + QString::fromLatin1(key).toStdWString();
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return SystemError::last();
    // WAIT_ABANDONED means the last owner ended while holding the mutex; the wait still gives this
    // thread ownership.
    const DWORD waited = WaitForSingleObject(mutex, waitMs < 0 ? INFINITE : DWORD(waitMs));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        const int error = waited == WAIT_TIMEOUT ? EBUSY : SystemError::last();
        CloseHandle(mutex);
        return error ? error : EBUSY;
    }
    *lock = quintptr(mutex);
    return 0;
}

void unlockFolder(quintptr lock) {
    if (!lock)
        return;
    // A mutex belongs to the thread that waited for it, so ReleaseMutex works only when
    // unlockFolder runs on the thread that called lockFolder.
    ReleaseMutex(HANDLE(lock));
    CloseHandle(HANDLE(lock));
}

void syncFolder(const QString&) {
    // MOVEFILE_WRITE_THROUGH has already made the replacement durable.
}

} // namespace SafeSave::Platform
