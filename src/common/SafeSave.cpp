#include "common/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeSave {

QString Result::message() const {
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file written and synced under a temporary name beside its target, not yet in place.
class Staged {
public:
    Staged(const QString& path, const QByteArray& bytes) : m_path(path) { stage(bytes); }
    ~Staged() { discard(); }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    bool ok() const { return m_failure.ok; }
    const Result& failure() const { return m_failure; }
    const QByteArray& target() const { return m_target; }
    bool targetExisted() const { return m_targetExisted; }

    // Renames the temporary file over the target.
    bool commit() {
        if (::rename(m_temp.constData(), m_target.constData()) != 0)
            return fail(errno);
        m_temp.clear();
        syncFolder();
        return true;
    }

    void discard() {
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
        m_temp.clear();
    }

    void syncFolder() const {
        const int dir = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir); // best effort: the rename itself has already succeeded
            ::close(dir);
        }
    }

private:
    bool fail(int error) {
        m_failure = Result::failure(m_path, systemReason(error));
        return false;
    }

    void stage(const QByteArray& bytes) {
        // A link to an existing file is followed, so the file it points to is replaced.
        QFileInfo info(m_path);
        const QString resolved =
            info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        m_target = QFile::encodeName(resolved);
        m_folder = QFileInfo(resolved).absolutePath();

        struct stat old {};
        mode_t mode = 0;
        if (::stat(m_target.constData(), &old) == 0) {
            if (S_ISDIR(old.st_mode)) {
                fail(EISDIR);
                return;
            }
            if (!(old.st_mode & S_IWUSR)) {
                fail(EACCES);
                return;
            }
            m_targetExisted = true;
            mode = old.st_mode & 07777;
        } else if (errno != ENOENT) {
            fail(errno);
            return;
        }

        int fd = -1;
        const QString prefix = m_folder + QStringLiteral("/.") + QFileInfo(resolved).fileName();
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            const QByteArray name = QFile::encodeName(
                prefix + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8,
                                                       16, QLatin1Char('0')));
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                m_temp = name;
            else if (errno != EEXIST)
                break;
        }
        if (fd < 0) {
            fail(errno);
            return;
        }
        bool written = !m_targetExisted || ::fchmod(fd, mode) == 0;
        const char* at = bytes.constData();
        qint64 left = bytes.size();
        while (written && left > 0) {
            const ssize_t n = ::write(fd, at, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                written = false;
                break;
            }
            at += n;
            left -= n;
        }
        if (written && ::fsync(fd) != 0)
            written = false;
        const int writeError = errno;
        if (::close(fd) != 0 && written) {
            written = false;
        } else if (!written) {
            errno = writeError;
        }
        if (!written) {
            fail(errno);
            discard();
        }
    }

    QString m_path;
    QString m_folder;
    QByteArray m_target;
    QByteArray m_temp;
    bool m_targetExisted = false;
    Result m_failure;
};

} // namespace

Result write(const QString& path, const QByteArray& bytes) {
    Staged file(path, bytes);
    if (file.ok())
        file.commit();
    return file.failure();
}

Result writePair(const QString& path1, const QByteArray& bytes1, const QString& path2,
                 const QByteArray& bytes2) {
    Staged first(path1, bytes1);
    if (!first.ok())
        return first.failure();
    Staged second(path2, bytes2);
    if (!second.ok())
        return second.failure();
    // A hard link keeps the old first file reachable until the second rename has succeeded,
    // so a failure there can put the old pair back.
    QByteArray backup;
    if (first.targetExisted()) {
        const QFileInfo target(QFile::decodeName(first.target()));
        backup =
            QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                              QStringLiteral(".%1.old").arg(QRandomGenerator::global()->generate(),
                                                            8, 16, QLatin1Char('0')));
        if (::link(first.target().constData(), backup.constData()) != 0)
            backup.clear();
    }
    if (!first.commit()) {
        if (!backup.isEmpty())
            ::unlink(backup.constData());
        return first.failure();
    }
    if (!second.commit()) {
        if (!backup.isEmpty())
            ::rename(backup.constData(), first.target().constData());
        else if (!first.targetExisted())
            ::unlink(first.target().constData());
        return second.failure();
    }
    if (!backup.isEmpty())
        ::unlink(backup.constData());
    return Result();
}

} // namespace SafeSave
