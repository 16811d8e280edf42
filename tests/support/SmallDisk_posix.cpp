/*
 * Linux versions of the test helpers: a tmpfs mounted over a temporary folder, then filled or
 * remounted read-only in place; FIFOs and devices made with mkfifo and mknod; and file access
 * switched to the nobody ids through setfsuid and setfsgid. fill and makeReadOnly only make sense
 * after the constructor mounted the disk. The saved mount options let the remount keep the same
 * size.
 */
#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

SmallDisk::SmallDisk(const char* size) {
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    m_options = QByteArray("size=") + size;
    // Mounting needs root, so for any other user the constructor stops here with the system's
    // reason and the test skips.
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                m_options.constData()) != 0) {
        m_problem = QStringLiteral("cannot mount a tmpfs (%1); run as root to test a full disk")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    const QByteArray path = QFile::encodeName(filePath(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int lastError = 0;
    // Writes 4096-byte blocks until write returns an error; a short write is not an error, so the
    // loop goes on.
    for (;;) {
        if (::write(fd, block.constData(), size_t(block.size())) < 0) {
            lastError = errno;
            break;
        }
    }
    // Less than a block may still be free.
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
    // True only when the disk ran full; any other error, such as writing to a read-only mount,
    // gives false.
    return lastError == ENOSPC;
}

bool SmallDisk::makeReadOnly() {
    // The saved size= options are passed again, so the remount keeps the size the disk was mounted
    // with.
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, m_options.constData()) == 0;
}

QString nonRegularFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/pipe");
    makeFifo(path);
    return path;
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeDevice(const QString& path) {
    // A character device with the numbers of /dev/null: reads give end of file and writes are
    // discarded. Creating it needs root.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

QString deviceFile() {
    return QStringLiteral("/dev/zero");
}

namespace Nobody {

namespace {
// The ids the header names as those of the user nobody.
constexpr uid_t Uid = 65534;
constexpr gid_t Gid = 65534;
} // namespace

// setfsuid and setfsgid return the previous ids, which the destructor puts back, the group first.
AccessAs::AccessAs() : m_uid(unsigned(::setfsuid(Uid))), m_gid(unsigned(::setfsgid(Gid))) {}

AccessAs::~AccessAs() {
    ::setfsgid(gid_t(m_gid));
    ::setfsuid(uid_t(m_uid));
}

bool available() {
    return ::geteuid() == 0;
}

void runAsNobody(QProcess& process) {
    process.setChildProcessModifier([] {
        // Runs in the child before exec. The supplementary groups and the gid go before the uid,
        // because after setuid the child can no longer change them. Any failure ends the child
        // with 127, so it never runs on as root.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0)
            ::_exit(127);
    });
}

} // namespace Nobody
