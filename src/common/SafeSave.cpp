#include "common/SafeSave.h"

#include "common/SafeSavePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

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

// Holds the lock of a folder for a scope.
class FolderLock {
public:
    explicit FolderLock(const QString& folder) : m_lock(Platform::lockFolder(folder)) {}
    ~FolderLock() { Platform::unlockFolder(m_lock); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    quintptr m_lock;
};

// One rename of a pair replacement: from is put in place of to; an empty from removes to.
struct Step {
    QString from;
    QString to;
};

const QLatin1String JournalName(".pair-journal");

QString journalIn(const QString& folder) {
    return folder + QLatin1Char('/') + JournalName;
}

// The journal names files relative to its folder, one step a line, percent-encoded:
//   ".bank1.bin.1a2b3c4d.tmp\tbank1.bin\n"   "-\tParGen.xml\n" (removes ParGen.xml)
QByteArray journalText(const QString& folder, const QList<Step>& steps) {
    const QDir dir(folder);
    QByteArray text;
    for (const Step& step : steps) {
        text += step.from.isEmpty() ? QByteArray("-")
                                    : QUrl::toPercentEncoding(dir.relativeFilePath(step.from));
        text += '\t' + QUrl::toPercentEncoding(dir.relativeFilePath(step.to)) + '\n';
    }
    return text;
}

QList<Step> journalSteps(const QString& folder, const QByteArray& text) {
    const QDir dir(folder);
    auto path = [&dir](const QByteArray& name) {
        return QDir::cleanPath(dir.absoluteFilePath(QUrl::fromPercentEncoding(name)));
    };
    QList<Step> steps;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> names = line.split('\t');
        if (names.size() == 2 && !names[0].isEmpty() && !names[1].isEmpty())
            steps.append({names[0] == "-" ? QString() : path(names[0]), path(names[1])});
    }
    return steps;
}

// A hidden temporary file or backup that a killed save of fileName left:
//   ".bank1.bin.0a1b2c3d.tmp", ".bank1.bin.0a1b2c3d.old" -> true; ".bank1.bin.tmp" -> false
// (Matched by hand: a regular expression keeps a per-thread stack whose clean-up at the end of
// a worker thread is not safe with the Windows toolchain's thread-local storage.)
bool isLeftover(const QString& name, const QString& fileName) {
    const QString stem = QLatin1Char('.') + fileName + QLatin1Char('.');
    constexpr int HexDigits = 8;
    if (!name.startsWith(stem) || name.size() != stem.size() + HexDigits + 4)
        return false;
    const QStringView tail = QStringView(name).mid(stem.size());
    for (const QChar c : tail.left(HexDigits)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    const QStringView suffix = tail.mid(HexDigits);
    return suffix == u".tmp" || suffix == u".old";
}

// Removes what killed saves of target left beside it: its hidden temporary files and backups.
void removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isLeftover(name, info.fileName()))
            Platform::remove(dir.filePath(name));
    }
}

// Runs the steps whose source is still there; a step already done is skipped.
FileOutcome runSteps(const QList<Step>& steps) {
    for (const Step& step : steps) {
        const int error = step.from.isEmpty()            ? Platform::remove(step.to)
                          : QFileInfo::exists(step.from) ? Platform::replace(step.from, step.to)
                                                         : 0;
        if (error)
            return FileOutcome::cannotWrite(step.to, error);
        Platform::syncFolder(QFileInfo(step.to).absolutePath());
    }
    return FileOutcome::done();
}

// settle() with the folder's lock held: the journal's steps, then the leftovers of targets,
// of the journal's files and of the journal itself.
FileOutcome settleLocked(const QString& folder, QStringList targets) {
    const QString journal = journalIn(folder);
    const QFileInfo info(journal);
    if (info.isFile() && !info.isSymLink()) {
        QFile file(journal);
        if (!file.open(QIODevice::ReadOnly))
            return FileOutcome::cannotWrite(journal, EACCES);
        const QList<Step> steps = journalSteps(folder, file.read(1 << 16));
        file.close();
        const FileOutcome done = runSteps(steps);
        if (!done)
            return done;
        if (const int error = Platform::remove(journal))
            return FileOutcome::cannotWrite(journal, error);
        Platform::syncFolder(folder);
        for (const Step& step : steps)
            targets << step.to;
    }
    targets << journal;
    targets.removeDuplicates();
    for (const QString& target : targets)
        removeLeftovers(target);
    return FileOutcome::done();
}

// A file written and synced under a temporary name beside its target, not yet in place; or,
// without bytes, a file to remove.
class Staged {
public:
    explicit Staged(const QString& path) : m_path(path), m_failure(FileOutcome::done(path)) {
        if (const int error = Platform::inspect(m_path, &m_target))
            fail(error);
    }
    ~Staged() { discard(); }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    bool ok() const { return m_failure.ok(); }
    const FileOutcome& failure() const { return m_failure; }
    const QString& target() const { return m_target.path; }
    const QString& folder() const { return m_target.folder; }
    bool targetExisted() const { return m_target.existed; }
    // The step that puts this file in place.
    Step step() const { return {m_temp, m_target.path}; }

    bool stage(const std::optional<QByteArray>& bytes) {
        if (!bytes)
            return true;
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            const QString temp = besideName(m_target.path, QStringLiteral("tmp"));
            error = Platform::stage(m_target, temp, *bytes);
            if (!error)
                m_temp = temp;
        }
        return !error || fail(error);
    }

    // Puts the temporary file in place of the target, or removes the target.
    bool commit() {
        const int error = !m_temp.isEmpty()  ? Platform::replace(m_temp, m_target.path)
                          : m_target.existed ? Platform::remove(m_target.path)
                                             : 0;
        if (error)
            return fail(error);
        m_temp.clear();
        Platform::syncFolder(m_target.folder);
        return true;
    }

    // Leaves the temporary file for the journal that names it.
    void keep() { m_temp.clear(); }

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

    QString m_path;
    Platform::Target m_target;
    QString m_temp;
    FileOutcome m_failure;
};

// Replaces the journal at once, so that it always holds one whole set of steps.
FileOutcome writeJournal(const QString& folder, const QList<Step>& steps) {
    Staged journal(journalIn(folder));
    if (journal.ok() && journal.stage(journalText(folder, steps)))
        journal.commit();
    return journal.failure();
}

} // namespace

FileOutcome write(const QString& path, const QByteArray& bytes) {
    Staged file(path);
    if (!file.ok())
        return file.failure();
    const FolderLock lock(file.folder());
    const FileOutcome settled = settleLocked(file.folder(), {file.target()});
    if (!settled)
        return settled;
    if (file.stage(bytes))
        file.commit();
    return file.failure();
}

FileOutcome writePair(const QString& path1, const std::optional<QByteArray>& bytes1,
                      const QString& path2, const std::optional<QByteArray>& bytes2) {
    Staged first(path1);
    if (!first.ok())
        return first.failure();
    Staged second(path2);
    if (!second.ok())
        return second.failure();
    // The journal and the lock live in the first file's folder.
    const QString folder = first.folder();
    const FolderLock lock(folder);
    const FileOutcome settled = settleLocked(folder, {first.target(), second.target()});
    if (!settled)
        return settled;
    if (!first.stage(bytes1))
        return first.failure();
    if (!second.stage(bytes2))
        return second.failure();
    // A hard link keeps the old first file reachable until the second replacement has
    // succeeded, so a failure there can put the old pair back.
    QString backup;
    if (first.targetExisted()) {
        backup = besideName(first.target(), QStringLiteral("old"));
        if (!Platform::link(first.target(), backup))
            backup.clear();
    }
    auto dropBackup = [&backup] {
        if (!backup.isEmpty())
            Platform::remove(backup);
    };
    const FileOutcome journal = writeJournal(folder, {first.step(), second.step()});
    if (!journal) {
        dropBackup();
        return journal;
    }
    const QString journalPath = journalIn(folder);
    if (!first.commit()) {
        Platform::remove(journalPath);
        dropBackup();
        return first.failure();
    }
    if (!second.commit()) {
        // The journal turns to the way back. Where there is none (no hard links on this disk),
        // the journal stays as it is and the next settle tries the second replacement again.
        const QList<Step> back{{backup, first.target()}};
        if ((!backup.isEmpty() || !first.targetExisted()) && writeJournal(folder, back)) {
            if (runSteps(back)) {
                Platform::remove(journalPath);
                Platform::syncFolder(folder);
            }
        } else {
            second.keep();
        }
        return second.failure();
    }
    Platform::remove(journalPath);
    Platform::syncFolder(folder);
    dropBackup();
    return FileOutcome::done(path1);
}

FileOutcome settle(const QString& path) {
    const QFileInfo info(path);
    const QString target =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return FileOutcome::done(path);
    const FolderLock lock(folder);
    return settleLocked(folder, {target});
}

} // namespace SafeSave
