/*
 * Turns a POSIX error number into a fixed English message: the table gives the same words on every
 * platform, and only numbers missing from it fall back to strerror, whose wording and language
 * depend on the C library and the locale.
 */
#include "common/SystemError.h"

#include <cerrno>
#include <cstring>

namespace SystemError {

QString text(int posixError) {
    struct Entry {
        int error;
        const char* text;
    };
    static const Entry table[] = {
        {EPERM, "Operation not permitted"},
        {ENOENT, "No such file or directory"},
        {EIO, "Input/output error"},
        {ENXIO, "No such device or address"},
        {EAGAIN, "Resource temporarily unavailable"},
        {ENOMEM, "Cannot allocate memory"},
        {EACCES, "Permission denied"},
        {EBUSY, "Device or resource busy"},
        {EEXIST, "File exists"},
        {EXDEV, "Invalid cross-device link"},
        {ENOTDIR, "Not a directory"},
        {EISDIR, "Is a directory"},
        {EINVAL, "Invalid argument"},
        {EMFILE, "Too many open files"},
        {EFBIG, "File too large"},
        {ENOSPC, "No space left on device"},
        {EROFS, "Read-only file system"},
        {ENAMETOOLONG, "File name too long"},
    };
    for (const Entry& entry : table) {
        if (entry.error == posixError)
            return QString::fromLatin1(entry.text);
    }
    // An unlisted number, a negative one included, gets strerror's text, decoded from the local
    // 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(posixError));
}

} // namespace SystemError
