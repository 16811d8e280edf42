/*
 * Runs the built Ethernet_Update program as a separate process on job files and images written
 * into temporary folders, and checks its exit code and what it prints. Each row of checksJob
 * writes a parameter block as bank1.bin and a HART bank as bank2.bin under Plant/bin, optional
 * master files under MASTER, and a job naming those folders and the option. It then passes the job
 * path as the only argument. readsJobBesideItself instead copies the program into the folder and
 * runs it without arguments, first on malformed XML and then on a valid job.
 */
#include "TestFiles.h"
#include "update/ProgramRun.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The stand-in updater Ethernet_Update: it checks the job's images and says what it would
// load where, exit 0, or names what is wrong, exit 1.
class TestEthernetUpdate : public QObject {
    Q_OBJECT

private slots:
    void checksJob_data();
    void checksJob();
    void readsJobBesideItself();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        Run r;
        // A run that outlasts 30 seconds or crashes keeps exitCode at -1, which no row expects,
        // while its output is still collected for the failure message.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
            r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A parameter block with some content and its checksum at 2044.
    static QByteArray parameterBlock() {
        // The first 100 bytes hold 0x80 to 0xE3 and the rest stay zero, so bytes 0 to 2043 sum to
        // 100 × 128 + 4950 = 17750, stored little-endian in the last four bytes.
        QByteArray bytes(2048, '\0');
        for (int i = 0; i < 100; ++i)
            bytes[i] = char(0x80 + i);
        quint32 sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += quint8(bytes.at(i));
        qToLittleEndian<quint32>(sum, bytes.data() + 2044);
        return bytes;
    }

    // A HART bank of records whose parameter bytes have the given lengths.
    static QByteArray hartBank(const QList<quint32>& paramLengths) {
        // Builds a 36-byte header whose first four bytes hold the record count, then one 76-byte
        // record per entry with its length at offset 64, then all parameter bytes in order; for
        // {2, 1} that is 36 + 152 + 3 = 191 bytes, the size the configuration row expects.
        QByteArray bytes(36 + 76 * paramLengths.size(), '\0');
        qToLittleEndian<quint32>(quint32(paramLengths.size()), bytes.data());
        for (int k = 0; k < paramLengths.size(); ++k)
            qToLittleEndian<quint32>(paramLengths.at(k), bytes.data() + 36 + 76 * k + 64);
        for (quint32 length : paramLengths)
            bytes.append(QByteArray(int(length), '\x5A'));
        return bytes;
    }

    static void writeJob(const QString& folder, int option) {
        UpdateJob::Settings s;
        s.ipAddress = QStringLiteral("127.0.0.1");
        s.option = option;
        s.pathMaster = folder + QStringLiteral("/MASTER");
        s.pathProject = folder + QStringLiteral("/Plant");
        // A failed write marks the test failed but returns only from writeJob, so the caller still
        // goes on to run the program.
        QVERIFY(UpdateJob::write(folder + QStringLiteral("/Ethernet_Update.xml"), s));
    }
};

void TestEthernetUpdate::checksJob_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("masterFiles");
    QTest::addColumn<QByteArray>("bank1");
    QTest::addColumn<QByteArray>("bank2");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    const QByteArray block = parameterBlock();
    const QByteArray bank = hartBank({2, 1});
    QByteArray badSum = block;
    // Adding one to the low byte of the stored sum makes the stored and computed sums differ.
    badSum[2044] = char(badSum.at(2044) + 1);
    QByteArray tooMany = bank;
    // Only the record count is overwritten, to 4294967295, so the bank stays 191 bytes but claims
    // far more records than it can hold.
    qToLittleEndian<quint32>(0xFFFFFFFFu, tooMany.data());

    QTest::newRow("configuration")
        << 2 << false << block << bank << 0 << "bank2.bin (191 bytes) at 0x80000";
    QTest::newRow("everything") << 0 << true << block << bank << 0
                                << "web_files_hart.bin (3 bytes) at 0xc0000";
    // An empty bank is its header alone, 36 bytes, and is still accepted with exit 0.
    QTest::newRow("no enabled variable")
        << 2 << false << block << hartBank({}) << 0 << "bank2.bin (36 bytes) at 0x80000";
    QTest::newRow("firmware missing")
        << 1 << false << block << bank << 1 << "Sim40518.sim: missing";
    QTest::newRow("checksum wrong") << 2 << false << badSum << bank << 1 << "checksum";
    QTest::newRow("parameter block short")
        << 2 << false << block.left(2047) << bank << 1 << "2047 bytes instead of 2048";
    QTest::newRow("HART bank one byte long")
        << 2 << false << block << bank + QByteArray(1, '\0') << 1
        << "192 bytes where its header and records give 191";
    QTest::newRow("HART bank counts too many records")
        << 2 << false << block << tooMany << 1 << "cannot hold the 4294967295 records";
    QTest::newRow("HART bank shorter than its header")
        << 2 << false << block << bank.left(20) << 1 << "shorter than its 36-byte header";
}

void TestEthernetUpdate::checksJob() {
    QFETCH(int, option);
    QFETCH(bool, masterFiles);
    QFETCH(QByteArray, bank1);
    QFETCH(QByteArray, bank2);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // These paths match pathProject and pathMaster as set by writeJob.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/Plant/bin/bank1.bin"), bank1));
    QVERIFY(TestFiles::write(folder + QStringLiteral("/Plant/bin/bank2.bin"), bank2));
    if (masterFiles) {
        QVERIFY(TestFiles::write(folder + QStringLiteral("/MASTER/Sim40518.sim"), "firmware"));
        QVERIFY(TestFiles::write(folder + QStringLiteral("/MASTER/web_files_hart.bin"), "web"));
    }
    writeJob(folder, option);

    const Run r = run(QStringLiteral(QUORVIN_BIN_DIR "/Ethernet_Update"),
                      {folder + QStringLiteral("/Ethernet_Update.xml")});
    QTEST(r.exitCode, "exitCode");
    // The expected text may come on either stream, so both are searched, and the joined output is
    // printed on failure.
    QVERIFY2((r.out + r.err).contains(says), qPrintable(r.out + r.err));
}

void TestEthernetUpdate::readsJobBesideItself() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString program = ProgramRun::updaterProgram(folder);
    // updaterProgram gives the program's path within a folder, so the built updater is copied next
    // to where the job file is written.
    QVERIFY(QFile::copy(ProgramRun::updaterProgram(QStringLiteral(QUORVIN_BIN_DIR)), program));

    // A job file that is not well-formed XML is refused with the parser's position.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/Ethernet_Update.xml"), "<Ethernet_Update>"));
    // No argument is given, so the program must find Ethernet_Update.xml in its own folder; the
    // unclosed root element makes it exit with 1.
    Run r = run(program, {});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("line")), qPrintable(r.err));

    QVERIFY(TestFiles::write(folder + QStringLiteral("/Plant/bin/bank1.bin"), parameterBlock()));
    // {4} gives a 116-byte bank with one record, and writeJob then replaces the malformed job with
    // a valid one for option 2.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/Plant/bin/bank2.bin"), hartBank({4})));
    writeJob(folder, 2);
    r = run(program, {});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QLatin1String("bank1.bin (2048 bytes) at 0x7000 into 127.0.0.1:2008")),
             qPrintable(r.out));
}

// Only a core application is created, since these tests start processes and open no windows.
QTEST_GUILESS_MAIN(TestEthernetUpdate)
#include "tst_EthernetUpdate.moc"
