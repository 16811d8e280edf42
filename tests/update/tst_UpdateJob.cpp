/*
 * Checks the updater job file byte for byte against golden files for every option and read-back
 * pair, both as UpdateJob builds it and as the command-line "job" command writes it. settings
 * fixes the address and paths, so built output can be compared with JobGolden::read directly. The
 * command tests run the command through CliRun in a temporary folder and compare the file it
 * leaves there. Further tests cover exit codes for bad arguments, replacing an earlier job and
 * keeping an old file that cannot be written.
 */
#include "CliRun.h"
#include "JobGolden.h"
#include "TestFiles.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The updater job file, byte for byte against golden files, written by the core and by
// "quorvin-cli job".
class TestUpdateJob : public QObject {
    Q_OBJECT

private slots:
    void goldenJobs_data();
    void goldenJobs();
    void cliJob_data() { goldenJobs_data(); }
    void cliJob();
    void cliUsage_data();
    void cliUsage();
    void newJobReplacesEarlierOne();
    void unwritableJobKeepsOldFile();

private:
    // Only option and readBack vary; the address keeps its leading zeros and the paths are fixed,
    // as the two-argument golden read expects.
    static UpdateJob::Settings settings(int option, bool readBack) {
        UpdateJob::Settings s;
        s.ipAddress = QStringLiteral("192.168.002.205");
        s.option = option;
        s.readBack = readBack;
        s.pathMaster = QStringLiteral("/opt/quorvin/MASTER");
        s.pathProject = QStringLiteral("/opt/quorvin/PROJECTS/Plant A");
        return s;
    }
    // A run that did not finish returns -1, so it can never pass as exit code 0; otherwise the
    // exit code is returned and, when asked, the error text too.
    static int runCli(const QStringList& args, QString* err = nullptr) {
        const CliRun::Result r = CliRun::run(args);
        if (!r.finished)
            return -1;
        if (err)
            *err = r.errText();
        return r.exitCode;
    }
};

void TestUpdateJob::goldenJobs_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    // One row for each option from 0 to OptionCount - 1, each with read back on and off.
    for (int option = 0; option < UpdateJob::OptionCount; ++option)
        for (bool readBack : {true, false})
            QTest::addRow("option %d, read back %d", option, int(readBack)) << option << readBack;
}

void TestUpdateJob::goldenJobs() {
    QFETCH(int, option);
    QFETCH(bool, readBack);
    const QByteArray expected = JobGolden::read(option, readBack);
    // Fails the row here when the golden read gave nothing, so the byte comparison never runs
    // against an empty expectation.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(UpdateJob::build(settings(option, readBack)), expected);
}

// Arguments are the configuration folder, then the output folder, then the address, option and
// read back as 0 or 1. The job lands in the output folder and is compared with the golden written
// for that folder path.
void TestUpdateJob::cliJob() {
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QTemporaryDir dir;
    const QString config = dir.path() + QStringLiteral("/PROJECTS/Plant A");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/bin"))); // as New leaves it
    QString err;
    QCOMPARE(runCli({QStringLiteral("job"), config, dir.path(), QStringLiteral("--ip"),
                     QStringLiteral("192.168.002.205"), QStringLiteral("--option"),
                     QString::number(option), QStringLiteral("--read-back"),
                     QString::number(int(readBack))},
                    &err),
             0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QCOMPARE(TestFiles::read(dir.path() + QStringLiteral("/Ethernet_Update.xml")),
             JobGolden::read(option, readBack, dir.path()));
}

// Exit code 0 is success, 1 means a missing configuration folder and 2 means bad arguments. With
// only --ip given, the defaults option 0 and read back 1 must give the (0, true) golden.
void TestUpdateJob::cliUsage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("configExists");
    QTest::newRow("defaults are option 0, read back 1")
        << QStringList{"--ip", "192.168.002.205"} << 0 << true;
    QTest::newRow("no configuration folder") << QStringList{"--ip", "1.2.3.4"} << 1 << false;
    QTest::newRow("no address") << QStringList{} << 2 << true;
    QTest::newRow("address without value") << QStringList{"--ip"} << 2 << true;
    QTest::newRow("three-part address") << QStringList{"--ip", "192.168.2"} << 2 << true;
    QTest::newRow("part over 255") << QStringList{"--ip", "192.168.2.256"} << 2 << true;
    QTest::newRow("option 3") << QStringList{"--ip", "1.2.3.4", "--option", "3"} << 2 << true;
    QTest::newRow("read back 2") << QStringList{"--ip", "1.2.3.4", "--read-back", "2"} << 2 << true;
    QTest::newRow("unknown flag") << QStringList{"--ip", "1.2.3.4", "--force"} << 2 << true;
}

void TestUpdateJob::cliUsage() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(bool, configExists);
    QTemporaryDir dir;
    const QString config = dir.path() + QStringLiteral("/PROJECTS/Plant A");
    if (configExists)
        QVERIFY(QDir().mkpath(config + QStringLiteral("/bin"))); // as New leaves it
    QString err;
    QCOMPARE(runCli(QStringList{QStringLiteral("job"), config, dir.path()} + options, &err),
             exitCode);
    const QByteArray job = TestFiles::read(dir.path() + QStringLiteral("/Ethernet_Update.xml"));
    // A failure must report an error and leave no job file behind.
    if (exitCode == 0) {
        QCOMPARE(job, JobGolden::read(0, true, dir.path()));
    } else {
        QVERIFY(!err.isEmpty());
        QVERIFY(job.isEmpty());
    }
}

// The second write replaces the first completely; the result equals the (2, false) golden with
// nothing left over.
void TestUpdateJob::newJobReplacesEarlierOne() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Ethernet_Update.xml");
    QVERIFY(UpdateJob::write(path, settings(0, true)));
    QVERIFY(UpdateJob::write(path, settings(2, false)));
    QCOMPARE(TestFiles::read(path), JobGolden::read(2, false));
}

// A read-only file makes write return CannotWrite with a message starting with the native path and
// ": ", and the file keeps its old bytes.
void TestUpdateJob::unwritableJobKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Ethernet_Update.xml");
    QVERIFY(TestFiles::write(path, "old job"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const FileOutcome written = UpdateJob::write(path, settings(0, true));
    QCOMPARE(written.what(), FileOutcome::CannotWrite);
    QVERIFY2(written.message().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")),
             qPrintable(written.message()));
    QCOMPARE(TestFiles::read(path), QByteArray("old job"));

    // The command line reports the same and fails.
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Plant/bin"))); // as New leaves it
    QString err;
    QCOMPARE(runCli({QStringLiteral("job"), dir.path() + QStringLiteral("/Plant"), dir.path(),
                     QStringLiteral("--ip"), QStringLiteral("1.2.3.4")},
                    &err),
             1);
    QVERIFY2(err.contains(QLatin1String("Ethernet_Update.xml")), qPrintable(err));
    QCOMPARE(TestFiles::read(path), QByteArray("old job"));
}

// No widgets are involved, so a main without a GUI is enough.
QTEST_GUILESS_MAIN(TestUpdateJob)
#include "tst_UpdateJob.moc"
