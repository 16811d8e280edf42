/*
 * Runs the command-line program through CliRun, which returns the exit code and the bytes written
 * to stdout and stderr, to check the gsdml and gsdml-name commands. gsdml reads a configuration
 * folder and writes a GSDML document to a file, or to stdout when given "-". Its output is
 * compared with golden files and with ProfinetXml::gsdmlDocument. In these tests exit 2 marks
 * wrong usage and exit 1 a failure reading or checking the configuration; on failure stdout stays
 * empty and no output file appears.
 */
#include "gsdml/UProfinetXML.h"

#include "CliRun.h"
#include "TestFiles.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

class TestCmdGsdml : public QObject {
    Q_OBJECT
private slots:
    void gsdmlWritesTheFile();
    void gsdmlReadsTheSettledPair();
    void gsdmlFailures_data();
    void gsdmlFailures();
    void gsdmlRefusesStationName_data();
    void gsdmlRefusesStationName();
    void gsdmlName_data();
    void gsdmlName();
    void gsdmlNameRefusesUserPart_data();
    void gsdmlNameRefusesUserPart();
};

void TestCmdGsdml::gsdmlWritesTheFile() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    const CliRun::Result r = CliRun::run(
        {QStringLiteral("gsdml"), TestFiles::data(QStringLiteral("gsdml/golden")), out});
    // A successful run prints nothing on stdout and writes exactly the golden document.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(TestFiles::read(out),
             TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/GSDML.xml"))));

    // A configuration folder without ParGen.xml (as New leaves it) uses the fallbacks.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty/bin"))));
    QCOMPARE(
        CliRun::run({QStringLiteral("gsdml"), dir.filePath(QStringLiteral("empty")), out}).exitCode,
        0);
    QCOMPARE(TestFiles::read(out), ProfinetXml::gsdmlDocument(ProfinetXml::GsdmlParameters()));
}

// After a pair replacement that a kill stopped before its renames, the file written is that of
// the finished pair, as every other reader sees it.
void TestCmdGsdml::gsdmlReadsTheSettledPair() {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("killed"));
    QVERIFY(TestFiles::write(config + QStringLiteral("/ParGen.xml"), "<Par_Gen/>"));
    QVERIFY(TestFiles::write(config + QStringLiteral("/HART_Variables.xml"), "<HART/>"));
    // The full parameters exist only in the temporary file, while ParGen.xml holds an empty
    // element. The journal line names the temporary file and the file it was to replace, separated
    // by a tab.
    QVERIFY(TestFiles::write(
        config + QStringLiteral("/.ParGen.xml.0000001a.tmp"),
        TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/ParGen.xml")))));
    QVERIFY(TestFiles::write(config + QStringLiteral("/.pair-journal"),
                             ".ParGen.xml.0000001a.tmp\tParGen.xml\n"));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    // The command must settle the journaled rename before reading, so its output matches the
    // golden document, and the journal is gone afterwards.
    QCOMPARE(CliRun::run({QStringLiteral("gsdml"), config, out}).exitCode, 0);
    QCOMPARE(TestFiles::read(out),
             TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/GSDML.xml"))));
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/.pair-journal")));
}

void TestCmdGsdml::gsdmlFailures_data() {
    QTest::addColumn<QStringList>("args"); // OUT is replaced by a path in a temporary folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString broken = TestFiles::data(QStringLiteral("gsdml/broken"));
    QTest::newRow("no arguments") << QStringList{"gsdml"} << 2 << "usage:";
    QTest::newRow("one argument") << QStringList{"gsdml", broken} << 2 << "usage:";
    QTest::newRow("three arguments") << QStringList{"gsdml", broken, "OUT", "x"} << 2 << "usage:";
    // The error must point at a line of the broken ParGen.xml, and a missing folder must be named
    // in the message.
    QTest::newRow("broken ParGen.xml") << QStringList{"gsdml", broken, "OUT"} << 1 << "(line 2";
    QTest::newRow("no such folder")
        << QStringList{"gsdml", broken + QStringLiteral("-missing"), "OUT"} << 1 << "-missing";
}

void TestCmdGsdml::gsdmlFailures() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    // The anchors make only an argument that is exactly OUT get replaced.
    args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    const CliRun::Result r = CliRun::run(args);
    QCOMPARE(r.exitCode, code);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    // No file exists at the output path after any failure, not even an empty one.
    QVERIFY(!QFile::exists(out));
}

void TestCmdGsdml::gsdmlRefusesStationName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toStdout");
    // Each refused name is tried both with a file and with "-" for stdout, and neither target may
    // receive output.
    for (const char* name : {"hart_gw_3", "hart gw 3", "-gw"}) {
        QTest::addRow("%s to a file", name) << name << false;
        QTest::addRow("%s to stdout", name) << name << true;
    }
}

// Exit 1 with the value and the rule on stderr; no file, nothing on stdout.
void TestCmdGsdml::gsdmlRefusesStationName() {
    QFETCH(QString, name);
    QFETCH(bool, toStdout);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("cfg"));
    QVERIFY(TestFiles::write(config + QStringLiteral("/ParGen.xml"),
                             "<Par_Gen><PROFINET_NAME_STA>" + name.toUtf8() +
                                 "</PROFINET_NAME_STA></Par_Gen>"));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    const CliRun::Result r =
        CliRun::run({QStringLiteral("gsdml"), config, toStdout ? QStringLiteral("-") : out});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(out));
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.startsWith(QStringLiteral("quorvin-cli: ")), r.err.constData());
    QVERIFY2(err.contains(QStringLiteral("ParGen.xml")), r.err.constData());
    QVERIFY2(err.contains(QStringLiteral("station name \"%1\" is not a valid PROFINET name of "
                                         "station: ")
                              .arg(name)),
             r.err.constData());
    // The message is a single line ending in a newline.
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
}

void TestCmdGsdml::gsdmlName_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("user");
    QTest::newRow("no user part") << QStringList{} << QString();
    QTest::newRow("user part") << QStringList{QStringLiteral("plant1")} << "plant1";
    QTest::newRow("underscore") << QStringList{QStringLiteral("_plant1")} << "_plant1";
    // Blanks alone count as no user part and give the same name as no argument.
    QTest::newRow("blanks only") << QStringList{QStringLiteral("   ")} << QString();
    QTest::newRow("every allowed character")
        << QStringList{QStringLiteral("Line-3_az09AZ")} << "Line-3_az09AZ";
}

void TestCmdGsdml::gsdmlName() {
    QFETCH(QStringList, args);
    QFETCH(QString, user);
    // The date is taken both before and after the run, so a run across midnight still matches one
    // of the two names.
    const QDate before = QDate::currentDate();
    const CliRun::Result r = CliRun::run(QStringList{QStringLiteral("gsdml-name")} + args);
    QCOMPARE(r.exitCode, 0);
    const QString printed = QString::fromUtf8(r.out);
    QVERIFY2(printed == ProfinetXml::fileName(user, before) + QLatin1Char('\n') ||
                 printed == ProfinetXml::fileName(user, QDate::currentDate()) + QLatin1Char('\n'),
             r.out.constData());
    // Two user parts are wrong usage and give exit 2.
    QCOMPARE(CliRun::run({QStringLiteral("gsdml-name"), QStringLiteral("a"), QStringLiteral("b")})
                 .exitCode,
             2);
}

void TestCmdGsdml::gsdmlNameRefusesUserPart_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("blank inside") << "a b";
    QTest::newRow("blank around") << " ab";
    QTest::newRow("dot") << "a.b";
    QTest::newRow("parent") << "..";
    // A letter outside A-Z and a-z is refused, as are the blanks, dots and slashes above.
    QTest::newRow("letter beyond A-Z") << QString::fromUtf8("\xc3\xa4");
}

// A wrong value is wrong usage (exit 2), as for every other command: the rule and the value on
// stderr, nothing on stdout.
void TestCmdGsdml::gsdmlNameRefusesUserPart() {
    QFETCH(QString, user);
    const CliRun::Result r = CliRun::run({QStringLiteral("gsdml-name"), user});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("letters A-Z and a-z, the digits 0-9, \"-\" and \"_\"")),
             r.err.constData());
    // The refused value is quoted back between double quotes.
    QVERIFY2(err.contains(QLatin1Char('"') + user + QLatin1Char('"')), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCmdGsdml)
#include "tst_CmdGsdml.moc"
