#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs of its own for one test, so writers meet a real full disk or a read-only
// file system. Mounting needs root (as in CI); elsewhere the test skips with the reason:
//
//   SmallDisk disk;
//   QUORVIN_REQUIRE_DISK(disk);
//   TestFiles::write(disk.filePath("ParGen.xml"), old);
//   QVERIFY(disk.fill());
//   ... the writer fails, disk.filePath("ParGen.xml") still holds old ...
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "64k") {
        if (!m_dir.isValid()) {
            m_problem = QStringLiteral("no temporary folder for the mount point");
            return;
        }
        m_options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    m_options.constData()) != 0) {
            m_problem = QStringLiteral("cannot mount a tmpfs (%1); run as root to test a full disk")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the rest of the disk with a file "filler" until the system refuses more.
    bool fill() {
        const QByteArray path = QFile::encodeName(filePath(QStringLiteral("filler")));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        int lastError = 0;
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
        return lastError == ENOSPC;
    }

    // Mounts the disk again read-only.
    bool makeReadOnly() {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, m_options.constData()) == 0;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
    QString m_problem;
};

#define QUORVIN_REQUIRE_DISK(disk)                                                                 \
    do {                                                                                           \
        if (!(disk).isMounted())                                                                   \
            QSKIP(qPrintable((disk).problem()));                                                   \
    } while (false)

// Real "Permission denied" while the tests run as root: file access of this thread as the
// user nobody for the lifetime of the object (setfsuid), and a child process run as nobody.
namespace Nobody {

constexpr uid_t Uid = 65534;
constexpr gid_t Gid = 65534;

class AccessAs {
public:
    AccessAs() : m_uid(uid_t(::setfsuid(Uid))), m_gid(gid_t(::setfsgid(Gid))) {}
    ~AccessAs() {
        ::setfsgid(m_gid);
        ::setfsuid(m_uid);
    }
    AccessAs(const AccessAs&) = delete;
    AccessAs& operator=(const AccessAs&) = delete;

private:
    uid_t m_uid;
    gid_t m_gid;
};

inline bool available() {
    return ::geteuid() == 0;
}

// The process started next runs as nobody.
inline void runAsNobody(QProcess& process) {
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0)
            ::_exit(127);
    });
}

} // namespace Nobody
