#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small tmpfs of its own for one test, so writers meet a real full disk or a read-only
// file system. Mounting needs root on Linux (as in CI); elsewhere, and on Windows, which has
// no such file system, the test skips with the reason:
//
//   SmallDisk disk;
//   QUORVIN_REQUIRE_DISK(disk);
//   TestFiles::write(disk.filePath("ParGen.xml"), old);
//   QVERIFY(disk.fill());
//   ... the writer fails, disk.filePath("ParGen.xml") still holds old ...
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "64k");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the rest of the disk with a file "filler" until the system refuses more.
    bool fill();

    // Mounts the disk again read-only.
    bool makeReadOnly();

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

// A path in folder at which something other than a regular file stands: a FIFO made there on
// Linux; on Windows the name NUL, which is the null device in every folder.
QString nonRegularFile(const QString& folder);

// Makes a FIFO at path; false where the platform has none in its file system (Windows).
bool makeFifo(const QString& path);

// Makes a character device at path that behaves as /dev/null, for tests of what a writer does
// with a device in a file's place without going near the system's own; false where that cannot
// be done (not root, Windows).
bool makeDevice(const QString& path);

// A device to read from: /dev/zero on Linux, NUL on Windows. Never written to.
QString deviceFile();

// Real "Permission denied" while the tests run as root on Linux: file access of this thread as
// the user nobody for the lifetime of the object (setfsuid), and a child process run as nobody.
// Not available on Windows, where the tests that need it skip.
namespace Nobody {

class AccessAs {
public:
    AccessAs();
    ~AccessAs();
    AccessAs(const AccessAs&) = delete;
    AccessAs& operator=(const AccessAs&) = delete;

private:
    unsigned m_uid = 0;
    unsigned m_gid = 0;
};

bool available();

// The process started next runs as nobody.
void runAsNobody(QProcess& process);

} // namespace Nobody
