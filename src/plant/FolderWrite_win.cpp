/*
 * Reports every folder as writable on Windows; a folder that refuses writes shows up when the
 * files are written.
 */
#include "plant/FolderWrite.h"

namespace FolderWrite {

int error(const QString&) {
    return 0;
}

} // namespace FolderWrite
