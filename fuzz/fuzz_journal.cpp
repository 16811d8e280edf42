// The recovery journal of a pair save, planted as any bytes in a folder received from someone
// else, and settled as every reader of bank1.bin settles it: nothing outside the folder changes
// (files beside it, in its parent, in a sibling folder, or what a link in it points to); in the
// folder a pair file is only ever replaced by its own temporary file or backup, or removed; a
// journal that is not run stays as it is, with everything beside it; and only a journal that
// names what a pair save writes is run.

#include "FuzzSupport.h"

#include "common/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at a name: the bytes of a file, or the target of a link.
struct Entry {
    bool link = false;
    QByteArray content;
    bool operator==(const Entry& other) const {
        return link == other.link && content == other.content;
    }
};
using Listing = QMap<QString, Entry>;

const QByteArray OldBank1 = "old bank1\n";
const QByteArray OldBank2 = "old bank2\n";
const QByteArray NewBank1 = "new bank1\n";
const QByteArray NewBank2 = "new bank2\n";
const QByteArray BackupBank1 = "backup of bank1\n";

// The folder of the journal, "bin" in root, as a pair save leaves it when killed between its
// renames (both temporary files and the first file's backup are there), with two links that
// lead out of it: one in the place of a pair file, one under a temporary file's name.
const Listing& binBefore() {
    static const Listing listing = [] {
        Listing bin;
        bin.insert(QStringLiteral("bank1.bin"), {false, OldBank1});
        bin.insert(QStringLiteral("bank2.bin"), {false, OldBank2});
        bin.insert(QStringLiteral(".bank1.bin.1a2b3c4d.tmp"), {false, NewBank1});
        bin.insert(QStringLiteral(".bank2.bin.0badf00d.tmp"), {false, NewBank2});
        bin.insert(QStringLiteral(".bank1.bin.5e5e5e5e.old"), {false, BackupBank1});
        bin.insert(QStringLiteral("ParGen.xml"), {true, "../victim.txt"});
        bin.insert(QStringLiteral(".HART_Variables.xml.0badf00d.tmp"),
                   {true, "../sibling/victim.txt"});
        return bin;
    }();
    return listing;
}

// Beside the folder: its parent and a sibling, with files of pair names and a leftover that a
// journal could name with "..", an absolute path or an encoded separator.
const Listing& rootBefore() {
    static const Listing listing = [] {
        Listing root;
        root.insert(QStringLiteral("victim.txt"), {false, "victim\n"});
        root.insert(QStringLiteral("bank1.bin"), {false, "bank1 of the parent\n"});
        root.insert(QStringLiteral("HART_Variables.xml"), {false, "table of the parent\n"});
        return root;
    }();
    return listing;
}

const Listing& siblingBefore() {
    static const Listing listing = [] {
        Listing sibling;
        sibling.insert(QStringLiteral("victim.txt"), {false, "victim of the sibling\n"});
        sibling.insert(QStringLiteral("bank2.bin"), {false, "bank2 of the sibling\n"});
        sibling.insert(QStringLiteral(".bank2.bin.1a2b3c4d.tmp"),
                       {false, "temporary of the sibling\n"});
        return sibling;
    }();
    return listing;
}

// The contents a pair file may have after settling: as it was, or its own temporary file or
// backup put in its place. (A step "-" may also remove it.)
QSet<QByteArray> allowed(const QString& name) {
    if (name == QLatin1String("bank1.bin"))
        return {OldBank1, NewBank1, BackupBank1};
    if (name == QLatin1String("bank2.bin"))
        return {OldBank2, NewBank2};
    return {}; // ParGen.xml is a link that no step may touch; HART_Variables.xml has no file
}

// The folders are read and written with the system's calls: through QDir and QFile that was
// most of the work of an input.
QByteArray path(const QString& folder, const QString& name) {
    return QFile::encodeName(folder + QLatin1Char('/') + name);
}

QByteArray contentOf(const QByteArray& file) {
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0, "a file of the listing opens");
    QByteArray content;
    char buffer[8192];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

Listing list(const QString& folder) {
    Listing listing;
    DIR* const dir = ::opendir(QFile::encodeName(folder).constData());
    FUZZ_CHECK(dir, "a folder of the listing opens");
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray file = QFile::encodeName(folder) + '/' + name;
        struct stat info;
        FUZZ_CHECK(::lstat(file.constData(), &info) == 0, "an entry of the listing is there");
        Entry e;
        if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(file.constData(), target, sizeof target);
            FUZZ_CHECK(length >= 0, "a link can be read");
            e = {true, QByteArray(target, length)};
        } else if (S_ISDIR(info.st_mode)) {
            e = {false, "(folder)"};
        } else {
            e = {false, contentOf(file)};
        }
        listing.insert(QFile::decodeName(name), e);
    }
    ::closedir(dir);
    return listing;
}

// What stat says of each entry of a folder outside bin, and of the folder itself: a change
// of any file, a new, removed or renamed entry changes it (tmpfs and ext4 keep nanoseconds).
struct Stamp {
    dev_t device;
    ino_t inode;
    mode_t mode;
    nlink_t links;
    off_t size;
    timespec modified, changed;
    bool operator==(const Stamp& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && mode == other.mode &&
               links == other.links && size == other.size && same(modified, other.modified) &&
               same(changed, other.changed);
    }
};

Stamp stamp(const QByteArray& file) {
    struct stat info;
    FUZZ_CHECK(::lstat(file.constData(), &info) == 0, "a file outside is there");
    return {info.st_dev,  info.st_ino,  info.st_mode, info.st_nlink,
            info.st_size, info.st_mtim, info.st_ctim};
}

// The stamps of the folders beside bin and of every file in them.
QList<Stamp> outsideStamps(const QList<QByteArray>& files) {
    QList<Stamp> stamps;
    for (const QByteArray& file : files)
        stamps << stamp(file);
    return stamps;
}

void put(const QString& folder, const QString& name, const Entry& entry) {
    const QByteArray file = path(folder, name);
    if (entry.link) {
        FUZZ_CHECK(::symlink(entry.content.constData(), file.constData()) == 0, "a link is made");
        return;
    }
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0, "a file is made");
    FUZZ_CHECK(::write(fd, entry.content.constData(), size_t(entry.content.size())) ==
                   entry.content.size(),
               "a file is written");
    ::close(fd);
}

void plant(const QString& folder, const Listing& listing) {
    for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
        if (it->content != "(folder)")
            put(folder, it.key(), *it);
    }
}

// Brings bin from what the last run left (now) back to binBefore() with the journal, changing
// only what differs: most journals are refused and leave all but themselves.
void reset(const QString& bin, const Listing& now, const QByteArray& journal) {
    Listing wanted = binBefore();
    wanted.insert(QStringLiteral(".pair-journal"), {false, journal});
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!wanted.contains(it.key()) || !(wanted.value(it.key()) == *it))
            FUZZ_CHECK(::unlink(path(bin, it.key()).constData()) == 0, "a file is removed");
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!now.contains(it.key()) || !(now.value(it.key()) == *it))
            put(bin, it.key(), *it);
    }
}

// The warnings of this input.
QStringList& warnings() {
    static QStringList list;
    return list;
}

struct Place {
    QString root, bin, sibling;
    QList<QByteArray> outside; // the folders root and sibling and the files in them
    QList<Stamp> stamps;       // as they were made
};

// Made once per process: the parent, the sibling and the folder of the journal.
const Place& place() {
    static const Place p = [] {
        Place made;
        made.root = Fuzz::scratch(QStringLiteral("received"));
        made.bin = made.root + QStringLiteral("/bin");
        made.sibling = made.root + QStringLiteral("/sibling");
        FUZZ_CHECK(QDir().mkpath(made.bin) && QDir().mkpath(made.sibling), "folders are made");
        plant(made.root, rootBefore());
        plant(made.sibling, siblingBefore());
        made.outside << QFile::encodeName(made.root) << QFile::encodeName(made.sibling);
        for (const QString& name : rootBefore().keys())
            made.outside << path(made.root, name);
        for (const QString& name : siblingBefore().keys())
            made.outside << path(made.sibling, name);
        made.stamps = outsideStamps(made.outside);
        Listing root = rootBefore();
        root.insert(QStringLiteral("bin"), {false, "(folder)"});
        root.insert(QStringLiteral("sibling"), {false, "(folder)"});
        FUZZ_CHECK(list(made.root) == root && list(made.sibling) == siblingBefore(),
                   "the folders outside hold what was planted");
        SafeSave::setWarningHandler([](const QString& message) { warnings() << message; });
        return made;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray journal = Fuzz::bytes(data, size);
    const Place& p = place();
    static Listing left; // what the last run left in bin
    reset(p.bin, left, journal);
    warnings().clear();
    const QString bank1 = p.bin + QStringLiteral("/bank1.bin");

    const FileOutcome settled = SafeSave::settle(bank1);
    FUZZ_CHECK(settled || settled.path().startsWith(p.bin + QLatin1Char('/')),
               "a failed step names a file of the folder");

    for (const QString& warning : warnings())
        FUZZ_CHECK(warning.startsWith(QDir::toNativeSeparators(p.bin) + QLatin1Char('/')),
                   "a warning names the journal");

    // Nothing outside the folder changed, and nothing was added there.
    FUZZ_CHECK(outsideStamps(p.outside) == p.stamps, "the folders outside are as they were");

    const Listing& before = binBefore();
    const Listing after = list(p.bin);
    left = after;
    const QString journalName = QStringLiteral(".pair-journal");
    QList<SafeSave::Journal::Step> steps;
    const bool refused = !SafeSave::Journal::parse(journal, &steps).isEmpty();
    if (after.contains(journalName)) {
        FUZZ_CHECK((after.value(journalName) == Entry{false, journal}),
                   "the journal stays as it was");
        // Not run (refused, too large, or naming a link): everything beside it stays too.
        Listing rest = after;
        rest.remove(journalName);
        FUZZ_CHECK(!settled || rest == before, "a journal that is not run changes nothing");
    } else {
        FUZZ_CHECK(!refused, "only a journal of a pair save is run");
        // Each step is done: its file removed, or its source put in its place; a step whose
        // source is not there is one done before.
        for (const SafeSave::Journal::Step& step : steps) {
            if (step.from.isEmpty())
                FUZZ_CHECK(!after.contains(step.to), "a step \"-\" removes its file");
            else if (before.contains(step.from))
                FUZZ_CHECK(after.value(step.to) == before.value(step.from),
                           "a step puts its source in place");
            else
                FUZZ_CHECK(after.value(step.to) == before.value(step.to),
                           "a step without its source leaves the file");
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString& name = it.key();
        if (name == journalName)
            continue;
        if (SafeSave::isPairName(name) && !(before.contains(name) && before.value(name).link))
            FUZZ_CHECK(!it->link && allowed(name).contains(it->content),
                       "a pair file holds what it held or its own temporary file or backup");
        else
            FUZZ_CHECK(before.value(name) == *it && before.contains(name),
                       "nothing else in the folder changes or appears");
    }
    return 0;
}
