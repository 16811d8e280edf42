/*
 * Runs the command-line tool's "check" command on a temporary configuration folder and checks its
 * exit code, its empty stderr and its stdout. Each data row gives optional contents for
 * HART_Variables.xml and ParGen.xml, the expected exit code and the expected output lines. check()
 * writes only the files a row supplies, runs the tool and compares the output. Parser errors carry
 * position text that cannot be known in full, so those rows match loosely. Each run also confirms
 * the HART file's bytes are unchanged.
 */
#include "CliRun.h"
#include "TestFiles.h"
#include "texts/ULanguage.h"

#include <QTemporaryDir>
#include <QtTest>

// quorvin-cli check CONFIG_DIR on the HART_Variables.xml of a configuration folder.
class TestHartVariablesCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();

private:
    // Filled in initTestCase, which QtTest runs before check_data, so the expected messages built
    // there use the same default texts the tool prints.
    LangTexts m_texts;
};

void TestHartVariablesCli::initTestCase() {
    m_texts.Set_Default_Texts();
}

void TestHartVariablesCli::check_data() {
    QTest::addColumn<QByteArray>("hart");   // HART_Variables.xml; none when null
    QTest::addColumn<QByteArray>("parGen"); // ParGen.xml; none when null
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // expected stdout lines, or parts for XML errors

    const QByteArray good = TestFiles::read(TestFiles::data("hart/TwoRows.xml"));
    // Row 1 is disabled and row 2 has no address, so row 3 is the first row the rules look at; its
    // Preamble_Count of 21 lies above the accepted 5..20 range.
    const QByteArray badRow3 = "<HART><HART_Variables><row Enable=\"N\"/><row/>"
                               "<row Device_Address=\"1\" Preamble_Count=\"21\"/>"
                               "</HART_Variables></HART><!--SW_VERSION = 1.001-->";
    const QByteArray badParGen = "<Par_Gen><PROFINET_PORT>5000</PROFINET_PORT></Par_Gen>";
    QTest::newRow("no files") << QByteArray() << QByteArray() << 0 << QStringList();
    QTest::newRow("good table") << good << QByteArray() << 0 << QStringList();
    QTest::newRow("rule fails") << badRow3 << QByteArray() << 1
                                << QStringList{"HART_Variables.xml: Error row 3" + m_texts[1239]};
    QTest::newRow("not well-formed")
        << TestFiles::read(TestFiles::data("hart/BrokenNotWellFormed.xml")) << QByteArray() << 1
        << QStringList{"HART_Variables.xml: ", "(line 3, column"};
    // ParGen.xml's error is expected on the line before the HART one, so this row fixes the order
    // in which the tool reports the two files.
    QTest::newRow("both fail") << badRow3 << badParGen << 1
                               << QStringList{"ParGen.xml: " + m_texts[895],
                                              "HART_Variables.xml: Error row 3" + m_texts[1239]};
}

void TestHartVariablesCli::check() {
    QFETCH(QByteArray, hart);
    QFETCH(QByteArray, parGen);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin")))); // a configuration, also empty
    const QString hartFile = dir.filePath(QStringLiteral("HART_Variables.xml"));
    // A null array means the file is not created at all, while an empty but non-null array would
    // create an empty file.
    if (!hart.isNull())
        QVERIFY(TestFiles::write(hartFile, hart));
    if (!parGen.isNull())
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("ParGen.xml")), parGen));

    const CliRun::Result run = CliRun::run({QStringLiteral("check"), dir.path()});
    QVERIFY(run.finished);
    const QString out = run.outText();
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.errText(), QString());
    // Loose match for parser errors: the output must start with the file prefix, contain the
    // position fragment and end after exactly one newline, so the message stays on one line.
    if (lines.size() == 2 && lines.at(1).startsWith(QLatin1Char('('))) {
        QVERIFY2(out.startsWith(lines.at(0)) && out.contains(lines.at(1)) &&
                     out.count(QLatin1Char('\n')) == 1,
                 qPrintable(out));
    } else {
        // Exact match otherwise: every expected line ends in a newline, and no expected lines
        // means no output at all.
        QCOMPARE(out, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + '\n');
    }
    if (!hart.isNull())
        QCOMPARE(TestFiles::read(hartFile), hart); // the check never writes
}

QTEST_GUILESS_MAIN(TestHartVariablesCli)
#include "tst_HartVariablesCli.moc"
