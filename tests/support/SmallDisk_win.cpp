/*
 * Windows versions of the helpers: the disk is never mounted, so tests that need it skip with the
 * reason set in the constructor, and the FIFO, device and nobody helpers report that they are not
 * available.
 */
#include "SmallDisk.h"

SmallDisk::SmallDisk(const char*) {
    m_problem =
        QStringLiteral("Windows cannot mount a small tmpfs to test a full or read-only disk");
}

SmallDisk::~SmallDisk() = default;

bool SmallDisk::fill() {
    return false;
}

bool SmallDisk::makeReadOnly() {
    return false;
}

QString nonRegularFile(const QString& folder) {
    // NUL names the null device in any folder, so nothing has to be created.
    return folder + QStringLiteral("/NUL");
}

bool makeFifo(const QString&) {
    return false;
}

bool makeDevice(const QString&) {
    return false;
}

QString deviceFile() {
    return QStringLiteral("NUL");
}

namespace Nobody {

AccessAs::AccessAs() = default;
AccessAs::~AccessAs() = default;

bool available() {
    return false;
}

void runAsNobody(QProcess&) {}

} // namespace Nobody
