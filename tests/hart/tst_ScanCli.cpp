/*
 * Runs the command-line scan against a simulated converter and checks what it prints and how it
 * exits. runCli prepends the "scan" subcommand and collects the exit code, stdout and stderr. Each
 * test first starts a ScanSimProcess and then points the command at its port. Result rows go to
 * stdout as tab-separated fields. Status texts go to stderr, one per line. The exit code separates
 * success (0), a failed or unfinished scan or a write failure (1), and bad arguments (2).
 */
#include "CliRun.h"
#include "ScanSimProcess.h"

#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Outcome of one command run; exitCode stays -1 when the process did not finish, so any exit-code
// comparison then fails.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Leaves the defaults in place when CliRun reports the process unfinished, so a hang shows up as
// exit code -1 with empty texts.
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
    void rowsThatCannotBeWrittenFail();
    void unfinishedScanGivesUpAtTheTimeout_data();
    void unfinishedScanGivesUpAtTheTimeout();
    void severalConvertersAtOnce();
    void usage_data();
    void usage();
};

void TestScanCli::printsTheResultRows() {
    ScanSimProcess sim;
    QVERIFY2(sim.start({}), qPrintable(sim.output()));
    // With one address the rows carry no address column; compare severalConvertersAtOnce, where
    // each row starts with its converter's IP.
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port), "--devices", "5"});
    QCOMPARE(r.exitCode, 0);
    // Names are padded with blanks to 32 characters, so the expected rows pad them the same way.
    const QString pt = QStringLiteral("PT-101").leftJustified(32);
    const QString ft = QStringLiteral("FT-310").leftJustified(32);
    QCOMPARE(r.out,
             QStringLiteral("0x26061234AB\t5\t%1\tPrimary Variable\tPressure\tbar (bars)\n"
                            "0x26061234AB\t5\t%1\tSecondary Variable\tTemperature\t"
                            "°C (degrees Celsius)\n"
                            "0x1A33004512\t10\t%2\tLoop Current\tCurrent\tmA (milliamperes)\n")
                 .arg(pt, ft));
    // Only the first, last and one middle status are checked, since the number of polling statuses
    // in between depends on the simulator.
    const QStringList statuses = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(statuses.first(), QStringLiteral("Init Scan - Waiting..."));
    QCOMPARE(statuses.last(), QStringLiteral("Search Finish"));
    QVERIFY(statuses.contains(QStringLiteral("Search Finish - Devices Found 3 - Waiting...")));
}

void TestScanCli::escapesControlCharactersAndSkipsUnlistedVariables() {
    QTemporaryDir dir;
    const QString devices = dir.filePath(QStringLiteral("devices.json"));
    // Device 2's only variable (code 1) produces no row, while device 1's name carries a tab, a
    // control character and a non-ASCII letter.
    QVERIFY(TestFiles::write(devices, R"({"devices": [
            {"address": "0000000002", "preambles": 5, "name": "X",
             "variables": [{"code": 1, "classification": 0, "unit": 0}]},
            {"address": "0000000001", "preambles": 5, "name": "A\tB\u0001\u00e9",
             "variables": [{"code": 249, "classification": 92, "unit": 157}]}]})"));
    ScanSimProcess sim;
    QVERIFY2(sim.start({}, devices), qPrintable(sim.output()));
    Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port)});
    QCOMPARE(r.exitCode, 0);
    // The padding counts the name's 5 decoded characters, so 27 blanks make 32. The escapes are
    // applied afterwards, which makes the printed field longer than 32. The unit 157 has no text
    // and is printed as its number.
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
    // The search reply with a line end is rejected on every attempt, so the scan fails: no rows,
    // exit 1, and the failure status last.
    QVERIFY2(sim.start({"--line-end", "search"}), qPrintable(sim.output()));
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.endsWith(QLatin1String("Search Finish with Errors\n")));
}

// stdout is checked as a file is: rows that cannot be written fail the scan.
void TestScanCli::rowsThatCannotBeWrittenFail() {
#ifdef Q_OS_WIN
    QSKIP("no /dev/full on Windows");
#endif
    ScanSimProcess sim;
    QVERIFY2(sim.start({}), qPrintable(sim.output()));
    CliRun::Options options;
    // Writing to /dev/full fails with "No space left on device", so the rows cannot be written.
    options.prepare = [](QProcess& process) {
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    };
    const CliRun::Result r = CliRun::run(
        {"scan", "127.0.0.1", "--port", QString::number(sim.port), "--devices", "5"}, options);
    QCOMPARE(r.exitCode, 1);
    // The scan itself finishes ("Search Finish"); the write error is reported after it and alone
    // turns the exit code into 1.
    QVERIFY2(r.errText().endsWith(
                 QLatin1String("Search Finish\nquorvin-cli: stdout: No space left on device\n")),
             qPrintable(r.errText()));
}

void TestScanCli::unfinishedScanGivesUpAtTheTimeout_data() {
    // Each row keeps the scan running past its limit, one by polling forever and one by answering
    // status in a form the scan does not accept.
    QTest::addColumn<QStringList>("simArgs");
    // Both keep the scan going: every accepted search starts the retries again.
    QTest::newRow("search never finishes") << QStringList{"--search-polls", "never"};
    QTest::newRow("status in another form") << QStringList{"--status-prefix", "search status="};
}

void TestScanCli::unfinishedScanGivesUpAtTheTimeout() {
    QFETCH(QStringList, simArgs);
    ScanSimProcess sim;
    QVERIFY2(sim.start(simArgs), qPrintable(sim.output()));
    // A 3-second limit makes the command give up; the message names the address and the limit.
    const Run r = runCli({"127.0.0.1", "--port", QString::number(sim.port), "--timeout", "3"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.endsWith(QLatin1String(
                 "quorvin-cli: scan: the converter at 127.0.0.1 did not finish the scan "
                 "within 3 s\n")),
             qPrintable(r.err));
}

// Three converters scanned at once: the first finishes last, the second fails. Each converter's
// rows come together, in the order of the addresses, and a failure does not hide the others.
void TestScanCli::severalConvertersAtOnce() {
    // The converters share one port on three addresses: each address must take that port.
    QUdpSocket first;
    QVERIFY(first.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
        QUdpSocket probe;
        // A failed bind means the address is not usable on this loopback, so the test is skipped
        // rather than failed.
        if (!probe.bind(QHostAddress(QLatin1String(address)), first.localPort())) {
            QSKIP(qPrintable(QStringLiteral("no %1 on this system's loopback (Wine): ")
                                 .arg(QLatin1String(address)) +
                             probe.errorString()));
        }
    }
    QTemporaryDir dir;
    const QString oneDevice = dir.filePath(QStringLiteral("one.json"));
    QVERIFY(TestFiles::write(oneDevice, R"({"devices": [
            {"address": "0000000009", "preambles": 7, "name": "LT-9",
             "variables": [{"code": 248, "classification": 0, "unit": 0}]}]})"));
    const QString devices = TestFiles::data(QStringLiteral("hart/scan-devices.json"));
    ScanSimProcess sim;
    // Three simulated converters: .1 needs two status polls, .2 answers the search with a line end
    // and fails, and .3 serves the one-device file.
    QVERIFY2(sim.startSeveral({"--bind", "127.0.0.1", "--devices", devices, "--search-polls", "2",
                               "--bind", "127.0.0.2", "--devices", devices, "--line-end", "search",
                               "--bind", "127.0.0.3", "--devices", oneDevice},
                              3),
             qPrintable(sim.output()));
    const Run r = runCli({"127.0.0.1", "127.0.0.2", "127.0.0.3", "--port",
                          QString::number(sim.port), "--devices", "5"});
    // One failed converter makes the whole command exit with 1 even though the others printed
    // rows.
    QCOMPARE(r.exitCode, 1);
    const QString pt = QStringLiteral("PT-101").leftJustified(32);
    const QString ft = QStringLiteral("FT-310").leftJustified(32);
    // The rows of .1 come first and those of .3 follow, with none from the failed .2, even though
    // .1 finishes last.
    QCOMPARE(r.out,
             QStringLiteral("127.0.0.1\t0x26061234AB\t5\t%1\tPrimary Variable\tPressure\t"
                            "bar (bars)\n"
                            "127.0.0.1\t0x26061234AB\t5\t%1\tSecondary Variable\tTemperature\t"
                            "°C (degrees Celsius)\n"
                            "127.0.0.1\t0x1A33004512\t10\t%2\tLoop Current\tCurrent\t"
                            "mA (milliamperes)\n"
                            "127.0.0.3\t0x0000000009\t7\t%3\tTertiary Variable\t"
                            "Device Variable Not Classified\t0\n")
                 .arg(pt, ft, QStringLiteral("LT-9").leftJustified(32)));

    // Every status line names its converter; each converter's own lines read as a lone scan's.
    QMap<QString, QStringList> statuses;
    // Each status line must read "address: text"; the part after ": " is grouped under its
    // address.
    for (const QString& status : r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = status.indexOf(QLatin1String(": "));
        QVERIFY2(colon > 0, qPrintable(status));
        statuses[status.left(colon)] << status.mid(colon + 2);
    }
    // QMap keys come out sorted, so this checks that exactly these three addresses reported and no
    // other prefix appeared.
    QCOMPARE(statuses.keys(), (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    for (const QStringList& lines : statuses)
        QCOMPARE(lines.first(), QStringLiteral("Init Scan - Waiting..."));
    QCOMPARE(statuses["127.0.0.1"].last(), QStringLiteral("Search Finish"));
    QCOMPARE(statuses["127.0.0.2"].last(), QStringLiteral("Search Finish with Errors"));
    QCOMPARE(statuses["127.0.0.3"].last(), QStringLiteral("Search Finish"));
}

void TestScanCli::usage_data() {
    QTest::addColumn<QStringList>("args");
    // Each row is rejected before any scan: a missing, repeated or malformed address, --devices
    // outside 1 to 64, a missing, non-numeric or over-range port, an unknown option, or a zero or
    // non-numeric timeout.
    QTest::newRow("no address") << QStringList{};
    QTest::newRow("address given twice") << QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.1"};
    QTest::newRow("address written twice otherwise") << QStringList{"127.0.0.1", "127.0.0.01"};
    QTest::newRow("no address among several") << QStringList{"127.0.0.1", "127.0.0"};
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
    // Usage errors exit with 2, print the usage line on stderr and print nothing on stdout.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QLatin1String("usage: quorvin-cli scan IP")));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestScanCli)
#include "tst_ScanCli.moc"
