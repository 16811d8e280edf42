#pragma once

#include <QString>

// The reason for a failed system call in one wording on every platform and in every locale:
// the words of the C library's POSIX error numbers, so that a message reads the same on Linux
// and on Windows, e.g. ENOSPC -> "No space left on device", ENOENT -> "No such file or
// directory". The platform files turn their own error codes into these numbers.
namespace SystemError {

QString text(int posixError);

// The error number of the last failed call on this thread (errno on Linux, the translated
// GetLastError() on Windows).
int last();

} // namespace SystemError
