#pragma once

#include <QString>
#include <QtGlobal>

// The platform's way to open a file for the bounded reader without blocking (a pipe or device
// in the file's place must not stall the open) and to ask the open file what it is.
// ReadFile_posix.cpp and ReadFile_win.cpp implement it; errors are POSIX numbers.
namespace ProjectXml::Platform {

class ReadHandle {
public:
    enum class Kind { Regular, Folder, Other };

    ReadHandle() = default;
    ~ReadHandle();
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    // Opens path and fills kind and size; 0 or the error (ENOENT when nothing is there).
    int open(const QString& path);
    // Reads up to size bytes into buffer; *got is 0 at the end of the file.
    int read(char* buffer, qint64 size, qint64* got);

    Kind kind = Kind::Other;
    qint64 size = 0;

private:
    qintptr m_handle = -1;
};

// Whether path itself is a link (a symbolic link, or a reparse point on Windows), wherever it
// points; after open() found nothing there, true means a link to nothing.
bool isLink(const QString& path);

} // namespace ProjectXml::Platform
