#include "common/SafeSave.h"

#include "common/SafeSavePlatform.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

namespace SafeSave {

namespace {

// A hidden name beside target for a file that is not in place yet: "/x/.bank1.bin.1a2b3c4d.tmp".
QString besideName(const QString& target, const QString& suffix) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".%1.").arg(QRandomGenerator::global()->generate(), 8, 16,
                                      QLatin1Char('0')) +
           suffix;
}

// A file written and synced under a temporary name beside its target, not yet in place.
class Staged {
public:
    Staged(const QString& path, const QByteArray& bytes)
        : m_path(path), m_failure(FileOutcome::done(path)) {
        stage(bytes);
    }
    ~Staged() { discard(); }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    bool ok() const { return m_failure.ok(); }
    const FileOutcome& failure() const { return m_failure; }
    const QString& target() const { return m_target.path; }
    bool targetExisted() const { return m_target.existed; }

    // Puts the temporary file in place of the target.
    bool commit() {
        if (const int error = Platform::replace(m_temp, m_target.path))
            return fail(error);
        m_temp.clear();
        Platform::syncFolder(m_target.folder);
        return true;
    }

    void discard() {
        if (!m_temp.isEmpty())
            Platform::remove(m_temp);
        m_temp.clear();
    }

private:
    bool fail(int error) {
        m_failure = error == Platform::NotRegularFile ? FileOutcome::notRegularFile(m_path)
                                                      : FileOutcome::cannotWrite(m_path, error);
        return false;
    }

    void stage(const QByteArray& bytes) {
        if (const int error = Platform::inspect(m_path, &m_target)) {
            fail(error);
            return;
        }
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            const QString temp = besideName(m_target.path, QStringLiteral("tmp"));
            error = Platform::stage(m_target, temp, bytes);
            if (!error)
                m_temp = temp;
        }
        if (error)
            fail(error);
    }

    QString m_path;
    Platform::Target m_target;
    QString m_temp;
    FileOutcome m_failure;
};

} // namespace

FileOutcome write(const QString& path, const QByteArray& bytes) {
    Staged file(path, bytes);
    if (file.ok())
        file.commit();
    return file.failure();
}

FileOutcome writePair(const QString& path1, const QByteArray& bytes1, const QString& path2,
                      const QByteArray& bytes2) {
    Staged first(path1, bytes1);
    if (!first.ok())
        return first.failure();
    Staged second(path2, bytes2);
    if (!second.ok())
        return second.failure();
    // A hard link keeps the old first file reachable until the second replacement has
    // succeeded, so a failure there can put the old pair back.
    QString backup;
    if (first.targetExisted()) {
        backup = besideName(first.target(), QStringLiteral("old"));
        if (!Platform::link(first.target(), backup))
            backup.clear();
    }
    if (!first.commit()) {
        if (!backup.isEmpty())
            Platform::remove(backup);
        return first.failure();
    }
    if (!second.commit()) {
        if (!backup.isEmpty())
            Platform::replace(backup, first.target());
        else if (!first.targetExisted())
            Platform::remove(first.target());
        return second.failure();
    }
    if (!backup.isEmpty())
        Platform::remove(backup);
    return FileOutcome::done(path1);
}

} // namespace SafeSave
