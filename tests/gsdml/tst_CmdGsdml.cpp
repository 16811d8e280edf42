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
    void gsdmlName_data();
    void gsdmlName();
};

void TestCmdGsdml::gsdmlWritesTheFile() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    const CliRun::Result r = CliRun::run(
        {QStringLiteral("gsdml"), TestFiles::data(QStringLiteral("gsdml/golden")), out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(TestFiles::read(out),
             TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/GSDML.xml"))));

    // A configuration folder without ParGen.xml uses the fallbacks.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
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
    QVERIFY(TestFiles::write(
        config + QStringLiteral("/.ParGen.xml.0000001a.tmp"),
        TestFiles::read(TestFiles::data(QStringLiteral("gsdml/golden/ParGen.xml")))));
    QVERIFY(TestFiles::write(config + QStringLiteral("/.pair-journal"),
                             ".ParGen.xml.0000001a.tmp\tParGen.xml\n"));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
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
    args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    const CliRun::Result r = CliRun::run(args);
    QCOMPARE(r.exitCode, code);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(out));
}

void TestCmdGsdml::gsdmlName_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("user");
    QTest::newRow("no user part") << QStringList{} << QString();
    QTest::newRow("user part") << QStringList{QStringLiteral("plant1")} << "plant1";
    QTest::newRow("underscore") << QStringList{QStringLiteral("_plant1")} << "_plant1";
}

void TestCmdGsdml::gsdmlName() {
    QFETCH(QStringList, args);
    QFETCH(QString, user);
    const QDate before = QDate::currentDate();
    const CliRun::Result r = CliRun::run(QStringList{QStringLiteral("gsdml-name")} + args);
    QCOMPARE(r.exitCode, 0);
    const QString printed = QString::fromUtf8(r.out);
    QVERIFY2(printed == ProfinetXml::fileName(user, before) + QLatin1Char('\n') ||
                 printed == ProfinetXml::fileName(user, QDate::currentDate()) + QLatin1Char('\n'),
             r.out.constData());
    QCOMPARE(CliRun::run({QStringLiteral("gsdml-name"), QStringLiteral("a"), QStringLiteral("b")})
                 .exitCode,
             2);
}

QTEST_GUILESS_MAIN(TestCmdGsdml)
#include "tst_CmdGsdml.moc"
