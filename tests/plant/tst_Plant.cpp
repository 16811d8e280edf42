/*
 * Drives quorvin-cli's plant command against a fresh temporary tree and checks what it prints, its
 * exit code and the files it leaves under PROJECTS. Most tests write an inventory CSV under plant/
 * (titles plus one row per configuration), run the command through CliRun or QProcess, and compare
 * the outcome with snapshot(), tree() or banksNotOfTheirFiles(). banksNotOfTheirFiles() rebuilds
 * copies of a configuration's two XML files with build and compares the banks. init() wipes the
 * temporary folder before every test and lays down PROJECTS and a 100-row HART table, so tests
 * share no state. findingsInTheUsersLanguage calls ConfigurationCheck directly instead of the
 * command.
 */
#include "plant/ConfigurationCheck.h"
#include "texts/ULanguage.h"

#include "CliRun.h"
#include "SmallDisk.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// quorvin-cli plant: an inventory makes or updates one configuration per row, all or nothing,
// and leaves alone what would not change.
class TestPlant : public QObject {
    Q_OBJECT

private slots:
    void init();
    void createsCheckedConfigurationsThenChangesNothing();
    // Each _data slot supplies the rows for the slot of the same name, which reads them with
    // QFETCH.
    void oneFaultWritesNothing_data();
    void oneFaultWritesNothing();
    void inventoryFaultsInItsOwnWords_data();
    void inventoryFaultsInItsOwnWords();
    void inTheWayFoundBeforeWriting_data();
    void inTheWayFoundBeforeWriting();
    void notWritableFoundBeforeWriting_data();
    void notWritableFoundBeforeWriting();
    void failureWhileWritingKeepsTheConfigurationWhole();
    void rerunAfterAKillGivesTheUninterruptedFiles_data();
    void rerunAfterAKillGivesTheUninterruptedFiles();
    void dryRunLeavesWhatAKilledSaveLeft();
    void eachRowIsPrintedWhenItIsDone();
    void twoRunsTogetherLeaveBanksOfTheirFiles();
    void updateKeepsWhatTheRowDoesNotName();
    void templateGivesTheOtherValues();
    void sharedAddressesAndNamesAreWarned();
    void findingsInTheUsersLanguage_data();
    void findingsInTheUsersLanguage();

private:
    static const QByteArray Titles;
    // Folder the plant command writes configurations into; tests that need a special place, such
    // as a deep path or a small disk, pass their own folder instead.
    QString projects() const { return m_dir.filePath(QStringLiteral("PROJECTS")); }
    // The inventory sits in plant/, next to tables/pumps.csv, so a HART Table value of
    // tables/pumps.csv names that file relative to the inventory's folder, as the missing-table
    // case expects.
    QString inventory() const { return m_dir.filePath(QStringLiteral("plant/inventory.csv")); }
    // Runs plant with PROJECTS and the inventory, and any extra arguments such as --dry-run or
    // --template appended after the two paths.
    CliRun::Result plant(const QStringList& more = {},
                         const CliRun::Options& options = CliRun::Options()) const {
        return CliRun::run(QStringList{QStringLiteral("plant"), projects(), inventory()} + more,
                           options);
    }
    // Every file below PROJECTS with its bytes and modification time.
    QMap<QString, QPair<QByteArray, QDateTime>> snapshot() const;
    // Configurations of PROJECTS whose banks are not what build makes of their two files.
    QStringList banksNotOfTheirFiles(const QStringList& names) const;

    // Temporary root of every test; init() empties and refills it, so each test starts from the
    // same tree.
    QTemporaryDir m_dir;
};

const QByteArray TestPlant::Titles =
    "Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table\n";

namespace {

// Twelve titles of a HART table CSV; hartTable() and the HART-rule case write rows of twelve
// fields under them.
const QByteArray HartTitles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                              "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic\n";

// Builds a HART table CSV of enabled rows. The arg() calls fill %1 to %4 in placeholder order, not
// in call order, so row r gets Device Address r in hex, zero-padded to ten digits, Position
// (r-1)*4, Mnemonic "Level r" and Var/Cmd Number seed+1. For r = 11 and seed 0 this gives
// "Y,0x000000000b,5,Var,1,,40,N,N,None,1000,Level 11". The seed only changes Var/Cmd Number, so
// two seeds give tables that differ in every row.
QByteArray hartTable(int rows, int seed = 0) {
    QByteArray csv = HartTitles;
    for (int r = 1; r <= rows; ++r)
        csv += QStringLiteral("Y,0x%1,5,Var,%4,,%2,N,N,None,1000,Level %3\n")
                   .arg(r, 10, 16, QLatin1Char('0'))
                   .arg((r - 1) * 4)
                   .arg(r)
                   .arg(seed + 1)
                   .toUtf8();
    return csv;
}

// Text of the first plain <element> tag in the folder's ParGen.xml, up to the next '<'. Returns
// "(none)" when that opening tag is absent, so a missing value compares unequal to any expected
// number.
QString parGenValue(const QString& folder, const QString& element) {
    const QByteArray xml = TestFiles::read(folder + QStringLiteral("/ParGen.xml"));
    const QByteArray open = "<" + element.toUtf8() + ">";
    const qsizetype from = xml.indexOf(open);
    if (from < 0)
        return QStringLiteral("(none)");
    const qsizetype start = from + open.size();
    return QString::fromUtf8(xml.mid(start, xml.indexOf('<', start) - start));
}

// Everything below root, byte for byte: each file's bytes, each folder as "/", each other
// thing as "?", by path relative to root; hidden files included.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> all;
    // Without QDirIterator::FollowSymlinks the walk does not enter linked folders, so a link is
    // recorded once and whatever it points to outside root is never read.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The link test comes first, so a link to a folder or a file maps to "->" rather than "/"
        // or its target's bytes. Anything that is neither a link, a folder nor a regular file maps
        // to "?" and is never opened, so a FIFO or a device node cannot block the read.
        all.insert(base.relativeFilePath(path), info.isSymLink() ? QByteArray("->")
                                                : info.isDir()   ? QByteArray("/")
                                                : info.isFile()  ? TestFiles::read(path)
                                                                 : QByteArray("?"));
    }
    return all;
}

// A configuration folder's content removed, the folder kept.
bool emptyFolder(const QString& folder) {
    // Returns false when either the removal or the re-creation fails; the folder comes back empty,
    // like one a run killed right after making it would leave.
    return QDir(folder).removeRecursively() && QDir().mkpath(folder);
}

} // namespace

// Runs before each test; removing the whole temporary folder also drops the extra folders and
// inventories some tests write.
void TestPlant::init() {
    QVERIFY(QDir(m_dir.path()).removeRecursively());
    QVERIFY(QDir().mkpath(projects()));
    // Hundred-row table for rows whose HART Table column names tables/pumps.csv; its last row
    // carries the mnemonic "Level 100".
    QVERIFY(
        TestFiles::write(m_dir.filePath(QStringLiteral("plant/tables/pumps.csv")), hartTable(100)));
}

// Keys are absolute paths of regular files only, hidden ones included. Folders are left out, so an
// empty result does not rule out empty folders, and some tests check a folder's existence
// separately. Keeping the modification time lets a comparison catch a file rewritten with the same
// bytes.
QMap<QString, QPair<QByteArray, QDateTime>> TestPlant::snapshot() const {
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDirIterator it(projects(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, {TestFiles::read(path), QFileInfo(path).lastModified()});
    }
    return files;
}

// Returns the names whose banks differ, or a one-element message when copying or building fails,
// so a QCOMPARE against an empty list fails and shows that message.
QStringList TestPlant::banksNotOfTheirFiles(const QStringList& names) const {
    // The two files of each copied to a folder of its own, then one build of all the copies.
    QTemporaryDir copies;
    QStringList folders;
    for (const QString& name : names) {
        const QString copy = copies.filePath(name);
        for (const char* file : {"/ParGen.xml", "/HART_Variables.xml"}) {
            const QString from = projects() + QLatin1Char('/') + name + QLatin1String(file);
            // A file missing from the configuration is not copied, so build sees the copy as the
            // configuration stands.
            if (QFileInfo::exists(from) &&
                !TestFiles::write(copy + QLatin1String(file), TestFiles::read(from)))
                return {QStringLiteral("cannot copy ") + from};
        }
        // Makes the copy's folder even when neither file existed, so build always gets one folder
        // per name.
        QDir().mkpath(copy);
        folders << copy;
    }
    // One build for all copies; it is expected to write bin/bank1.bin and bin/bank2.bin into each
    // copy, which the loop below reads back.
    const CliRun::Result built = CliRun::run(QStringList{QStringLiteral("build")} + folders);
    if (built.exitCode != 0)
        return {QStringLiteral("build failed: ") + built.errText()};
    QStringList wrong;
    for (const QString& name : names) {
        for (const char* bank : {"/bin/bank1.bin", "/bin/bank2.bin"}) {
            const QByteArray there =
                TestFiles::read(projects() + QLatin1Char('/') + name + QLatin1String(bank));
            // A bank that is missing or empty in PROJECTS counts as wrong too; break keeps each
            // name in the list at most once when both banks differ.
            if (there.isEmpty() || there != TestFiles::read(copies.filePath(name) + bank)) {
                wrong << name;
                break;
            }
        }
    }
    return wrong;
}

void TestPlant::createsCheckedConfigurationsThenChangesNothing() {
    // Pump 2;x carries a ';' in its name, an upper-case station name, a zero-padded last octet,
    // and neither a gateway nor a HART table, so one row covers how each of these is stored.
    QVERIFY(TestFiles::write(inventory(),
                             Titles + "Pump 1,pump-1,192.168.1.11,255.255.255.0,192.168.1.1,"
                                      "tables/pumps.csv\n"
                                      "Pump 2;x,PUMP-2,10.0.0.002,255.0.0.0,,\n"
                                      "Valve 3,valve-3,10.0.0.3,255.0.0.0,,tables/pumps.csv\n"));
    // A dry run must print the same tab-separated name and change lines as a real run, yet leave
    // PROJECTS without a single file.
    const CliRun::Result dry = plant({QStringLiteral("--dry-run")});
    QCOMPARE(dry.errText(), QString());
    QCOMPARE(dry.outText(),
             QStringLiteral("Pump 1\tcreated\nPump 2;x\tcreated\nValve 3\tcreated\n"));
    QCOMPARE(dry.exitCode, 0);
    QVERIFY(snapshot().isEmpty());

    const CliRun::Result first = plant();
    QCOMPARE(first.errText(), QString());
    QCOMPARE(first.outText(), dry.outText());
    QCOMPARE(first.exitCode, 0);
    const QString pump2 = projects() + QStringLiteral("/Pump 2;x");
    QCOMPARE(parGenValue(pump2, QStringLiteral("PROFINET_NAME_STA")), QStringLiteral("pump-2"));
    QCOMPARE(parGenValue(pump2, QStringLiteral("PROFINET_IP4")), QStringLiteral("2"));
    QCOMPARE(parGenValue(pump2, QStringLiteral("PROFINET_EN_GAT")), QStringLiteral("0"));
    QCOMPARE(parGenValue(projects() + QStringLiteral("/Pump 1"), QStringLiteral("PROFINET_GAT4")),
             QStringLiteral("1"));

    // Each passes check, and its banks are those build makes from the same files.
    for (const char* name : {"Pump 1", "Pump 2;x", "Valve 3"}) {
        const QString folder = projects() + QLatin1Char('/') + name;
        const CliRun::Result check =
            CliRun::run({QStringLiteral("check"), QStringLiteral("--all"), folder});
        QCOMPARE(check.outText(), QString());
        QCOMPARE(check.exitCode, 0);
        // Bank 1 of every configuration is expected to be exactly 2048 bytes.
        QCOMPARE(TestFiles::read(folder + QStringLiteral("/bin/bank1.bin")).size(), 2048);
    }
    QCOMPARE(banksNotOfTheirFiles(
                 {QStringLiteral("Pump 1"), QStringLiteral("Pump 2;x"), QStringLiteral("Valve 3")}),
             QStringList());
    // The table's hundredth row reaches the written HART file.
    QVERIFY(TestFiles::read(projects() + QStringLiteral("/Valve 3/HART_Variables.xml"))
                .contains("Level 100"));
    // A row without a HART table gives a new configuration an empty table.
    QVERIFY(TestFiles::read(pump2 + QStringLiteral("/HART_Variables.xml")).contains("<HART"));

    const auto before = snapshot();
    // More than one second, so a rewrite shows even where modification times are kept in whole
    // seconds.
    QTest::qWait(1100); // a file written again would show a later time
    const CliRun::Result again = plant();
    QCOMPARE(again.outText(),
             QStringLiteral("Pump 1\tunchanged\nPump 2;x\tunchanged\nValve 3\tunchanged\n"));
    QCOMPARE(again.exitCode, 0);
    // Same bytes and same times, so the second run rewrote nothing.
    QCOMPARE(snapshot(), before);
}

void TestPlant::oneFaultWritesNothing_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("hartCsv");
    QTest::addColumn<QString>("fault"); // after the file's name
    // Each row becomes the inventory's third line, after a valid Pump 1; the fault must show and
    // must also stop Pump 1.
    QTest::newRow("address") << QByteArray("Pump 9,pump-9,192.168.1.256,255.255.255.0,,")
                             << QByteArray()
                             << ":3: IP Address \"192.168.1.256\" is not a dotted IPv4 address";
    QTest::newRow("name") << QByteArray("con,pump-9,10.0.0.9,255.0.0.0,,") << QByteArray()
                          << ":3: \"con\" cannot be a configuration name: Windows does not "
                             "allow it as a folder name";
    // "pump 1" differs from the earlier "Pump 1" only in letter case and still counts as the same
    // configuration.
    QTest::newRow("name twice") << QByteArray("pump 1,pump-9,10.0.0.9,255.0.0.0,,") << QByteArray()
                                << ":3: the configuration \"pump 1\" is named on line 2 already";
    QTest::newRow("station name the converter cannot store")
        << QByteArray("Pump 9,станция-1,10.0.0.9,255.0.0.0,,") << QByteArray()
        << ":3: station name \"станция-1\" holds characters the converter cannot store";
    // Twenty characters against a limit of 15.
    QTest::newRow("station name too long")
        << QByteArray("Pump 9,pump-9-of-hall-seven,10.0.0.9,255.0.0.0,,") << QByteArray()
        << ":3: Station Name \"pump-9-of-hall-seven\" is longer than 15 characters";
    // The trailing ",x" makes a seventh field.
    QTest::newRow("fields") << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,,x") << QByteArray()
                            << ":3: the line has 7 fields instead of 6";
    QTest::newRow("rule of the HART table")
        << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,bad.csv")
        << HartTitles + "Y,0x1,5,Var,1,,0,N,N,None,1000,a\nY,0x2,4,Var,1,,4,N,N,None,1000,b\n"
        << "bad.csv:3: Error row 2!! Preamble Count Must be Between 5 and 20";
    // The table path is resolved against the inventory's folder plant/ and shown with native
    // separators.
    QTest::newRow("missing HART table")
        << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,none.csv") << QByteArray()
        << ":3: " + QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("plant/none.csv"))) +
               ": No such file or directory";
}

void TestPlant::oneFaultWritesNothing() {
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, hartCsv);
    QFETCH(QString, fault);
    // bad.csv is written only for the case that needs it; the missing-table case relies on
    // none.csv not existing.
    if (!hartCsv.isEmpty())
        QVERIFY(TestFiles::write(m_dir.filePath(QStringLiteral("plant/bad.csv")), hartCsv));
    QVERIFY(TestFiles::write(inventory(),
                             Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n" + row + "\n"));
    const CliRun::Result r = plant();
    // Checked with contains, not equality, because the fault follows a file name whose absolute
    // path changes from run to run.
    QVERIFY2(r.outText().contains(fault), qPrintable(r.outText()));
    // Not even the valid Pump 1 is reported as created: a fault in any row stops every row.
    QVERIFY2(!r.outText().contains(QStringLiteral("\tcreated")), qPrintable(r.outText()));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(snapshot().isEmpty());
    // snapshot() sees only files, so the absence of the folder is checked on its own.
    QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/Pump 1")));
}

// Faults in the CSV syntax itself, reported with the line, the 1-based column number and that
// column's title.
void TestPlant::inventoryFaultsInItsOwnWords_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("fault");
    // U+0001 is refused even inside a quoted field.
    QTest::newRow("control character")
        << QByteArray("Pump 1,\"pump\x01\",10.0.0.1,255.0.0.0,,")
        << "inventory.csv:2: column 2 (Station Name): the character U+0001 cannot be used in a "
           "plant inventory\n";
    QTest::newRow("quote not closed")
        << QByteArray("Pump 1,pump-1,10.0.0.1,255.0.0.0,,\"tables/pumps.csv")
        << "inventory.csv:2: column 6 (HART Table): a quoted field is not closed\n";
    QTest::newRow("text after a quote")
        << QByteArray("\"Pump\" 1,pump-1,10.0.0.1,255.0.0.0,,")
        << "inventory.csv:2: column 1 (Name): text follows the closing quote of a field\n";
}

void TestPlant::inventoryFaultsInItsOwnWords() {
    QFETCH(QByteArray, line);
    QFETCH(QString, fault);
    QVERIFY(TestFiles::write(inventory(), Titles + line + "\n"));
    // Named as given, relative to the working folder.
    CliRun::Options options;
    // Running inside plant/ with the relative name inventory.csv makes the message start exactly
    // with "inventory.csv:2:", so the whole output can be compared exactly.
    options.workingDirectory = m_dir.filePath(QStringLiteral("plant"));
    const CliRun::Result r = CliRun::run(
        {QStringLiteral("plant"), projects(), QStringLiteral("inventory.csv")}, options);
    QCOMPARE(r.outText(), fault);
    QCOMPARE(r.exitCode, 1);
}

void TestPlant::inTheWayFoundBeforeWriting_data() {
    // Row 2 makes Pump 1, row 3 is the one in trouble; "in the way" is made in PROJECTS first.
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault"); // after "inventory.csv:3: "
    // 256 ASCII letters, one byte over the 255-byte limit for a folder name.
    const QString longName(256, QLatin1Char('n'));
    QTest::newRow("name of 256 bytes")
        << QString() << longName
        << QStringLiteral("the name is 256 bytes long in UTF-8; a folder name takes at most 255");
    // U+00FC takes two bytes in UTF-8, so 128 of them make 256 bytes in a name of only 128
    // characters.
    QTest::newRow("name of 128 letters in 256 bytes")
        << QString() << QString(128, QChar(0xFC))
        << QStringLiteral("the name is 256 bytes long in UTF-8; a folder name takes at most 255");
    // Only the start of the message is fixed, because the exact path length depends on the
    // temporary folder.
    QTest::newRow("path too long")
        << QStringLiteral("deep PROJECTS") << QStringLiteral("Pump 2")
        << QStringLiteral("the configuration's files would have paths of 4");
    QTest::newRow("folder is a file") << QStringLiteral("Pump 2 file") << QStringLiteral("Pump 2")
                                      << QStringLiteral("Pump 2 is there but is not a folder");
    QTest::newRow("folder is a link") << QStringLiteral("Pump 2 link") << QStringLiteral("Pump 2")
                                      << QStringLiteral("Pump 2 is a link");
    QTest::newRow("bin is a file") << QStringLiteral("bin file") << QStringLiteral("Pump 2")
                                   << QStringLiteral("bin is there but is not a folder");
    QTest::newRow("bin is a link") << QStringLiteral("bin link") << QStringLiteral("Pump 2")
                                   << QStringLiteral("bin is a link");
    QTest::newRow("bank1.bin is a folder")
        << QStringLiteral("bin/bank1.bin folder") << QStringLiteral("Pump 2")
        << QStringLiteral("bank1.bin: Is a directory");
    QTest::newRow("bank2.bin is a FIFO")
        << QStringLiteral("bin/bank2.bin fifo") << QStringLiteral("Pump 2")
        << QStringLiteral("bank2.bin: not a regular file");
    QTest::newRow("ParGen.xml is a folder")
        << QStringLiteral("ParGen.xml folder") << QStringLiteral("Pump 2")
        << QStringLiteral("ParGen.xml: Is a directory");
    QTest::newRow("ParGen.xml is a device")
        << QStringLiteral("ParGen.xml device") << QStringLiteral("Pump 2")
        << QStringLiteral("ParGen.xml: not a regular file");
    QTest::newRow("HART_Variables.xml is a link")
        << QStringLiteral("HART_Variables.xml link") << QStringLiteral("Pump 2")
        << QStringLiteral("HART_Variables.xml is a link");
    // A folder "PUMP 2" is already in PROJECTS, and the row asks for "Pump 2".
    QTest::newRow("twin in letter case")
        << QStringLiteral("PUMP 2") << QStringLiteral("Pump 2")
        << QStringLiteral("\"Pump 2\" and the folder \"PUMP 2\" that is there already differ only "
                          "in letter case or Unicode form: Windows would take them for one folder");
    const QString nfc = QStringLiteral("M\u00FCller");
    const QString nfd = QStringLiteral("Mu\u0308ller");
    // The folder exists in composed form (ü as one code point), and the row names the decomposed
    // form (u plus a combining diaeresis); the message names the row's form first.
    QTest::newRow("twin in Unicode form")
        << nfc << nfd
        << QStringLiteral("\"%1\" and the folder \"%2\" that is there already differ only in "
                          "letter case or Unicode form: Windows would take them for one folder")
               .arg(nfd, nfc);
    // Both twins come from the inventory: the second line in composed form, the third decomposed.
    // "row 2 " is a marker the test strips, not part of a name.
    QTest::newRow("twins in the inventory")
        << QStringLiteral("row 2 ") + nfc << nfd
        << QStringLiteral("the configuration \"%1\" is named on line 2 already, as \"%2\"")
               .arg(nfd, nfc);
}

void TestPlant::inTheWayFoundBeforeWriting() {
    QFETCH(QString, inTheWay);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    // Replaced by a deep folder inside PROJECTS for the path case; every run below uses it.
    QString folderOfProjects = projects();
    // Name on the inventory's second line, replaced by the composed twin in the
    // twins-in-the-inventory case.
    QString first = QStringLiteral("Pump 1");
    const QString pump2 = projects() + QStringLiteral("/Pump 2");
    // Lies outside PROJECTS and is the target of the symbolic links; its HART_Variables.xml makes
    // a link to that file point at a real file.
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    QVERIFY(TestFiles::write(outside + QStringLiteral("/HART_Variables.xml"), "<HART/>"));
    // Returns false when linking fails or gives something other than a symbolic link, as on
    // Windows, where QFile::link makes a shortcut file; callers then skip the case.
    const auto linkOrSkip = [&](const QString& target, const QString& link) {
        if (!QFile::link(target, link) || !QFileInfo(link).isSymLink())
            return false;
        return true;
    };
    // Cases that need nothing made leave this true; every step that makes something stores its
    // success here, and it is checked once after the chain.
    bool made = true;
    if (inTheWay == QLatin1String("deep PROJECTS")) {
        // PROJECTS itself 4060 bytes deep: its new folder's files would not fit in 4095.
        while (folderOfProjects.toUtf8().size() < 3850)
            folderOfProjects += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        // Worked example: with a 40-byte PROJECTS path, nineteen 201-byte segments bring it to
        // 3859 (eighteen give only 3658), and the last segment gets 4060 − 3859 − 1 = 200 bytes.
        // For any starting path under 3850 bytes the last segment is 9 to 209 bytes, so no folder
        // name passes 255.
        folderOfProjects += QLatin1Char('/') +
                            QString(4060 - folderOfProjects.toUtf8().size() - 1, QLatin1Char('p'));
        made = QDir().mkpath(folderOfProjects);
        if (!made)
            QSKIP("this system cannot make a folder 4060 bytes deep");
    } else if (inTheWay == QLatin1String("Pump 2 file")) {
        // A regular file where the configuration folder should be.
        made = TestFiles::write(pump2, "x");
    } else if (inTheWay == QLatin1String("Pump 2 link")) {
        // outside gets a bin/ folder, so the linked Pump 2 looks like a configuration folder.
        made = QDir().mkpath(outside + QStringLiteral("/bin"));
        if (made && !linkOrSkip(outside, pump2))
            QSKIP("a normal Windows user cannot make symbolic links (Qt makes shortcut files)");
    } else if (inTheWay == QLatin1String("bin file")) {
        made = TestFiles::write(pump2 + QStringLiteral("/bin"), "x");
    } else if (inTheWay == QLatin1String("bin link")) {
        // Pump 2 is a real folder, and only its bin/ is a link to outside/bin.
        made = QDir().mkpath(outside + QStringLiteral("/bin")) && QDir().mkpath(pump2);
        if (made && !linkOrSkip(outside + QStringLiteral("/bin"), pump2 + QStringLiteral("/bin")))
            QSKIP("a normal Windows user cannot make symbolic links (Qt makes shortcut files)");
    } else if (inTheWay == QLatin1String("bin/bank1.bin folder")) {
        made = QDir().mkpath(pump2 + QStringLiteral("/bin/bank1.bin"));
    } else if (inTheWay == QLatin1String("bin/bank2.bin fifo")) {
        made = QDir().mkpath(pump2 + QStringLiteral("/bin"));
        if (made && !makeFifo(pump2 + QStringLiteral("/bin/bank2.bin")))
            QSKIP("Windows has no FIFOs in its file system");
    } else if (inTheWay == QLatin1String("ParGen.xml folder")) {
        made = QDir().mkpath(pump2 + QStringLiteral("/ParGen.xml"));
    } else if (inTheWay == QLatin1String("ParGen.xml device")) {
        made = QDir().mkpath(pump2);
        if (made && !makeDevice(pump2 + QStringLiteral("/ParGen.xml")))
            QSKIP("making a device node needs root on Linux, and Windows has none");
    } else if (inTheWay == QLatin1String("HART_Variables.xml link")) {
        made = QDir().mkpath(pump2);
        if (made && !linkOrSkip(outside + QStringLiteral("/HART_Variables.xml"),
                                pump2 + QStringLiteral("/HART_Variables.xml")))
            QSKIP("a normal Windows user cannot make symbolic links (Qt makes shortcut files)");
    } else if (inTheWay.startsWith(QLatin1String("row 2 "))) {
        // Strips the marker, leaving the composed name for the second line.
        first = inTheWay.mid(6);
    } else if (!inTheWay.isEmpty()) {
        // A folder whose name is a twin of the row's.
        made = QDir().mkpath(projects() + QLatin1Char('/') + inTheWay + QStringLiteral("/bin"));
    }
    // Stops the test when any step above failed to make its obstacle.
    QVERIFY(made);
    // The second line is always valid, and the third carries the name under test plus a HART
    // table, so the fault must be found on the third line.
    QVERIFY(TestFiles::write(inventory(), Titles + first.toUtf8() +
                                              ",pump-1,10.0.0.1,255.0.0.0,,\n" + name.toUtf8() +
                                              ",pump-2,10.0.0.2,255.0.0.0,,tables/pumps.csv\n"));
    // Taken after the obstacle is made, so the comparison shows the runs added, removed and
    // changed nothing, links and special files included.
    const auto before = tree(projects());
    // The dry run and the real run must find the same fault before any write.
    for (const bool dryRun : {true, false}) {
        const QStringList args{QStringLiteral("plant"), folderOfProjects, inventory()};
        const CliRun::Result r =
            CliRun::run(dryRun ? args + QStringList{QStringLiteral("--dry-run")} : args);
        // The prefix is the absolute inventory path with native separators, followed by ":3: ".
        QVERIFY2(
            r.outText().contains(QDir::toNativeSeparators(inventory()) + QStringLiteral(":3: ")),
            qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(fault), qPrintable(r.outText()));
        // No tab at all: no row gets a result line, not even the valid one.
        QVERIFY2(!r.outText().contains(QLatin1Char('\t')), qPrintable(r.outText()));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(tree(projects()), before);
        // The valid row's configuration was not made either, even in the deep folder.
        QVERIFY(!QFileInfo::exists(folderOfProjects + QLatin1Char('/') + first));
    }
}

void TestPlant::notWritableFoundBeforeWriting_data() {
    QTest::addColumn<bool>("readOnlyDisk"); // else bin/ without write permission, run as nobody
    QTest::newRow("bin without write permission") << false;
    QTest::newRow("read-only disk") << true;
}

void TestPlant::notWritableFoundBeforeWriting() {
    QFETCH(bool, readOnlyDisk);
    // Constructed for both rows but used only in the read-only case.
    SmallDisk disk("1m");
    CliRun::Options options;
    QString folderOfProjects = projects();
    // The read-only case puts PROJECTS on the small disk; the permission case is skipped when
    // Nobody::available() returns false.
    if (readOnlyDisk) {
        QUORVIN_REQUIRE_DISK(disk);
        folderOfProjects = disk.filePath(QStringLiteral("PROJECTS"));
        QVERIFY(QDir().mkpath(folderOfProjects));
    } else if (!Nobody::available()) {
        QSKIP("running as the user nobody needs root on Linux, and Windows has no such user");
    }
    const QStringList args{QStringLiteral("plant"), folderOfProjects, inventory()};
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"));
    // First run as the current user, before anything is locked, so Pump 1 exists with its bin/.
    QCOMPARE(CliRun::run(args).exitCode, 0);
    const QString bin = folderOfProjects + QStringLiteral("/Pump 1/bin");
    if (readOnlyDisk) {
        QVERIFY(disk.makeReadOnly());
    } else {
        // Everything open to nobody but bin/.
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // Qt's permission flags 0x7777 give read, write and execute to owner, user, group and
        // others, so nobody can reach and write everything. The 0x5555 below keeps read and
        // execute and drops every write bit on Pump 1's bin/.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
        while (it.hasNext())
            QVERIFY(QFile::setPermissions(it.next(), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(bin, QFileDevice::Permissions(0x5555)));
        // From here on, every run goes through options, which run the command as nobody in this
        // case.
        options.prepare = Nobody::runAsNobody;
    }
    // What does not change needs no write.
    const CliRun::Result same = CliRun::run(args, options);
    // An unchanged row needs no write, so a locked bin/ or a read-only disk does not make it fail.
    QCOMPARE(same.outText(), QStringLiteral("Pump 1\tunchanged\n"));
    QCOMPARE(same.exitCode, 0);

    // A new address needs new banks: refused before anything is written.
    const QByteArray changed = Titles + "Pump 1,pump-1,10.0.0.7,255.0.0.0,,\n";
    // Pump 1 gets a new address on the second line, and Pump 2 is new on the third.
    QVERIFY(TestFiles::write(inventory(), changed + "Pump 2,pump-2,10.0.0.2,255.0.0.0,,\n"));
    const auto before = tree(folderOfProjects);
    const QString where = QDir::toNativeSeparators(inventory());
    for (const bool dryRun : {true, false}) {
        const CliRun::Result r =
            CliRun::run(dryRun ? args + QStringList{QStringLiteral("--dry-run")} : args, options);
        const QString reason = readOnlyDisk ? QStringLiteral("Read-only file system")
                                            : QStringLiteral("Permission denied");
        QVERIFY2(r.outText().contains(where + QStringLiteral(":2: ") +
                                      QDir::toNativeSeparators(bin) + QStringLiteral(": ") +
                                      reason + QLatin1Char('\n')),
                 qPrintable(r.outText()));
        // The third line fails too only on the read-only disk, where Pump 2's folder cannot be
        // made; with permissions, only Pump 1's bin/ is locked.
        QCOMPARE(r.outText().contains(where + QStringLiteral(":3: ")), readOnlyDisk);
        QCOMPARE(r.exitCode, 1);
        // Neither run may leave anything behind, not even the new Pump 2.
        QCOMPARE(tree(folderOfProjects), before);
    }
}

void TestPlant::failureWhileWritingKeepsTheConfigurationWhole() {
    // A disk with room for one more page: the new ParGen.xml fits, the new banks do not.
    SmallDisk disk("256k");
    QUORVIN_REQUIRE_DISK(disk);
    const QString folderOfProjects = disk.filePath(QStringLiteral("PROJECTS"));
    const QStringList args{QStringLiteral("plant"), folderOfProjects, inventory()};
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"
                                                   "Pump 2,pump-2,10.0.0.2,255.0.0.0,,\n"));
    QVERIFY(QDir().mkpath(folderOfProjects));
    QCOMPARE(CliRun::run(args).exitCode, 0);
    // Writing 4096 bytes, filling the disk with disk.fill(), then removing those bytes leaves
    // about that much room.
    QVERIFY(TestFiles::write(disk.filePath(QStringLiteral("reserve")), QByteArray(4096, 'r')));
    QVERIFY(disk.fill());
    QVERIFY(QFile::remove(disk.filePath(QStringLiteral("reserve"))));
    const QString pump2 = folderOfProjects + QStringLiteral("/Pump 2");
    // Pump 2's tree before the update, kept to compare with after it fails.
    const auto before = tree(pump2);

    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"
                                                   "Pump 2,pump-2,10.0.0.22,255.0.0.0,,\n"));
    // Pump 1 is unchanged and still printed. Pump 2's update fails part way, with the error on
    // stderr naming the inventory line and a bank path.
    const CliRun::Result r = CliRun::run(args);
    QCOMPARE(r.outText(), QStringLiteral("Pump 1\tunchanged\n"));
    // Only the start of the bank path is fixed, since either bank may be the one that fails.
    const QString expected = QStringLiteral("quorvin-cli: ") +
                             QDir::toNativeSeparators(inventory()) + QStringLiteral(":3: ") +
                             QDir::toNativeSeparators(pump2 + QStringLiteral("/bin/bank"));
    QVERIFY2(r.errText().startsWith(expected), qPrintable(r.errText()));
    QVERIFY2(r.errText().contains(QStringLiteral("No space left on device")),
             qPrintable(r.errText()));
    QCOMPARE(r.exitCode, 1);
    // Pump 2 keeps its old files: the new ParGen.xml that fit must not stay beside the old banks.
    QCOMPARE(tree(pump2), before);
}

void TestPlant::rerunAfterAKillGivesTheUninterruptedFiles_data() {
    // What a run killed at some moment leaves of each configuration.
    QTest::addColumn<QString>("leftBehind");
    QTest::addColumn<QString>("change");
    // An emptied folder, or one with only bin/, is reported as created on the rerun; files present
    // with missing or wrong banks are reported as updated.
    QTest::newRow("the folder") << QStringLiteral("folder") << QStringLiteral("created");
    QTest::newRow("the folder and bin/") << QStringLiteral("bin") << QStringLiteral("created");
    QTest::newRow("the files without banks")
        << QStringLiteral("files") << QStringLiteral("updated");
    QTest::newRow("the files with other banks")
        << QStringLiteral("other banks") << QStringLiteral("updated");
}

void TestPlant::rerunAfterAKillGivesTheUninterruptedFiles() {
    QFETCH(QString, leftBehind);
    QFETCH(QString, change);
    // One configuration with a HART table, one without.
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,"
                                                   "tables/pumps.csv\n"
                                                   "Tank 7,tank-7,10.0.0.7,255.0.0.0,,\n"));
    // Reference tree from a run that was never interrupted.
    QCOMPARE(plant().exitCode, 0);
    const auto uninterrupted = tree(projects());
    for (const char* name : {"Pump 1", "Tank 7"}) {
        const QString folder = projects() + QLatin1Char('/') + name;
        const QString bin = folder + QStringLiteral("/bin");
        if (leftBehind == QLatin1String("folder")) {
            QVERIFY(emptyFolder(folder));
        } else if (leftBehind == QLatin1String("bin")) {
            QVERIFY(emptyFolder(folder));
            QVERIFY(QDir().mkpath(bin));
        } else if (leftBehind == QLatin1String("files")) {
            // ParGen.xml and HART_Variables.xml stay, and bin/ is emptied.
            QVERIFY(emptyFolder(bin));
        } else {
            // Bank 1 has the right size but the wrong content, and bank 2 is plainly wrong, so
            // both size and content must be checked.
            QVERIFY(TestFiles::write(bin + QStringLiteral("/bank1.bin"), QByteArray(2048, '\0')));
            QVERIFY(TestFiles::write(bin + QStringLiteral("/bank2.bin"), "old"));
        }
    }
    const CliRun::Result again = plant();
    // The rerun must rebuild exactly the reference tree, byte for byte.
    QCOMPARE(tree(projects()), uninterrupted);
    QCOMPARE(again.outText(), QStringLiteral("Pump 1\t%1\nTank 7\t%1\n").arg(change));
    QCOMPARE(again.exitCode, 0);
}

void TestPlant::dryRunLeavesWhatAKilledSaveLeft() {
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"));
    QCOMPARE(plant().exitCode, 0);
    const auto done = tree(projects());
    const QString folder = projects() + QStringLiteral("/Pump 1");
    // Hidden temporary files in both the configuration folder and bin/, like those a save killed
    // before its rename would leave.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/.ParGen.xml.1a2b3c4d.tmp"), "<Par_Gen/>"));
    QVERIFY(TestFiles::write(folder + QStringLiteral("/bin/.bank2.bin.0a1b2c3d.tmp"), "half"));
    const auto leftBehind = tree(projects());

    const CliRun::Result dry = plant({QStringLiteral("--dry-run")});
    // The dry run reports the row unchanged and leaves the temporary files where they are.
    QCOMPARE(dry.outText(), QStringLiteral("Pump 1\tunchanged\n"));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(tree(projects()), leftBehind);
    // A run settles the folders it works in, also when nothing else changes.
    const CliRun::Result real = plant();
    QCOMPARE(real.outText(), QStringLiteral("Pump 1\tunchanged\n"));
    QCOMPARE(real.exitCode, 0);
    // The real run removes them, even though the row itself is unchanged.
    QCOMPARE(tree(projects()), done);
}

void TestPlant::eachRowIsPrintedWhenItIsDone() {
    QByteArray rows = Titles;
    // Sixty rows, each with the 100-row table, so the run is still working when the first line
    // arrives.
    for (int i = 1; i <= 60; ++i)
        rows += QStringLiteral("Unit %1,unit-%1,10.0.1.%1,255.255.255.0,,tables/pumps.csv\n")
                    .arg(i)
                    .toUtf8();
    QVERIFY(TestFiles::write(inventory(), rows));
    QProcess run;
    // Started directly with QProcess rather than CliRun, so output can be read while it runs.
    run.start(QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli"),
              {QStringLiteral("plant"), projects(), inventory()});
    QVERIFY(run.waitForStarted());
    QByteArray out;
    // Waits for the first complete line, and gives up if 60 seconds pass without new output.
    while (!out.contains('\n') && run.waitForReadyRead(60000))
        out += run.readAllStandardOutput();
    // Killed while it still works: the lines of the rows it finished are out already, the
    // last row's is not.
    QVERIFY2(!out.contains("Unit 60\t"), out.constData());
    // The run is still going once a line is out, so lines are written as rows finish, not all at
    // the end.
    QCOMPARE(run.state(), QProcess::Running);
    run.kill();
    QVERIFY(run.waitForFinished());
    out += run.readAllStandardOutput();
    // The first finished row comes first, and its files and banks on disk agree.
    QVERIFY2(out.startsWith("Unit 1\tcreated\n"), out.constData());
    QCOMPARE(banksNotOfTheirFiles({QStringLiteral("Unit 1")}), QStringList());
}

void TestPlant::twoRunsTogetherLeaveBanksOfTheirFiles() {
    // Two inventories for the same configurations, with other addresses and tables; the second
    // run starts a moment after the first, while it is still at work.
    const QString dir = m_dir.filePath(QStringLiteral("plant"));
    QStringList names;
    // Index v stands for both the inventory and the table: row i of inventory v has address
    // 10.0.v.i and table tv.csv.
    QByteArray inventories[2] = {Titles, Titles};
    // t0 and t1 differ in every row's Var/Cmd Number, so the two inventories give different HART
    // files and banks.
    for (int v = 0; v < 2; ++v)
        QVERIFY(TestFiles::write(dir + QStringLiteral("/t%1.csv").arg(v), hartTable(100, v)));
    for (int i = 1; i <= 12; ++i) {
        names << QStringLiteral("Unit %1").arg(i);
        for (int v = 0; v < 2; ++v)
            inventories[v] += QStringLiteral("Unit %1,unit-%1,10.0.%2.%1,255.255.0.0,,t%2.csv\n")
                                  .arg(i)
                                  .arg(v)
                                  .toUtf8();
    }
    for (int v = 0; v < 2; ++v)
        QVERIFY(TestFiles::write(dir + QStringLiteral("/inventory%1.csv").arg(v), inventories[v]));
    const QString cli = QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli");
    // Three rounds, each with a new random delay, so the two runs overlap differently.
    for (int round = 0; round < 3; ++round) {
        // The configurations as inventory 0 made them, then 1 and 0 again, together.
        QVERIFY(QDir(projects()).removeRecursively() && QDir().mkpath(projects()));
        // Start state: every configuration as inventory 0 made it, so run 1 changes each one and
        // run 0 changes it back.
        QCOMPARE(CliRun::run(
                     {QStringLiteral("plant"), projects(), dir + QStringLiteral("/inventory0.csv")})
                     .exitCode,
                 0);
        QProcess runs[2];
        for (int v : {1, 0}) {
            runs[v].start(cli, {QStringLiteral("plant"), projects(),
                                dir + QStringLiteral("/inventory%1.csv").arg(v)});
            QVERIFY(runs[v].waitForStarted());
            // Run 0 starts 200 to 1499 ms after run 1, since the upper bound of bounded() is
            // exclusive.
            if (v == 1)
                QTest::qSleep(int(QRandomGenerator::global()->bounded(200, 1500)));
        }
        for (QProcess& run : runs) {
            QVERIFY(run.waitForFinished(120000));
            QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        }
        // Whichever run wrote last, each configuration's banks must be those built from its own
        // two files, never one run's files with the other's banks.
        QCOMPARE(banksNotOfTheirFiles(names), QStringList());
    }
}

void TestPlant::updateKeepsWhatTheRowDoesNotName() {
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,10.0.0.254,"
                                                   "tables/pumps.csv\n"));
    QCOMPARE(plant().exitCode, 0);
    const QString folder = projects() + QStringLiteral("/Pump 1");
    QByteArray parGen = TestFiles::read(folder + QStringLiteral("/ParGen.xml"));
    // Sets PROFINET_NB_IN by hand, so the test can see the update keep a value the row does not
    // name.
    parGen.replace("<PROFINET_NB_IN>1438</PROFINET_NB_IN>", "<PROFINET_NB_IN>32</PROFINET_NB_IN>");
    // Guards the replace, which silently does nothing when the text is not found.
    QVERIFY(parGen.contains("<PROFINET_NB_IN>32<"));
    QVERIFY(TestFiles::write(folder + QStringLiteral("/ParGen.xml"), parGen));
    const QByteArray hart = TestFiles::read(folder + QStringLiteral("/HART_Variables.xml"));

    // A new address and no table: the data size and the HART table stay.
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.7,255.0.0.0,,\n"));
    const CliRun::Result r = plant();
    QCOMPARE(r.outText(), QStringLiteral("Pump 1\tupdated\n"));
    // The hand-set value is kept, the address has changed, and the empty Gateway column turns the
    // gateway off.
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_NB_IN")), QStringLiteral("32"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_IP4")), QStringLiteral("7"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_EN_GAT")), QStringLiteral("0"));
    // An empty HART Table column leaves the existing HART file byte for byte as it was.
    QCOMPARE(TestFiles::read(folder + QStringLiteral("/HART_Variables.xml")), hart);
}

void TestPlant::templateGivesTheOtherValues() {
    const QString model = m_dir.filePath(QStringLiteral("model"));
    // Template ParGen.xml with two values; the row supplies the address.
    QVERIFY(TestFiles::write(model + QStringLiteral("/ParGen.xml"),
                             "<Par_Gen><HART_Master_Retry_Limit>4</HART_Master_Retry_Limit>"
                             "<PROFINET_PORT>2020</PROFINET_PORT></Par_Gen>"));
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"));
    const CliRun::Result r = plant({QStringLiteral("--template"), model});
    QCOMPARE(r.exitCode, 0);
    const QString folder = projects() + QStringLiteral("/Pump 1");
    QCOMPARE(parGenValue(folder, QStringLiteral("HART_Master_Retry_Limit")), QStringLiteral("4"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_PORT")), QStringLiteral("2020"));
    // The row's address still reaches the new file beside the template's values.
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_IP1")), QStringLiteral("10"));
}

// Configurations of PROJECTS that share an IP address or a name of station, as they stand after
// the run (or would, with --dry-run): warnings on stderr, the run's own lines as before.
void TestPlant::sharedAddressesAndNamesAreWarned() {
    QVERIFY(
        TestFiles::write(projects() + QStringLiteral("/Old/ParGen.xml"),
                         "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                         "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>1</PROFINET_IP4>"
                         "<PROFINET_NAME_STA>old-1</PROFINET_NAME_STA></Par_Gen>"));
    // Pump 1 shares Old's address, and Pump 2's PUMP-1 becomes pump-1 and shares Pump 1's station
    // name.
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"
                                                   "Pump 2,PUMP-1,10.0.0.2,255.0.0.0,,\n"));
    const QString warnings =
        QStringLiteral("warning: IP address 10.0.0.1 is used by Old, Pump 1\n"
                       "warning: name of station \"pump-1\" is used by Pump 1, Pump 2\n");
    const CliRun::Result dry = plant({QStringLiteral("--dry-run")});
    QCOMPARE(dry.outText(), QStringLiteral("Pump 1\tcreated\nPump 2\tcreated\n"));
    QCOMPARE(dry.errText(), warnings);
    // Warnings alone do not make the run fail.
    QCOMPARE(dry.exitCode, 0);
    const CliRun::Result run = plant();
    QCOMPARE(run.outText(), dry.outText());
    QCOMPARE(run.errText(), warnings);
    QCOMPARE(run.exitCode, 0);
    // The inventory that gives each its own: nothing more to say.
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.11,255.0.0.0,,\n"
                                                   "Pump 2,pump-2,10.0.0.2,255.0.0.0,,\n"));
    const CliRun::Result fixed = plant();
    // No address or station name is shared any more, so both rows are updated and stderr stays
    // empty.
    QCOMPARE(fixed.outText(), QStringLiteral("Pump 1\tupdated\nPump 2\tupdated\n"));
    QCOMPARE(fixed.errText(), QString());
}

void TestPlant::findingsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("findings");
    // Expected findings in order: one for the station name, then four for the HART rows.
    QTest::newRow("English")
        << "English"
        << QStringList{"ParGen.xml: station name \"Plc_1\" is not a valid PROFINET "
                       "name of station: only lower-case letters a-z, digits, \"-\" "
                       "and \".\" are allowed",
                       "HART_Variables.xml: Position 10 is used by the enabled rows 1, 2",
                       "HART_Variables.xml: the enabled rows 1 and 3 overlap: row 1 "
                       "takes bytes 10 to 13, row 3 bytes 12 to 15",
                       "HART_Variables.xml: the enabled rows 2 and 3 overlap: row 2 "
                       "takes bytes 10 to 13, row 3 bytes 12 to 15",
                       "HART_Variables.xml: row 3 takes bytes 12 to 15, beyond the 14 "
                       "bytes the converter sends (Number Bytes Output)"};
    QTest::newRow("Deutsch")
        << "Deutsch"
        << QStringList{"ParGen.xml: Stationsname \"Plc_1\" ist kein gültiger "
                       "PROFINET-Stationsname: erlaubt sind nur Kleinbuchstaben a-z, Ziffern, "
                       "\"-\" und \".\"",
                       "HART_Variables.xml: Position 10 wird von den aktiven Zeilen 1, 2 verwendet",
                       "HART_Variables.xml: die aktiven Zeilen 1 und 3 überlappen sich: Zeile 1 "
                       "belegt die Bytes 10 bis 13, Zeile 3 die Bytes 12 bis 15",
                       "HART_Variables.xml: die aktiven Zeilen 2 und 3 überlappen sich: Zeile 2 "
                       "belegt die Bytes 10 bis 13, Zeile 3 die Bytes 12 bis 15",
                       "HART_Variables.xml: Zeile 3 belegt die Bytes 12 bis 15, über die 14 Bytes "
                       "hinaus, die der Konverter sendet (Anzahl Ausgangsbytes)"};
    QTest::newRow("Italiano")
        << "Italiano"
        << QStringList{
               "ParGen.xml: il nome della stazione \"Plc_1\" non è un nome di stazione "
               "PROFINET valido: sono ammesse solo lettere minuscole a-z, cifre, \"-\" e "
               "\".\"",
               "HART_Variables.xml: la posizione 10 è usata dalle righe attive 1, 2",
               "HART_Variables.xml: le righe attive 1 e 3 si sovrappongono: la riga 1 "
               "occupa i byte da 10 a 13, la riga 3 i byte da 12 a 15",
               "HART_Variables.xml: le righe attive 2 e 3 si sovrappongono: la riga 2 "
               "occupa i byte da 10 a 13, la riga 3 i byte da 12 a 15",
               "HART_Variables.xml: la riga 3 occupa i byte da 12 a 15, oltre i 14 byte che "
               "il convertitore invia (Numero byte di uscita)"};
}

// What check --all finds, in the words of the language the report or dossier is written in.
void TestPlant::findingsInTheUsersLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, findings);
    LangTexts texts;
    texts.Set_Default_Texts();
    // English comes from the built-in defaults; another language is read from its .lng file after
    // those are set.
    if (language != QLatin1String("English"))
        QVERIFY(texts.Read_Language_File(QStringLiteral(QUORVIN_LANGUAGE_DIR "/") + language +
                                         QStringLiteral(".lng")));
    const QString folder = m_dir.filePath(QStringLiteral("config"));
    // A station name with an upper-case letter and '_', and 14 output bytes.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/ParGen.xml"),
                             "<Par_Gen><PROFINET_NAME_STA>Plc_1</PROFINET_NAME_STA>"
                             "<PROFINET_NB_OUT>14</PROFINET_NB_OUT></Par_Gen>"));
    QByteArray rows;
    // Three rows at positions 10, 10 and 12, each taking four bytes: rows 1 and 2 share 10, both
    // overlap row 3 on bytes 12 to 13, and row 3 runs to byte 15, past the 14 output bytes. The
    // rows carry no Enable attribute, yet the findings call them enabled.
    for (int position : {10, 10, 12})
        rows += "<row Device_Address=\"1\" Preamble_Count=\"5\" Var_Cmd_Type=\"Var\" "
                "Var_Cmd_Number=\"0\" Position=\"" +
                QByteArray::number(position) +
                "\" Var_Operation=\"None\" TimeOut=\"9\" Swap=\"N\" ConvInt=\"N\"/>";
    QVERIFY(TestFiles::write(folder + QStringLiteral("/HART_Variables.xml"),
                             "<HART><HART_Variables>" + rows + "</HART_Variables></HART>"));
    QStringList found;
    for (const ConfigurationCheck::Finding& f : ConfigurationCheck::findings(folder, texts)) {
        // Every finding for this configuration is a warning.
        QVERIFY(f.warning);
        found << f.file + QStringLiteral(": ") + f.message;
    }
    // The list is compared as a whole, so the order of the findings matters.
    QCOMPARE(found, findings);
}

// Test entry point without a GUI application object.
QTEST_GUILESS_MAIN(TestPlant)
#include "tst_Plant.moc"
