/*
 * Tests SafeSave's single and pair saves, settling, journal and folder lock. Each single save must
 * leave either the whole new file or the old bytes plus a reason. Pair saves stage temporaries,
 * then a backup and a journal. A later settle finishes or undoes a killed pair from whatever the
 * folder holds. Each slot works in its own temporary folder. The only shared state is the
 * process-wide warning handler and lock wait, and the tests that change those set them back before
 * checking.
 */
#include "common/ProjectXml.h"
#include "common/SafeSave.h"

#include "SmallDisk.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <thread>

// The one save routine: the new file whole, or the old one byte for byte and the reason.
class TestSafeSave : public QObject {
    Q_OBJECT
private slots:
    void replacesAndKeepsMode();
    // Each slot ending in _data feeds rows to the slot of the same name, and QtTest runs that slot
    // once per row.
    void refused_data();
    void refused();
    void fullDisk_data();
    void fullDisk();
    void readOnlyDisk();
    void pairOnFullDisk();
    void pairReplacesBoth();
    void settlesKilledPair_data();
    void settlesKilledPair();
    void settlesRemovalAndNextSaveCleansUp();
    void followsLink();
    void neverReplacesPipeOrDevice();
    void journalOnlyRunsOwnSteps_data();
    void journalOnlyRunsOwnSteps();
    void journalRoundTrip();
    void lockWaitEndsBusy();
    void scopeIsReentrant();
};

namespace {

// Hidden entries are included because temporaries, backups and the journal all start with a dot,
// so anything a save leaves behind shows up. Sorting by name makes the comparisons against fixed
// lists independent of directory order.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Replacing an existing file keeps its permission bits. An empty payload still succeeds and
// truncates the file to zero. The one-entry folder list proves no temporary survives either save.
void TestSafeSave::replacesAndKeepsMode() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(SafeSave::write(path, "first"));
    QCOMPARE(TestFiles::read(path), QByteArray("first"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
    // The mode is read back after being set, so the later comparison uses what the file system
    // actually stored.
    const QFileDevice::Permissions mode = QFile::permissions(path);
    QVERIFY(SafeSave::write(path, "second"));
    QCOMPARE(TestFiles::read(path), QByteArray("second"));
    QCOMPARE(QFile::permissions(path), mode);
    QVERIFY(SafeSave::write(path, QByteArray()));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("ParGen.xml")});
}

// Each row names a setup that refused builds and the exact reason text the outcome must carry.
void TestSafeSave::refused_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing"
                                    << "No such file or directory";
    QTest::newRow("read-only file") << "read-only"
                                    << "Permission denied";
    QTest::newRow("folder in its place") << "folder"
                                         << "Is a directory";
    QTest::newRow("folder without permission") << "no-permission"
                                               << "Permission denied";
}

void TestSafeSave::refused() {
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("file.xml"));
    if (setup == QLatin1String("missing")) {
        // The parent folder does not exist, so nothing can be created beside the target.
        path = dir.filePath(QStringLiteral("no/file.xml"));
    } else if (setup == QLatin1String("read-only")) {
        QVERIFY(TestFiles::write(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (setup == QLatin1String("folder")) {
        // A directory occupies the target path itself.
        QVERIFY(QDir().mkpath(path));
    } else {
        // This row has to act as another user, so without that ability it is skipped rather than
        // failed.
        if (!Nobody::available())
            QSKIP("needs root to act as the user nobody");
        QVERIFY(TestFiles::write(path, "old"));
        // Other users may enter and read the folder but not create entries in it. The file itself
        // is writable by others. An in-place write would therefore succeed, and the refusal shows
        // the save needs to create a sibling file.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::WriteOther));
    }
    FileOutcome result;
    {
        // The identity switch lives only inside this block, so the checks below run as the test's
        // own user again. It is emplaced only for the no-permission row.
        std::optional<Nobody::AccessAs> as;
        if (setup == QLatin1String("no-permission"))
            as.emplace();
        result = SafeSave::write(path, "new");
    }
    QCOMPARE(result.what(), FileOutcome::CannotWrite);
    QCOMPARE(result.path(), path);
    QCOMPARE(result.reason(), reason);
    // For every row the message is the native-separator path, a colon and space, then the reason.
    QCOMPARE(result.message(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    // Only these rows have an old file to compare; the folder row has a directory there and the
    // missing row has nothing.
    if (setup == QLatin1String("read-only") || setup == QLatin1String("no-permission"))
        QCOMPARE(TestFiles::read(path), QByteArray("old"));
    // The missing row is left out because its target sits in an absent subfolder. For the others,
    // a single entry proves the failed attempt removed its temporary.
    if (setup != QLatin1String("missing"))
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("file.xml")});
}

void TestSafeSave::fullDisk_data() {
    QTest::addColumn<int>("newSize");
    QTest::newRow("a few bytes") << 10; // the size a buffered writer only writes on commit
    QTest::newRow("one page") << 4096;
    QTest::newRow("more than the disk") << 200000;
}

// The old 3000 bytes are written before the disk is filled, so the save must fail for lack of
// space while keeping them. The folder may then hold only the file and the filler, so the
// half-written temporary must have been removed.
void TestSafeSave::fullDisk() {
    QFETCH(int, newSize);
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    const QString path = disk.filePath(QStringLiteral("G.xml"));
    const QByteArray old(3000, 'o');
    QVERIFY(TestFiles::write(path, old));
    QVERIFY(disk.fill());
    // Even the 10-byte row has to come back as a failure with the space reason, not a success that
    // loses data later.
    const FileOutcome result = SafeSave::write(path, QByteArray(newSize, 'n'));
    QVERIFY(!result);
    QCOMPARE(result.path(), path);
    QCOMPARE(result.reason(), QStringLiteral("No space left on device"));
    QCOMPARE(TestFiles::read(path), old);
    QCOMPARE(folderEntries(disk.path()),
             (QStringList{QStringLiteral("G.xml"), QStringLiteral("filler")}));
}

// The failure reason is the system's read-only text, and the old content stays readable.
void TestSafeSave::readOnlyDisk() {
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    const QString path = disk.filePath(QStringLiteral("Quorvin.xml"));
    QVERIFY(TestFiles::write(path, "old"));
    QVERIFY(disk.makeReadOnly());
    const FileOutcome result = SafeSave::write(path, "new");
    QVERIFY(!result);
    QCOMPARE(result.reason(), QStringLiteral("Read-only file system"));
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
}

// With 40000 filler bytes, the 100-byte first payload is staged but the 60000-byte second one
// cannot be. The outcome therefore names bank2, and bank1's already staged temporary must be gone
// from the listing.
void TestSafeSave::pairOnFullDisk() {
    // The first bank fits in what is left, the second does not: both stay old.
    SmallDisk disk;
    QUORVIN_REQUIRE_DISK(disk);
    const QString bank1 = disk.filePath(QStringLiteral("bank1.bin"));
    const QString bank2 = disk.filePath(QStringLiteral("bank2.bin"));
    QVERIFY(TestFiles::write(bank1, "old1"));
    QVERIFY(TestFiles::write(bank2, "old2"));
    QVERIFY(TestFiles::write(disk.filePath(QStringLiteral("filler")), QByteArray(40000, 'f')));
    const FileOutcome result =
        SafeSave::writePair(bank1, QByteArray(100, '1'), bank2, QByteArray(60000, '2'));
    QVERIFY(!result);
    QCOMPARE(result.path(), bank2);
    QCOMPARE(result.reason(), QStringLiteral("No space left on device"));
    QCOMPARE(TestFiles::read(bank1), QByteArray("old1"));
    QCOMPARE(TestFiles::read(bank2), QByteArray("old2"));
    QCOMPARE(folderEntries(disk.path()),
             (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
                          QStringLiteral("filler")}));
}

// The first pair save creates both files where neither existed. The second replaces both.
void TestSafeSave::pairReplacesBoth() {
    QTemporaryDir dir;
    const QString bank1 = dir.filePath(QStringLiteral("bank1.bin"));
    const QString bank2 = dir.filePath(QStringLiteral("bank2.bin"));
    QVERIFY(SafeSave::writePair(bank1, "a", bank2, "b"));
    QVERIFY(SafeSave::writePair(bank1, "new1", bank2, "new2"));
    QCOMPARE(TestFiles::read(bank1), QByteArray("new1"));
    QCOMPARE(TestFiles::read(bank2), QByteArray("new2"));
    // A read-only second bank stops the pair before anything is replaced.
    QVERIFY(QFile::setPermissions(bank2, QFileDevice::ReadOwner));
    // bank1 stays at new1 and no temporary of it remains, so the staged first file was discarded
    // once the second failed.
    const FileOutcome result = SafeSave::writePair(bank1, "x", bank2, "y");
    QVERIFY(!result);
    QCOMPARE(result.message(),
             QDir::toNativeSeparators(bank2) + QStringLiteral(": Permission denied"));
    QCOMPARE(TestFiles::read(bank1), QByteArray("new1"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
}

// The steps of a pair replacement in the order they run; a kill stops it after any of them.
enum PairStep {
    StagingSecond,  // the second temporary file half written
    Staged,         // both temporary files written and synced
    BackupLinked,   // the old first file has a second name
    JournalStaging, // the journal half written under its temporary name
    // From here on the journal has its final name, and the rows expect settling to go forward to
    // the new pair.
    JournalWritten,
    // The first temporary now holds bank1's name, while bank2 is still old.
    FirstRenamed,
    SecondRenamed,
    // Both renames are done and the journal is gone; only the backup is left over.
    JournalRemoved,
    WayBack, // the second rename failed: the journal now puts the old first file back
};

// Rows up to the half-written journal expect the old pair and rows from the written journal onward
// expect the new one. WayBack comes last in the enum but expects the old pair again.
void TestSafeSave::settlesKilledPair_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("becomesNew");
    QTest::newRow("second temporary half written") << int(StagingSecond) << false;
    QTest::newRow("both staged") << int(Staged) << false;
    QTest::newRow("backup linked") << int(BackupLinked) << false;
    QTest::newRow("journal half written") << int(JournalStaging) << false;
    QTest::newRow("journal written") << int(JournalWritten) << true;
    QTest::newRow("first renamed") << int(FirstRenamed) << true;
    QTest::newRow("second renamed") << int(SecondRenamed) << true;
    QTest::newRow("journal removed") << int(JournalRemoved) << true;
    QTest::newRow("way back, first restored") << int(WayBack) << false;
}

// The folder as a kill after each step leaves it: settling the two files, in either order, gives
// one whole pair and nothing else in the folder.
void TestSafeSave::settlesKilledPair() {
    QFETCH(int, step);
    QFETCH(bool, becomesNew);
    QTemporaryDir dir;
    const QString bank1 = dir.filePath(QStringLiteral("bank1.bin"));
    const QString bank2 = dir.filePath(QStringLiteral("bank2.bin"));
    // settle is given only a pair file's path, yet the folder must end with just the two files. So
    // these hand-made temporary and backup names have to be ones it finds and removes.
    const QString temp1 = dir.filePath(QStringLiteral(".bank1.bin.0000001a.tmp"));
    const QString temp2 = dir.filePath(QStringLiteral(".bank2.bin.0000002b.tmp"));
    const QString backup = dir.filePath(QStringLiteral(".bank1.bin.0000003c.old"));
    const QString journal = dir.filePath(QStringLiteral(".pair-journal"));
    QVERIFY(TestFiles::write(bank1, "old1"));
    QVERIFY(TestFiles::write(bank2, "old2"));
    QVERIFY(TestFiles::write(temp1, "new1"));
    // Only the StagingSecond row gets a truncated second temporary.
    QVERIFY(TestFiles::write(temp2, step == StagingSecond ? "ne" : "new2"));
    // The enum order lets a comparison mean "this step and every later one". WayBack, the last
    // value, so also gets the backup, the journal and the first rename.
    if (step >= BackupLinked)
        QVERIFY(QFile::copy(bank1, backup)); // stands for the hard link
    if (step == JournalStaging)
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("..pair-journal.0000004d.tmp")),
                                 ".bank1.bin.0000001a.tmp\tbank1"));
    if (step >= JournalWritten)
        QVERIFY(TestFiles::write(journal, ".bank1.bin.0000001a.tmp\tbank1.bin\n"
                                          ".bank2.bin.0000002b.tmp\tbank2.bin\n"));
    if (step >= FirstRenamed)
        QVERIFY(QFile::remove(bank1) && QFile::rename(temp1, bank1));
    // WayBack is left out because in that row the second rename failed.
    if (step >= SecondRenamed && step != WayBack)
        QVERIFY(QFile::remove(bank2) && QFile::rename(temp2, bank2));
    if (step >= JournalRemoved && step != WayBack)
        QVERIFY(QFile::remove(journal));
    if (step == WayBack) {
        // The two-step journal is swapped for one step that moves the backup back over bank1, so
        // settling restores old1 and bank2 was never replaced.
        QVERIFY(QFile::remove(journal));
        QVERIFY(TestFiles::write(journal, ".bank1.bin.0000003c.old\tbank1.bin\n"));
    }

    // A reader settles each file it reads; the first settle finishes the pair.
    QVERIFY(SafeSave::settle(step % 2 ? bank1 : bank2));
    // bank1 is checked right after the first settle, even when that settle was asked for bank2,
    // proving one settle completes the whole pair.
    QCOMPARE(TestFiles::read(bank1), QByteArray(becomesNew ? "new1" : "old1"));
    // The second settle finds nothing left to do but must still report success.
    QVERIFY(SafeSave::settle(step % 2 ? bank2 : bank1));
    QCOMPARE(TestFiles::read(bank1), QByteArray(becomesNew ? "new1" : "old1"));
    QCOMPARE(TestFiles::read(bank2), QByteArray(becomesNew ? "new2" : "old2"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    // A pair replacement after the settle starts from a clean folder and leaves one.
    QVERIFY(SafeSave::writePair(bank1, "next1", bank2, "next2"));
    QCOMPARE(TestFiles::read(bank1) + TestFiles::read(bank2), QByteArray("next1next2"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
}

// Restore's pair without ParGen.xml removes it; a kill after the journal still removes it. A
// single save cleans up what a killed save of the same file left and finishes the pair first.
void TestSafeSave::settlesRemovalAndNextSaveCleansUp() {
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString hart = dir.filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY(TestFiles::write(parGen, "old"));
    QVERIFY(TestFiles::write(hart, "oldh"));
    // An absent first payload asks the pair save to delete that file while replacing the second.
    QVERIFY(SafeSave::writePair(parGen, std::nullopt, hart, QByteArray("newh")));
    QVERIFY(!QFileInfo::exists(parGen));
    QCOMPARE(TestFiles::read(hart), QByteArray("newh"));

    QVERIFY(TestFiles::write(parGen, "old"));
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral(".HART_Variables.xml.0000001a.tmp")),
                             "killed"));
    // These entries rebuild a kill after the journal was written: remove ParGen.xml, then rename
    // the HART temporary. A stale ParGen temporary from a killed single save sits beside them.
    QVERIFY(
        TestFiles::write(dir.filePath(QStringLiteral(".pair-journal")),
                         "-\tParGen.xml\n.HART_Variables.xml.0000001a.tmp\tHART_Variables.xml\n"));
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral(".ParGen.xml.0000002b.tmp")), "stale"));
    // The pair is finished before this save writes, which is why hart becomes "killed" and "mine"
    // survives. Running the journal afterwards would have deleted the new ParGen.xml. The stale
    // temporary is also cleared.
    QVERIFY(SafeSave::write(parGen, "mine"));
    QCOMPARE(TestFiles::read(parGen), QByteArray("mine"));
    QCOMPARE(TestFiles::read(hart), QByteArray("killed"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("HART_Variables.xml"), QStringLiteral("ParGen.xml")}));
}

// Saving through a symbolic link replaces the target's content and leaves the link itself a link.
void TestSafeSave::followsLink() {
#ifdef Q_OS_WIN
    QSKIP("symbolic links need administrator rights on Windows, and Qt makes shortcuts instead");
#endif
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.xml"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    QVERIFY(TestFiles::write(real, "old"));
    QVERIFY(QFile::link(real, link));
    QVERIFY(SafeSave::write(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestFiles::read(real), QByteArray("new"));
}

// A pipe or device in the file's place is refused, not replaced, and opening it cannot hang.
void TestSafeSave::neverReplacesPipeOrDevice() {
    QTemporaryDir dir;
    const QString path = nonRegularFile(dir.path());
    const QStringList before = folderEntries(dir.path());
    // The empty payload is tried too, so a zero-length save gets no shortcut around the check.
    for (const QByteArray& bytes : {QByteArray("new"), QByteArray()}) {
        const FileOutcome result = SafeSave::write(path, bytes);
        QCOMPARE(result.what(), FileOutcome::NotRegularFile);
        QCOMPARE(result.reason(), QStringLiteral("not a regular file"));
    }
    // The odd file is the pair's second member. The outcome names it, and the unchanged listing
    // shows bank1 was neither created nor staged.
    const FileOutcome pair =
        SafeSave::writePair(dir.filePath(QStringLiteral("bank1.bin")), "one", path, "two");
    QCOMPARE(pair.what(), FileOutcome::NotRegularFile);
    QCOMPARE(pair.path(), path);
    QCOMPARE(folderEntries(dir.path()), before);
}

void TestSafeSave::journalOnlyRunsOwnSteps_data() {
    QTest::addColumn<QString>("folder"); // where the journal stands: "cfg" or "cfg/bin"
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QString>("reason");
    // VICTIM stands for the victim's path relative to the journal's folder, ABS for its
    // absolute path, both percent-encoded.
    QTest::newRow("removes a file above")
        << "cfg" << QByteArray("-\tVICTIM\n") << "is not a file of a pair";
    QTest::newRow("removes an absolute path")
        << "cfg" << QByteArray("-\tABS\n") << "is not a file of a pair";
    QTest::newRow("renames a pair file over any path")
        << "cfg" << QByteArray("ParGen.xml\tABS\n") << "is not a file of a pair";
    QTest::newRow("renames any file over a pair file")
        << "cfg" << QByteArray("notes.txt\tParGen.xml\n") << "is not a temporary file";
    QTest::newRow("source above the folder")
        << "cfg/bin" << QByteArray("..%2F.bank1.bin.0000001a.tmp\tbank1.bin\n")
        << "is not a temporary file";
    QTest::newRow("in bin, removes a file above")
        << "cfg/bin" << QByteArray("-\tbank1.bin\n-\t..%2F..%2Fvictim.txt\n")
        << "is not a file of a pair";
    QTest::newRow("a file that is no pair file")
        << "cfg" << QByteArray("-\tnotes.txt\n") << "is not a file of a pair";
    QTest::newRow("files of two pairs") << "cfg" << QByteArray("-\tParGen.xml\n-\tbank1.bin\n")
                                        << "is not the other file of the pair";
    QTest::newRow("three steps") << "cfg"
                                 << QByteArray(
                                        "-\tParGen.xml\n-\tHART_Variables.xml\n-\tParGen.xml\n")
                                 << "3 steps";
    QTest::newRow("not a step") << "cfg" << QByteArray("rm -rf /\n") << "not a step";
    QTest::newRow("too long") << "cfg" << QByteArray(5000, 'x') << "larger than";
#ifndef Q_OS_WIN
    // In this row cfg/ParGen.xml is made a symbolic link to the victim file.
    QTest::newRow("through a link inside the folder")
        << "cfg" << QByteArray("-\tParGen.xml\n") << "is a link";
#endif
}

// A journal planted in a folder from elsewhere changes nothing outside its folder: it is not
// run, stays where it is, is named once in a warning, and saves into that folder are refused
// until it is gone.
void TestSafeSave::journalOnlyRunsOwnSteps() {
    QFETCH(QString, folder);
    QFETCH(QByteArray, journal);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QVERIFY(TestFiles::write(victim, "precious"));
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    // This makes cfg and cfg/bin at once, so both the XML pair folder and the bank pair folder
    // exist.
    QVERIFY(QDir().mkpath(cfg + QStringLiteral("/bin")));
    const QString here = dir.filePath(folder);
    QVERIFY(TestFiles::write(cfg + QStringLiteral("/notes.txt"), "notes"));
    // The planted file has a temporary's name, so any rename the journal allowed would show up in
    // the folder listing.
    QVERIFY(TestFiles::write(here + QStringLiteral("/.ParGen.xml.0000001a.tmp"), "planted"));
    if (QTest::currentDataTag() == QLatin1String("through a link inside the folder"))
        QVERIFY(QFile::link(victim, cfg + QStringLiteral("/ParGen.xml")));
    const QString relative = QDir(here).relativeFilePath(victim);
    // The victim's paths are percent-encoded before insertion, the same encoding the journal uses
    // for separators.
    journal.replace("VICTIM", QUrl::toPercentEncoding(relative));
    journal.replace("ABS", QUrl::toPercentEncoding(victim));
    const QString journalPath = here + QStringLiteral("/.pair-journal");
    QVERIFY(TestFiles::write(journalPath, journal));
    // The listing is taken after the journal exists, so the later comparison shows it stayed and
    // nothing else changed.
    const QStringList before = folderEntries(here);

    QStringList warnings;
    SafeSave::setWarningHandler([&warnings](const QString& message) { warnings << message; });
    const QString pairFile =
        here + (folder.endsWith(QLatin1String("bin")) ? QStringLiteral("/bank1.bin")
                                                      : QStringLiteral("/HART_Variables.xml"));
    // settle still reports success even though it refuses to run the journal.
    QVERIFY(SafeSave::settle(pairFile));
    QByteArray read;
    // The pair file was never created and the journal did not create it, so the read reports
    // Missing.
    QVERIFY(ProjectXml::readBytes(pairFile, 1024, read).what() == FileOutcome::Missing);
    const FileOutcome saved = SafeSave::write(pairFile, "new");
    // The handler is cleared because it captures a local list that dies with this slot.
    SafeSave::setWarningHandler(nullptr);

    QCOMPARE(TestFiles::read(victim), QByteArray("precious"));
    QCOMPARE(TestFiles::read(cfg + QStringLiteral("/notes.txt")), QByteArray("notes"));
    QCOMPARE(folderEntries(here), before);
    QCOMPARE(TestFiles::read(journalPath), journal);
    // The settle, read and save all meet the same journal, but it is warned about only once.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(QDir::toNativeSeparators(journalPath) +
                                         QStringLiteral(": not run")),
             qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(reason), qPrintable(warnings.first()));
    QCOMPARE(saved.what(), FileOutcome::CannotWrite);
    // The refused save names the journal as the path at fault.
    QCOMPARE(saved.path(), journalPath);
}

// What a pair save writes reads back as the same steps; a way back and a removal pass too.
void TestSafeSave::journalRoundTrip() {
    // Three shapes: two renames, a single backup restore, and a removal written with an empty
    // source. The empty string returned by parse means no error.
    const QList<QList<SafeSave::Journal::Step>> journals{
        {{QStringLiteral(".bank1.bin.0000001a.tmp"), QStringLiteral("bank1.bin")},
         {QStringLiteral(".bank2.bin.0000002b.tmp"), QStringLiteral("bank2.bin")}},
        {{QStringLiteral(".ParGen.xml.0000003c.old"), QStringLiteral("ParGen.xml")}},
        {{QString(), QStringLiteral("ParGen.xml")},
         {QStringLiteral(".HART_Variables.xml.0000004d.tmp"),
          QStringLiteral("HART_Variables.xml")}}};
    for (const auto& steps : journals) {
        QList<SafeSave::Journal::Step> parsed;
        QCOMPARE(SafeSave::Journal::parse(SafeSave::Journal::text(steps), &parsed), QString());
        QCOMPARE(parsed, steps);
    }
}

// A window waits a few seconds for a folder another program holds, then hears why; a second
// thread of the same program counts as another program.
void TestSafeSave::lockWaitEndsBusy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, "old"));
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    // The holder thread keeps the folder locked until the main thread sets release.
    std::thread holder([&] {
        const SafeSave::Settled held(dir.path());
        holding = true;
        while (!release)
            QThread::msleep(5);
    });
    // Waiting until the lock is held keeps the save from running before the holder.
    while (!holding)
        QThread::msleep(5);
    // The 200 ms wait keeps the test short. It is set back to -1 before the holder is released.
    SafeSave::setLockWait(200);
    const FileOutcome saved = SafeSave::write(path, "new");
    QByteArray read;
    // Reading the folder also waits on the lock and gives up as Busy.
    const FileOutcome loaded = ProjectXml::readBytes(path, 1024, read);
    SafeSave::setLockWait(-1);
    release = true;
    holder.join();
    QCOMPARE(saved.what(), FileOutcome::Busy);
    QCOMPARE(loaded.what(), FileOutcome::Busy);
    QVERIFY2(saved.message().contains(QStringLiteral("in use by another program")),
             qPrintable(saved.message()));
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
    // Once the holder's Settled is destroyed, the same save succeeds, so leaving the scope frees
    // the lock.
    QVERIFY(SafeSave::write(path, "new"));
}

// Reads and saves inside a Settled scope of the same thread use its lock instead of waiting for
// themselves.
void TestSafeSave::scopeIsReentrant() {
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const SafeSave::Settled outer(bin);
    QVERIFY(outer.outcome());
    {
        // A second scope on the same folder in the same thread succeeds at once instead of waiting
        // on the outer one.
        const SafeSave::Settled inner(bin);
        QVERIFY(inner.outcome());
        QVERIFY(SafeSave::writePair(bin + QStringLiteral("/bank1.bin"), QByteArray("1"),
                                    bin + QStringLiteral("/bank2.bin"), QByteArray("2")));
    }
    QByteArray read;
    // The read works while the outer scope is still held, and it sees the pair written inside the
    // inner one.
    QVERIFY(ProjectXml::readBytes(bin + QStringLiteral("/bank2.bin"), 16, read));
    QCOMPARE(read, QByteArray("2"));
    // bank1.bin and a ParGen.xml in another folder are not a pair. That is refused as CannotWrite,
    // not reported as Busy.
    const FileOutcome mixed =
        SafeSave::writePair(bin + QStringLiteral("/bank1.bin"), QByteArray("1"),
                            dir.filePath(QStringLiteral("ParGen.xml")), QByteArray("2"));
    QCOMPARE(mixed.what(), FileOutcome::CannotWrite);
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_SafeSave.moc"
