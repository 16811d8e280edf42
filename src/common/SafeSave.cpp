#include "common/SafeSave.h"

#include "common/ConfigurationFolder.h"
#include "common/ProjectXml.h"
#include "common/SafeSavePlatform.h"
#include "common/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <atomic>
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

// What the program-wide settings of this file hold.
struct Settings {
    QMutex mutex;
    std::function<void(const QString&)> warningHandler;
    QSet<QString> warned;
    // The folders whose lock a thread of this process holds, by canonical path: a second
    // Settled or save in the same thread counts up instead of waiting for itself.
    struct Held {
        Qt::HANDLE thread = nullptr;
        int count = 0;
        quintptr lock = 0;
    };
    QHash<QString, Held> held;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

std::atomic<int> lockWaitMs{-1};
std::atomic<bool> dryRunSet{false};

void warn(const QString& message) {
    Settings& s = settings();
    std::function<void(const QString&)> handler;
    {
        const QMutexLocker locker(&s.mutex);
        if (s.warned.contains(message))
            return;
        s.warned.insert(message);
        handler = s.warningHandler;
    }
    if (handler)
        handler(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

// Holds the lock of a folder for a scope; re-entrant within a thread.
class FolderLock {
public:
    explicit FolderLock(const QString& folder) {
        const QFileInfo info(folder);
        m_key = info.canonicalFilePath();
        if (m_key.isEmpty())
            return; // no folder there: nothing to lock, nothing to settle
        Settings& s = settings();
        const Qt::HANDLE self = QThread::currentThreadId();
        {
            const QMutexLocker locker(&s.mutex);
            const auto held = s.held.find(m_key);
            if (held != s.held.end() && held->thread == self) {
                ++held->count;
                m_counted = true;
                return;
            }
        }
        const int wait = lockWaitMs.load();
        quintptr lock = 0;
        const int error = Platform::lockFolder(m_key, wait, &lock);
        if (error == EBUSY) {
            m_outcome = FileOutcome::busy(folder, wait);
            return;
        }
        // A folder that cannot be opened is not read or written either, and that says why.
        const bool unreachable = error == EACCES || error == EPERM || error == ENOENT ||
                                 error == ENOTDIR || error == ELOOP;
        if (error && !unreachable) {
            warn(QDir::toNativeSeparators(folder) +
                 QStringLiteral(": the folder cannot be locked (%1); another program may "
                                "write there at the same time")
                     .arg(SystemError::text(error)));
            return;
        }
        if (error)
            return;
        const QMutexLocker locker(&s.mutex);
        s.held.insert(m_key, {self, 1, lock});
        m_counted = true;
    }
    ~FolderLock() {
        if (!m_counted)
            return;
        Settings& s = settings();
        quintptr release = 0;
        {
            const QMutexLocker locker(&s.mutex);
            const auto held = s.held.find(m_key);
            if (held == s.held.end() || --held->count > 0)
                return;
            release = held->lock;
            s.held.erase(held);
        }
        Platform::unlockFolder(release);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Done, or Busy when another program held the lock longer than the wait.
    const FileOutcome& outcome() const { return m_outcome; }

private:
    QString m_key;
    bool m_counted = false;
    FileOutcome m_outcome;
};

const QLatin1String JournalName(".pair-journal");
// A journal names two renames; anything much longer is not one of ours.
constexpr qint64 JournalLimit = 4096;

QString journalIn(const QString& folder) {
    return folder + QLatin1Char('/') + JournalName;
}

// The pairs a journal may name, each file of a pair once.
const QList<QStringList>& pairs() {
    static const QList<QStringList> list{
        {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")},
        {QStringLiteral("ParGen.xml"), QStringLiteral("HART_Variables.xml")}};
    return list;
}

int pairOf(const QString& fileName) {
    for (int i = 0; i < pairs().size(); ++i) {
        if (pairs().at(i).contains(fileName))
            return i;
    }
    return -1;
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

// Removes what killed saves of the files fileNames left in folder: their hidden temporary
// files and backups.
void removeLeftovers(const QString& folder, const QStringList& fileNames) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        for (const QString& fileName : fileNames) {
            if (isLeftover(name, fileName)) {
                Platform::remove(dir.filePath(name));
                break;
            }
        }
    }
}

// Runs the steps whose source is still there; a step already done is skipped.
FileOutcome runSteps(const QString& folder, const QList<Journal::Step>& steps) {
    const QDir dir(folder);
    for (const Journal::Step& step : steps) {
        const QString to = dir.filePath(step.to);
        const QString from = step.from.isEmpty() ? QString() : dir.filePath(step.from);
        const int error = from.isEmpty()            ? Platform::remove(to)
                          : QFileInfo::exists(from) ? Platform::replace(from, to)
                                                    : 0;
        if (error)
            return FileOutcome::cannotWrite(to, error);
        Platform::syncFolder(folder);
    }
    return FileOutcome::done();
}

// Why the steps of a journal that passed parse() are still not run in folder: a name that is
// a link there (the rename would act on what it points to, or replace the link).
QString refusalOnDisk(const QString& folder, const QList<Journal::Step>& steps) {
    const QDir dir(folder);
    for (const Journal::Step& step : steps) {
        for (const QString& name : {step.to, step.from}) {
            if (!name.isEmpty() && QFileInfo(dir.filePath(name)).isSymLink())
                return QStringLiteral("\"%1\" is a link").arg(name);
        }
    }
    return QString();
}

// The journal of folder: its steps, or why they are not run (then a warning is given).
struct FoundJournal {
    bool present = false;
    QList<Journal::Step> steps;
    QString refusal;
};

FoundJournal findJournal(const QString& folder) {
    FoundJournal found;
    const QString journal = journalIn(folder);
    const QFileInfo info(journal);
    if (!info.exists() && !info.isSymLink())
        return found;
    found.present = true;
    QByteArray text;
    const FileOutcome read = info.isSymLink()
                                 ? FileOutcome::unreadable(journal, 0, QStringLiteral("a link"))
                                 : ProjectXml::readBytes(journal, JournalLimit, text);
    if (read.what() == FileOutcome::TooLarge)
        found.refusal = QStringLiteral("larger than %1 bytes").arg(JournalLimit);
    else if (!read)
        found.refusal = read.reason();
    else
        found.refusal = Journal::parse(text, &found.steps);
    if (found.refusal.isEmpty())
        found.refusal = refusalOnDisk(folder, found.steps);
    if (!found.refusal.isEmpty()) {
        found.steps.clear();
        warn(QDir::toNativeSeparators(journal) +
             QStringLiteral(": not run, it is no journal this program writes (%1); the files "
                            "beside it are read as they stand")
                 .arg(found.refusal));
    }
    return found;
}

// settle() with the folder's lock held: the journal's steps, then the leftovers of the pair
// files named and of the journal itself. A journal that is refused stays as it is; so does
// everything in dry-run mode.
FileOutcome settleLocked(const QString& folder, const QStringList& fileNames,
                         QString* refusal = nullptr) {
    const FoundJournal journal = findJournal(folder);
    if (refusal)
        *refusal = journal.refusal;
    if (dryRunSet.load() || !journal.refusal.isEmpty())
        return FileOutcome::done();
    QStringList names = fileNames;
    if (journal.present) {
        const FileOutcome done = runSteps(folder, journal.steps);
        if (!done)
            return done;
        if (const int error = Platform::remove(journalIn(folder)))
            return FileOutcome::cannotWrite(journalIn(folder), error);
        Platform::syncFolder(folder);
        for (const Journal::Step& step : journal.steps)
            names << step.to;
    }
    names << JournalName;
    names.removeDuplicates();
    removeLeftovers(folder, names);
    return FileOutcome::done();
}

// Before a save into folder: settles it; a journal that is not run refuses the save, which
// could otherwise mix with what the journal names.
FileOutcome settleForSave(const QString& folder, const QStringList& fileNames) {
    QString refusal;
    const FileOutcome settled = settleLocked(folder, fileNames, &refusal);
    if (!settled)
        return settled;
    if (!refusal.isEmpty())
        return FileOutcome::cannotWrite(
            journalIn(folder), 0,
            QStringLiteral("a recovery journal this program did not write (%1); remove it "
                           "to save here")
                .arg(refusal));
    return FileOutcome::done();
}

// A file written and synced under a temporary name beside its target, not yet in place; or,
// without bytes, a file to remove.
class Staged {
public:
    explicit Staged(const QString& path) : m_path(path), m_failure(FileOutcome::done(path)) {}
    ~Staged() { discard(); }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    // Checks what stands at the path now; called with the folder's lock held.
    bool inspect() {
        const int error = Platform::inspect(m_path, &m_target);
        return !error || fail(error);
    }

    bool ok() const { return m_failure.ok(); }
    const FileOutcome& failure() const { return m_failure; }
    const QString& target() const { return m_target.path; }
    const QString& folder() const { return m_target.folder; }
    bool targetExisted() const { return m_target.existed; }
    // The step that puts this file in place, by names in its folder.
    Journal::Step step() const {
        return {m_temp.isEmpty() ? QString() : QFileInfo(m_temp).fileName(),
                QFileInfo(m_target.path).fileName()};
    }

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
FileOutcome writeJournal(const QString& folder, const QList<Journal::Step>& steps) {
    Staged journal(journalIn(folder));
    if (journal.inspect() && journal.stage(Journal::text(steps)))
        journal.commit();
    return journal.failure();
}

// The folder a save of path locks: where the file (or the file a link leads to) lives.
QString folderOf(const QString& path) {
    const QFileInfo info(path);
    const QString target =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QFileInfo(target).absolutePath();
}

} // namespace

FileOutcome write(const QString& path, const QByteArray& bytes) {
    Staged file(path);
    const FolderLock lock(folderOf(path));
    if (!lock.outcome())
        return lock.outcome();
    if (!file.inspect())
        return file.failure();
    const FileOutcome settled = settleForSave(file.folder(), {QFileInfo(file.target()).fileName()});
    if (!settled)
        return settled;
    if (file.stage(bytes))
        (void)file.commit();
    return file.failure();
}

FileOutcome writePair(const QString& path1, const std::optional<QByteArray>& bytes1,
                      const QString& path2, const std::optional<QByteArray>& bytes2) {
    // The journal and the lock live in the pair's folder.
    const QString folder = QFileInfo(path1).absolutePath();
    const FolderLock lock(folder);
    if (!lock.outcome())
        return lock.outcome();
    Staged first(path1);
    if (!first.inspect())
        return first.failure();
    Staged second(path2);
    if (!second.inspect())
        return second.failure();
    // The journal names the two files by name: both must be the files of one pair in one
    // folder, not links to files elsewhere.
    const QString name1 = QFileInfo(path1).fileName();
    const QString name2 = QFileInfo(path2).fileName();
    for (const QString& path : {path1, path2}) {
        if (QFileInfo(path).isSymLink())
            return FileOutcome::cannotWrite(
                path, 0, QStringLiteral("a link in the place of a file that is saved as a pair"));
    }
    if (QFileInfo(path2).absolutePath() != folder || pairOf(name1) < 0 ||
        pairOf(name1) != pairOf(name2) || name1 == name2)
        return FileOutcome::cannotWrite(
            path2, 0, QStringLiteral("not the second file of %1's pair").arg(name1));
    const FileOutcome settled = settleForSave(folder, {name1, name2});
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
        const QList<Journal::Step> back{
            {backup.isEmpty() ? QString() : QFileInfo(backup).fileName(), name1}};
        if ((!backup.isEmpty() || !first.targetExisted()) && writeJournal(folder, back)) {
            if (runSteps(folder, back)) {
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
    const QString folder = folderOf(path);
    if (!QFileInfo(folder).isDir())
        return FileOutcome::done(path);
    const FolderLock lock(folder);
    if (!lock.outcome())
        return lock.outcome();
    return settleLocked(folder, {QFileInfo(path).fileName()});
}

Settled::Settled(const QString& folder) : m_outcome(FileOutcome::done(folder)) {
    auto* lock = new FolderLock(folder);
    m_lock = quintptr(lock);
    if (!lock->outcome()) {
        m_outcome = lock->outcome();
        return;
    }
    if (QFileInfo(folder).isDir()) {
        QStringList names;
        for (const QStringList& pair : pairs())
            names += pair;
        const FileOutcome settled = settleLocked(QFileInfo(folder).absoluteFilePath(), names);
        if (!settled)
            m_outcome = settled;
    }
}

Settled::~Settled() {
    delete reinterpret_cast<FolderLock*>(m_lock);
}

bool isPairName(const QString& fileName) {
    return pairOf(fileName) >= 0;
}

void setLockWait(int milliseconds) {
    lockWaitMs.store(milliseconds);
}

int lockWait() {
    return lockWaitMs.load();
}

void setWarningHandler(std::function<void(const QString& message)> handler) {
    Settings& s = settings();
    const QMutexLocker locker(&s.mutex);
    s.warningHandler = std::move(handler);
}

void setDryRun(bool dryRun) {
    dryRunSet.store(dryRun);
}

namespace Journal {

QByteArray text(const QList<Step>& steps) {
    QByteArray text;
    for (const Step& step : steps) {
        text += step.from.isEmpty() ? QByteArray("-") : QUrl::toPercentEncoding(step.from);
        text += '\t' + QUrl::toPercentEncoding(step.to) + '\n';
    }
    return text;
}

QString parse(const QByteArray& text, QList<Step>* steps) {
    steps->clear();
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return QStringLiteral("it names no step");
    if (lines.size() > 2)
        return QStringLiteral("%1 steps, a pair has two files").arg(lines.size());
    int pair = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        const QList<QByteArray> names = lines.at(i).split('\t');
        if (names.size() != 2 || names[0].isEmpty() || names[1].isEmpty())
            return where + QStringLiteral("not a step");
        const QString to = QUrl::fromPercentEncoding(names[1]);
        const QString shown = QStringLiteral("\"%1\"").arg(to.left(80));
        if (!ConfigurationFolder::isPlainName(to) || pairOf(to) < 0)
            return where + shown + QStringLiteral(" is not a file of a pair");
        if (pair >= 0 && (pairOf(to) != pair || steps->constFirst().to == to))
            return where + shown + QStringLiteral(" is not the other file of the pair");
        pair = pairOf(to);
        Step step{QString(), to};
        if (names[0] != "-") {
            step.from = QUrl::fromPercentEncoding(names[0]);
            if (!isLeftover(step.from, to))
                return where + QStringLiteral("\"%1\" is not a temporary file of %2")
                                   .arg(step.from.left(80), to);
        }
        steps->append(step);
    }
    return QString();
}

} // namespace Journal

} // namespace SafeSave
