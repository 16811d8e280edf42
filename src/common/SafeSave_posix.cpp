/*
 * Carries out the SafeSave file steps on POSIX with plain system calls, passing each path through
 * QFile::encodeName and returning errno values. inspect resolves a link to its file and records
 * the old permissions, stage creates the temporary file beside it with those permissions and syncs
 * its bytes, replace renames it over the target, and syncFolder syncs the folder so the rename
 * itself is kept. lockFolder holds an flock on an open descriptor of the folder, and its handle
 * carries that descriptor.
 */
#include "common/SafeSavePlatform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeSave::Platform {

int inspect(const QString& path, Target* target) {
    // A link to an existing file is followed, so the file it points to is replaced.
    const QFileInfo info(path);
    // A dangling link keeps its own path; stat below then fails with ENOENT, so it counts as
    // absent.
    target->path =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    // A link that leads to something without a path of its own (/dev/stderr on a pipe leads
    // to "pipe:[1234]") is no file to replace.
    if (target->path.isEmpty())
        return NotRegularFile;
    target->folder = QFileInfo(target->path).absolutePath();
    struct stat old {};
    if (::stat(QFile::encodeName(target->path).constData(), &old) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    if (!S_ISREG(old.st_mode))
        return NotRegularFile;
    // Only the owner's write bit is tested: mode 0444 is refused and 0644 passes, whoever runs the
    // process.
    if (!(old.st_mode & S_IWUSR))
        return EACCES;
    target->existed = true;
    // Keeps the permission, setuid, setgid and sticky bits and drops the type bits: st_mode
    // 0100644 gives 0644.
    target->mode = old.st_mode & 07777;
    return 0;
}

int stage(const Target& target, const QString& temp, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(temp);
    // O_EXCL also refuses a link already standing at temp. When the target existed, fchmod below
    // sets its exact mode, whatever the umask made of 0666.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    if (target.existed && ::fchmod(fd, mode_t(target.mode)) != 0)
        error = errno;
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (!error && left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing is counted as a full disk, so the loop cannot spin.
            error = n == 0 ? ENOSPC : errno;
            break;
        }
        at += n;
        left -= n;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(name.constData());
    return error;
}

int replace(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    return 0;
}

bool link(const QString& existing, const QString& newName) {
    return ::link(QFile::encodeName(existing).constData(),
                  QFile::encodeName(newName).constData()) == 0;
}

int remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

int lockFolder(const QString& folder, int waitMs, quintptr* lock) {
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A negative waitMs blocks; otherwise non-blocking tries repeat every 20 ms until waitMs
        // has passed, so waitMs 0 tries once and then gives EBUSY.
        if (::flock(dir, waitMs < 0 ? LOCK_EX : LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EWOULDBLOCK && waited.elapsed() < waitMs) {
            QThread::msleep(20);
            continue;
        }
        ::close(dir);
        return error == EWOULDBLOCK ? EBUSY : error;
    }
    *lock = quintptr(dir) + 1;
    return 0;
}

void unlockFolder(quintptr lock) {
    if (lock)
        ::close(int(lock - 1)); // closing the descriptor releases the lock
}

void syncFolder(const QString& folder) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir); // best effort: the rename itself has already succeeded
        ::close(dir);
    }
}

} // namespace SafeSave::Platform
