/*
 * Gives the Windows form of the same handle. A folder is recognised by its attributes and is not
 * opened. Other paths are opened for shared reading, and only a disk file counts as Regular with a
 * size. Errors come back through SystemError::last().
 */
#include "common/FileReadPlatform.h"

#include "common/SystemError.h"
#include "common/WinPath.h"

#include <cerrno>
#include <windows.h>

namespace ProjectXml::Platform {

ReadHandle::~ReadHandle() {
    if (m_handle != -1)
        CloseHandle(HANDLE(m_handle));
}

int ReadHandle::open(const QString& path) {
    const std::wstring name = WinPath::native(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A folder returns success without opening a handle or setting size.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        kind = Kind::Folder;
        return 0;
    }
    // Opened binary and shared, so a file another program holds open can still be read.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const int error = SystemError::last();
        // A missing file is reported through WinPath::notFound(path) instead of the plain ENOENT
        // code.
        return error == ENOENT ? WinPath::notFound(path) : error;
    }
    m_handle = qintptr(file);
    // Pipes, character devices and other non-disk handles stay open as Kind::Other, and no size is
    // taken.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        kind = Kind::Other;
        return 0;
    }
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file, &length))
        return SystemError::last();
    kind = Kind::Regular;
    size = length.QuadPart;
    return 0;
}

int ReadHandle::read(char* buffer, qint64 size, qint64* got) {
    DWORD n = 0;
    // ReadFile takes a DWORD count, so each call asks for at most 1 << 30 bytes. A 3 GiB request
    // returns at most 1 GiB, and the caller must read again for the rest.
    if (!ReadFile(HANDLE(m_handle), buffer, DWORD(qMin<qint64>(size, 1 << 30)), &n, nullptr))
        return SystemError::last();
    *got = n;
    return 0;
}

bool isLink(const QString& path) {
    // The attributes of the link itself: GetFileAttributesW does not follow reparse points.
    const DWORD attributes = GetFileAttributesW(WinPath::native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace ProjectXml::Platform
