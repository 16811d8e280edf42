#include "CliRun.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

// quorvin-cli plant: an inventory makes or updates one configuration per row, all or nothing,
// and leaves alone what would not change.
class TestPlant : public QObject {
    Q_OBJECT

private slots:
    void init();
    void createsCheckedConfigurationsThenChangesNothing();
    void oneFaultWritesNothing_data();
    void oneFaultWritesNothing();
    void updateKeepsWhatTheRowDoesNotName();
    void templateGivesTheOtherValues();

private:
    static const QByteArray Titles;
    QString projects() const { return m_dir.filePath(QStringLiteral("PROJECTS")); }
    QString inventory() const { return m_dir.filePath(QStringLiteral("plant/inventory.csv")); }
    CliRun::Result plant(const QStringList& more = {}) const {
        return CliRun::run(QStringList{QStringLiteral("plant"), projects(), inventory()} + more);
    }
    // Every file below PROJECTS with its bytes and modification time.
    QMap<QString, QPair<QByteArray, QDateTime>> snapshot() const;

    QTemporaryDir m_dir;
};

const QByteArray TestPlant::Titles =
    "Name,Station Name,IP Address,Subnet Mask,Gateway,HART Table\n";

namespace {

const QByteArray HartTitles = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                              "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic\n";

QByteArray hartTable(int rows) {
    QByteArray csv = HartTitles;
    for (int r = 1; r <= rows; ++r)
        csv += QStringLiteral("Y,0x%1,5,Var,1,,%2,N,N,None,1000,Level %3\n")
                   .arg(r, 10, 16, QLatin1Char('0'))
                   .arg((r - 1) * 4)
                   .arg(r)
                   .toUtf8();
    return csv;
}

QString parGenValue(const QString& folder, const QString& element) {
    const QByteArray xml = TestFiles::read(folder + QStringLiteral("/ParGen.xml"));
    const QByteArray open = "<" + element.toUtf8() + ">";
    const qsizetype from = xml.indexOf(open);
    if (from < 0)
        return QStringLiteral("(none)");
    const qsizetype start = from + open.size();
    return QString::fromUtf8(xml.mid(start, xml.indexOf('<', start) - start));
}

} // namespace

void TestPlant::init() {
    QVERIFY(QDir(m_dir.path()).removeRecursively());
    QVERIFY(QDir().mkpath(projects()));
    QVERIFY(
        TestFiles::write(m_dir.filePath(QStringLiteral("plant/tables/pumps.csv")), hartTable(100)));
}

QMap<QString, QPair<QByteArray, QDateTime>> TestPlant::snapshot() const {
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDirIterator it(projects(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, {TestFiles::read(path), QFileInfo(path).lastModified()});
    }
    return files;
}

void TestPlant::createsCheckedConfigurationsThenChangesNothing() {
    QVERIFY(TestFiles::write(inventory(),
                             Titles + "Pump 1,pump-1,192.168.1.11,255.255.255.0,192.168.1.1,"
                                      "tables/pumps.csv\n"
                                      "Pump 2;x,PUMP-2,10.0.0.002,255.0.0.0,,\n"
                                      "Valve 3,valve-3,10.0.0.3,255.0.0.0,,tables/pumps.csv\n"));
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
        const QByteArray bank1 = TestFiles::read(folder + QStringLiteral("/bin/bank1.bin"));
        const QByteArray bank2 = TestFiles::read(folder + QStringLiteral("/bin/bank2.bin"));
        QCOMPARE(bank1.size(), 2048);
        QVERIFY(QFile::remove(folder + QStringLiteral("/bin/bank1.bin")));
        QVERIFY(QFile::remove(folder + QStringLiteral("/bin/bank2.bin")));
        QCOMPARE(CliRun::run({QStringLiteral("build"), folder}).exitCode, 0);
        QCOMPARE(TestFiles::read(folder + QStringLiteral("/bin/bank1.bin")), bank1);
        QCOMPARE(TestFiles::read(folder + QStringLiteral("/bin/bank2.bin")), bank2);
    }
    QVERIFY(TestFiles::read(projects() + QStringLiteral("/Valve 3/HART_Variables.xml"))
                .contains("Level 100"));

    const auto before = snapshot();
    QTest::qWait(1100); // a file written again would show a later time
    const CliRun::Result again = plant();
    QCOMPARE(again.outText(),
             QStringLiteral("Pump 1\tunchanged\nPump 2;x\tunchanged\nValve 3\tunchanged\n"));
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(snapshot(), before);
}

void TestPlant::oneFaultWritesNothing_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("hartCsv");
    QTest::addColumn<QString>("fault"); // after the file's name
    QTest::newRow("address") << QByteArray("Pump 9,pump-9,192.168.1.256,255.255.255.0,,")
                             << QByteArray()
                             << ":3: IP Address \"192.168.1.256\" is not a dotted IPv4 address";
    QTest::newRow("name") << QByteArray("con,pump-9,10.0.0.9,255.0.0.0,,") << QByteArray()
                          << ":3: \"con\" cannot be a configuration name: Windows does not "
                             "allow it as a folder name";
    QTest::newRow("name twice") << QByteArray("pump 1,pump-9,10.0.0.9,255.0.0.0,,") << QByteArray()
                                << ":3: the configuration \"pump 1\" is named on line 2 already";
    QTest::newRow("station name the converter cannot store")
        << QByteArray("Pump 9,станция-1,10.0.0.9,255.0.0.0,,") << QByteArray()
        << ":3: station name \"станция-1\" holds characters the converter cannot store";
    QTest::newRow("station name too long")
        << QByteArray("Pump 9,pump-9-of-hall-seven,10.0.0.9,255.0.0.0,,") << QByteArray()
        << ":3: Station Name \"pump-9-of-hall-seven\" is longer than 15 characters";
    QTest::newRow("fields") << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,,x") << QByteArray()
                            << ":3: the line has 7 fields instead of 6";
    QTest::newRow("rule of the HART table")
        << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,bad.csv")
        << HartTitles + "Y,0x1,5,Var,1,,0,N,N,None,1000,a\nY,0x2,4,Var,1,,4,N,N,None,1000,b\n"
        << "bad.csv:3: Error row 2!! Preamble Count Must be Between 5 and 20";
    QTest::newRow("missing HART table")
        << QByteArray("Pump 9,pump-9,10.0.0.9,255.0.0.0,,none.csv") << QByteArray()
        << ":3: " + QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("plant/none.csv"))) +
               ": No such file or directory";
}

void TestPlant::oneFaultWritesNothing() {
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, hartCsv);
    QFETCH(QString, fault);
    if (!hartCsv.isEmpty())
        QVERIFY(TestFiles::write(m_dir.filePath(QStringLiteral("plant/bad.csv")), hartCsv));
    QVERIFY(TestFiles::write(inventory(),
                             Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n" + row + "\n"));
    const CliRun::Result r = plant();
    QVERIFY2(r.outText().contains(fault), qPrintable(r.outText()));
    QVERIFY2(!r.outText().contains(QStringLiteral("\tcreated")), qPrintable(r.outText()));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(snapshot().isEmpty());
    QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/Pump 1")));
}

void TestPlant::updateKeepsWhatTheRowDoesNotName() {
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,10.0.0.254,"
                                                   "tables/pumps.csv\n"));
    QCOMPARE(plant().exitCode, 0);
    const QString folder = projects() + QStringLiteral("/Pump 1");
    QByteArray parGen = TestFiles::read(folder + QStringLiteral("/ParGen.xml"));
    parGen.replace("<PROFINET_NB_IN>1438</PROFINET_NB_IN>", "<PROFINET_NB_IN>32</PROFINET_NB_IN>");
    QVERIFY(parGen.contains("<PROFINET_NB_IN>32<"));
    QVERIFY(TestFiles::write(folder + QStringLiteral("/ParGen.xml"), parGen));
    const QByteArray hart = TestFiles::read(folder + QStringLiteral("/HART_Variables.xml"));

    // A new address and no table: the data size and the HART table stay.
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.7,255.0.0.0,,\n"));
    const CliRun::Result r = plant();
    QCOMPARE(r.outText(), QStringLiteral("Pump 1\tupdated\n"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_NB_IN")), QStringLiteral("32"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_IP4")), QStringLiteral("7"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_EN_GAT")), QStringLiteral("0"));
    QCOMPARE(TestFiles::read(folder + QStringLiteral("/HART_Variables.xml")), hart);
}

void TestPlant::templateGivesTheOtherValues() {
    const QString model = m_dir.filePath(QStringLiteral("model"));
    QVERIFY(TestFiles::write(model + QStringLiteral("/ParGen.xml"),
                             "<Par_Gen><HART_Master_Retry_Limit>4</HART_Master_Retry_Limit>"
                             "<PROFINET_PORT>2020</PROFINET_PORT></Par_Gen>"));
    QVERIFY(TestFiles::write(inventory(), Titles + "Pump 1,pump-1,10.0.0.1,255.0.0.0,,\n"));
    const CliRun::Result r = plant({QStringLiteral("--template"), model});
    QCOMPARE(r.exitCode, 0);
    const QString folder = projects() + QStringLiteral("/Pump 1");
    QCOMPARE(parGenValue(folder, QStringLiteral("HART_Master_Retry_Limit")), QStringLiteral("4"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_PORT")), QStringLiteral("2020"));
    QCOMPARE(parGenValue(folder, QStringLiteral("PROFINET_IP1")), QStringLiteral("10"));
}

QTEST_GUILESS_MAIN(TestPlant)
#include "tst_Plant.moc"
