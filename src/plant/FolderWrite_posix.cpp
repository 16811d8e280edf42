#include "plant/FolderWrite.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace FolderWrite {

int error(const QString& folder) {
    // access() answers for this process, root included, and knows a read-only mount.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return 0;
    return errno;
}

} // namespace FolderWrite
