#include "CliRun.h"
#include "ScanSimProcess.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runCli(const QStringList& args) {
    const CliRun::Result result = CliRun::run(QStringList{"scan"} + args);
    Run r;
    if (!result.finished)
        return r;
    r.exitCode = result.exitCode;
    r.out = result.outText();
    r.err = result.errText();
    return r;
}

} // namespace

class TestScanCli : public QObject {
    Q_OBJECT
private slots:
    void printsTheResultRows();
    void escapesControlCharactersAndSkipsUnlistedVariables();
    void failedScanExitsWithOne();
    void unfinishedScanGivesUpAtTheTimeout_data();
    void unfinishedScanGivesUpAtTheTimeout();
    void usage_data();
    void usage();
};

void TestScanCli::printsTheResultRows() {
    ScanSimProcess sim;
    QVERIFY2(sim.start({}), qPrintable(sim.output()));
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port), "--devices", "5"});
    QCOMPARE(r.exitCode, 0);
    const QString pt = QStringLiteral("PT-101").leftJustified(32);
    const QString ft = QStringLiteral("FT-310").leftJustified(32);
    QCOMPARE(r.out,
             QStringLiteral("0x26061234AB\t5\t%1\tPrimary Variable\tPressure\tbar (bars)\n"
                            "0x26061234AB\t5\t%1\tSecondary Variable\tTemperature\t"
                            "°C (degrees Celsius)\n"
                            "0x1A33004512\t10\t%2\tLoop Current\tCurrent\tmA (milliamperes)\n")
                 .arg(pt, ft));
    const QStringList statuses = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(statuses.first(), QStringLiteral("Init Scan - Waiting..."));
    QCOMPARE(statuses.last(), QStringLiteral("Search Finish"));
    QVERIFY(statuses.contains(QStringLiteral("Search Finish - Devices Found 3 - Waiting...")));
}

void TestScanCli::escapesControlCharactersAndSkipsUnlistedVariables() {
    QTemporaryDir dir;
    const QString devices = dir.filePath(QStringLiteral("devices.json"));
    QVERIFY(TestFiles::write(devices, R"({"devices": [
            {"address": "0000000002", "preambles": 5, "name": "X",
             "variables": [{"code": 1, "classification": 0, "unit": 0}]},
            {"address": "0000000001", "preambles": 5, "name": "A\tB\u0001\u00e9",
             "variables": [{"code": 249, "classification": 92, "unit": 157}]}]})"));
    ScanSimProcess sim;
    QVERIFY2(sim.start({}, devices), qPrintable(sim.output()));
    Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port)});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("0x0000000001\t5\tA\\x09B\\x01é%1\tQuaternary Variable\t"
                                   "Reserved\t157\n")
                        .arg(QString(27, QLatin1Char(' '))));

    // A scan that lists no variable prints no row.
    r = runCli({"127.0.0.1", "--port", QString::number(sim.port), "--devices", "01"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
}

void TestScanCli::failedScanExitsWithOne() {
    ScanSimProcess sim;
    QVERIFY2(sim.start({"--line-end", "search"}), qPrintable(sim.output()));
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.endsWith(QLatin1String("Search Finish with Errors\n")));
}

void TestScanCli::unfinishedScanGivesUpAtTheTimeout_data() {
    QTest::addColumn<QStringList>("simArgs");
    // Both keep the scan going: every accepted search starts the retries again.
    QTest::newRow("search never finishes") << QStringList{"--search-polls", "never"};
    QTest::newRow("status in another form") << QStringList{"--status-prefix", "search status="};
}

void TestScanCli::unfinishedScanGivesUpAtTheTimeout() {
    QFETCH(QStringList, simArgs);
    ScanSimProcess sim;
    QVERIFY2(sim.start(simArgs), qPrintable(sim.output()));
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port), "--timeout", "3"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.endsWith(QLatin1String(
                 "quorvin-cli: scan: the converter at 127.0.0.1 did not finish the scan "
                 "within 3 s\n")),
             qPrintable(r.err));
}

void TestScanCli::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no address") << QStringList{};
    QTest::newRow("two addresses") << QStringList{"127.0.0.1", "127.0.0.2"};
    QTest::newRow("devices 0") << QStringList{"127.0.0.1", "--devices", "0"};
    QTest::newRow("devices 65") << QStringList{"127.0.0.1", "--devices", "65"};
    QTest::newRow("port missing") << QStringList{"127.0.0.1", "--port"};
    QTest::newRow("port not a number") << QStringList{"127.0.0.1", "--port", "ten"};
    QTest::newRow("port too large") << QStringList{"127.0.0.1", "--port", "65536"};
    QTest::newRow("unknown option") << QStringList{"127.0.0.1", "--fast"};
    QTest::newRow("timeout 0") << QStringList{"127.0.0.1", "--timeout", "0"};
    QTest::newRow("timeout not a number") << QStringList{"127.0.0.1", "--timeout", "1m"};
}

void TestScanCli::usage() {
    QFETCH(QStringList, args);
    const Run r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QLatin1String("usage: quorvin-cli scan IP")));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestScanCli)
#include "tst_ScanCli.moc"
