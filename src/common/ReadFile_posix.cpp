/*
 * Opens a path read-only through POSIX calls, sorts what it reaches into folder, regular file or
 * other, and records its size from fstat. read() then fills a buffer from that descriptor, and
 * isLink() asks lstat about the path itself.
 */
#include "common/FileReadPlatform.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectXml::Platform {

ReadHandle::~ReadHandle() {
    if (m_handle >= 0)
        ::close(int(m_handle));
}

int ReadHandle::open(const QString& path) {
    // O_NONBLOCK: a FIFO without a writer would otherwise stall the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Stored before fstat, so the destructor closes the descriptor even when open() returns
    // fstat's error.
    m_handle = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    kind = S_ISDIR(info.st_mode)   ? Kind::Folder
           : S_ISREG(info.st_mode) ? Kind::Regular
                                   : Kind::Other;
    size = info.st_size;
    return 0;
}

int ReadHandle::read(char* buffer, qint64 size, qint64* got) {
    for (;;) {
        // Zero bytes with a 0 return means end of file; interrupted and would-block reads are
        // simply tried again.
        const ssize_t n = ::read(int(m_handle), buffer, size_t(size));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return errno;
        *got = n;
        return 0;
    }
}

bool isLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace ProjectXml::Platform
