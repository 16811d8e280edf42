/*
 * Drives the configurator's main window and its update window end to end under QTest, and calls
 * ProgramRun::Start_Program on its own. One case checks that the update window's title follows a
 * change of language. step5 copies a fixture configuration into a temporary program folder, builds
 * its banks and fills in the update window from a zero-delay timer while that window runs modally.
 * It then checks the job file, the bank sizes, and how the shell script written as Ethernet_Update
 * was run, or that it was left running past the wait limit. startProgram checks started, ended and
 * pid for each data row.
 */
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "app/UQuorvinFirmWare.h"
#include "common/Workspace.h"
#include "update/IcmpEchoClient.h"
#include "update/ProgramRun.h"
#include "update/UBoot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include <csignal>
#endif

// Step 5 of the main window end to end: the banks of a fixture configuration are built, the
// update window tests 127.0.0.1 with real echo requests, writes the job and runs a test
// updater from the program folder. Start_Program on its own runs the stand-in updater, on
// every platform.
class TestUpdateStep : public QObject {
    Q_OBJECT

private slots:
    void changeOfLanguageRetextsUpdateWindow();
    void step5_data();
    void step5();
    void startProgram_data();
    void startProgram();
};

#ifndef Q_OS_WIN
namespace {

// Records that it ran, in which folder, with how many arguments, and the job it found.
const char* const RecordingUpdater = "#!/bin/sh\n"
                                     "here=$(dirname \"$0\")\n"
                                     "cp \"$here/Ethernet_Update.xml\" \"$here/job-seen.xml\"\n"
                                     "{ echo ran; pwd -P; echo \"$#\"; } > \"$here/run.tmp\"\n"
                                     "mv \"$here/run.tmp\" \"$here/updater-run.txt\"\n";

// Outlives any short wait: notes its process id and sleeps.
const char* const LingeringUpdater = "#!/bin/sh\n"
                                     "echo $$ > \"$(dirname \"$0\")/updater.pid\"\n"
                                     "exec sleep 120\n";

// Reads /proc/<pid>/stat, where the state letter follows the command name's closing parenthesis
// and one space. Searching from the last ')' keeps a command name that holds ')' from shifting the
// parse. Example: "1234 (sleep) S ..." puts close at 11, so line.at(13) is 'S' and the result is
// true. An unopenable file (process gone, or no /proc) and the zombie state 'Z' both give false.
bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The close + 2 < size check keeps a cut-off line from being read past its end.
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

} // namespace
#endif

// The update window exists before the text is replaced, so the second comparison shows that
// Change_Language re-texts windows that are already built.
void TestUpdateStep::changeOfLanguageRetextsUpdateWindow() {
    QTemporaryDir dir;
    Workspace ws(dir.path());
    ScriptedMessages messages;
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    QVERIFY(main.bootWindow());
    QCOMPARE(main.bootWindow()->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    ws.Lang_Texts.applyLanguageText(QStringLiteral("STR1502 = Aggiorna\r\n"));
    main.Change_Language();
    QCOMPARE(main.bootWindow()->windowTitle(), QStringLiteral("Aggiorna"));
}

// One row's script records its run and exits at once; the other's sleeps 120 s, far past the wait
// limit that step5 lowers for it.
void TestUpdateStep::step5_data() {
    QTest::addColumn<bool>("lingers");
    QTest::newRow("updater ends") << false;
    QTest::newRow("updater outlives the wait limit") << true;
}

void TestUpdateStep::step5() {
#ifdef Q_OS_WIN
    QSKIP("the test updaters are shell scripts and are watched through /proc; on Windows "
          "startProgram runs the stand-in updater instead");
#else
    QFETCH(bool, lingers);
    QString reason;
    if (!IcmpEchoClient::available(&reason))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket may be opened here (needs root or "
                                        "net.ipv4.ping_group_range): ") +
                         reason));

    // The temporary folder is the program folder: configurations go under PROJECTS/<name>, while
    // the updater and its job file sit at its top.
    QTemporaryDir dir;
    const QString program = dir.path();
    const QString config = program + QStringLiteral("/PROJECTS/Plant");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/bin")));
    for (const char* name : {"ParGen.xml", "HART_Variables.xml"})
        QVERIFY(QFile::copy(TestFiles::data(QStringLiteral("update/Plant/") + QLatin1String(name)),
                            config + QLatin1Char('/') + QLatin1String(name)));
    const QString updater = program + QStringLiteral("/Ethernet_Update");
    QVERIFY(TestFiles::write(updater, lingers ? LingeringUpdater : RecordingUpdater));
    // Owner read, write and execute let the script be started directly; its #!/bin/sh line chooses
    // the shell.
    QVERIFY(QFile::setPermissions(updater, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));

    Workspace ws(program);
    ScriptedMessages messages;
    TFQuorvinFirmWare main(ws, messages);
    main.createWindows();
    ws.activateConfiguration(QStringLiteral("Plant"));
    main.Set_Files();
    // 300 ms ends the wait well before the script's 120 s sleep, so the check further down can
    // show the process was not stopped when waiting gave up.
    if (lingers)
        main.updaterWaitLimitMs = 300;

    qint64 lingeringPid = 0;
    // Kills the lingering script on every way out, including a failed QVERIFY that returns early.
    // pid is held by reference because it is only known once the timer lambda has read
    // updater.pid. When no number was read, toLongLong gives 0 and nothing is killed.
    struct Reaper {
        qint64& pid;
        ~Reaper() {
            if (pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        }
    } reaper{lingeringPid};

    bool clicked = false;
    bool stillOpen = false;
    bool ranBeforeReturn = false;
    // The click on Btn_CreateBin does not return while the update window runs modally, so this
    // zero-delay timer fires inside that loop. If another window is modal instead, it does
    // nothing, and clicked stays false.
    QTimer::singleShot(0, this, [&] {
        TFBoot* boot = main.bootWindow();
        if (QApplication::activeModalWidget() != boot)
            return;
        const QStringList address{"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            boot->findChild<QLineEdit*>(QStringLiteral("E_IP%1").arg(i + 1))->setText(address[i]);
        // Index 2 is expected back as ws.Last_Update_Option after the update.
        boot->findChild<QComboBox*>(QStringLiteral("CB_Update_Options"))->setCurrentIndex(2);
        QTest::mouseClick(boot->findChild<QPushButton*>(QStringLiteral("Btn_Update")),
                          Qt::LeftButton);
        clicked = true;
        // Both are read after the Update click returns but before reject(). stillOpen shows the
        // update left the window open. The script creates updater-run.txt only through mv, so its
        // existence means the run had finished before the click returned.
        stillOpen = boot->isVisible();
        ranBeforeReturn = QFile::exists(program + QStringLiteral("/updater-run.txt"));
        const QByteArray pid = TestFiles::read(program + QStringLiteral("/updater.pid"));
        lingeringPid = pid.trimmed().toLongLong();
        // Rejecting ends the modal loop, which lets the Btn_CreateBin click return.
        boot->reject();
    });
    // Never hang: close whatever modal window is still open after a minute.
    QTimer guard;
    guard.setSingleShot(true);
    // After 60 s, closes whatever modal window is open, so a window that never reaches the lambda
    // cannot hang the test.
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(60000);

    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")),
                      Qt::LeftButton);

    QVERIFY2(clicked, "the update window did not open");
    QVERIFY(stillOpen);
    // ScriptedMessages collects each message shown; an empty list means the whole step ran without
    // one.
    QCOMPARE(messages.shown, QStringList());
    QCOMPARE(ws.IP_Address_Device, QStringLiteral("127.0.0.1"));
    QCOMPARE(ws.Last_Update_Option, 2);
    QCOMPARE(TestFiles::read(config + QStringLiteral("/bin/bank1.bin")).size(), 2048);
    // 36 + 76 + 2 gives 114 bytes, the same size the updater tool is expected to report for
    // bank2.bin below.
    QCOMPARE(TestFiles::read(config + QStringLiteral("/bin/bank2.bin")).size(), 36 + 76 + 2);
    const QString job = program + QStringLiteral("/Ethernet_Update.xml");
    QVERIFY(QFile::exists(job));

    // The lingering script writes only its pid, so there is no run record to check. running()
    // shows the process outlived the wait, and Reaper kills it afterwards.
    if (lingers) {
        QVERIFY2(lingeringPid > 0, "the updater did not start");
        QVERIFY2(running(lingeringPid), "the updater was stopped when the wait ended");
        return;
    }
    // The updater ended before the update button returned: the configurator waited for it.
    QVERIFY(ranBeforeReturn);
    const QStringList record =
        QString::fromUtf8(TestFiles::read(program + QStringLiteral("/updater-run.txt")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The script writes "ran", its physical folder (pwd -P, hence canonicalPath on this side) and
    // its argument count. The updater therefore ran in the test's current folder with no
    // arguments.
    QCOMPARE(record, (QStringList{QStringLiteral("ran"), QDir::current().canonicalPath(),
                                  QStringLiteral("0")}));
    // The script copies the job as soon as it starts, so equal bytes show the job was complete
    // before the updater was launched.
    QCOMPARE(TestFiles::read(program + QStringLiteral("/job-seen.xml")), TestFiles::read(job));

    // The stand-in updater finds the job's banks whole.
    QProcess standIn;
    // Runs the updater tool built in QUORVIN_BIN_DIR on the written job. It prints each bank with
    // its size and load address and exits with 0 only when the job checks out.
    standIn.start(QStringLiteral(QUORVIN_BIN_DIR "/Ethernet_Update"), {job});
    QVERIFY(standIn.waitForFinished(30000));
    const QString out = QString::fromUtf8(standIn.readAllStandardOutput());
    QVERIFY2(standIn.exitCode() == 0,
             qPrintable(out + QString::fromUtf8(standIn.readAllStandardError())));
    QVERIFY2(out.contains(QLatin1String("bank1.bin (2048 bytes) at 0x7000")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("bank2.bin (114 bytes) at 0x80000")), qPrintable(out));
#endif
}

// Each row gives the program, whether it runs hidden, the wait limit in ms, and the expected
// started and ended flags. "program missing" asks for the updater in the test data folder, which
// Start_Program is expected not to start.
void TestUpdateStep::startProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("waitLimitMs");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("ended");

    // The stand-in fails at once on a job file that is not there, so it ends within the wait.
    const QString standIn = ProgramRun::updaterProgram(QStringLiteral(QUORVIN_BIN_DIR));
    QTest::newRow("shown, ends") << standIn << false << 60000 << true << true;
    QTest::newRow("hidden, ends") << standIn << true << 60000 << true << true;
    // With no time left to wait, the program still starts, but ended stays false.
    QTest::newRow("no time left to wait") << standIn << false << 0 << true << false;
    QTest::newRow("program missing")
        << ProgramRun::updaterProgram(QStringLiteral(QUORVIN_TEST_DATA)) << false << 60000 << false
        << false;
}

// The job sits in a folder that does not exist. It is passed with native separators and in quotes
// as one argument, so the updater fails at once. A pid above 0 is expected exactly when the
// program started.
void TestUpdateStep::startProgram() {
    QFETCH(QString, program);
    QFETCH(bool, hidden);
    QFETCH(int, waitLimitMs);
    QFETCH(bool, started);
#ifdef Q_OS_WIN
    if (!started)
        QSKIP("the shell shows a message box of its own for a program it cannot start");
#endif
    QTemporaryDir dir;
    const QString job =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/Ethernet_Update.xml")));
    const ProgramRun::Outcome outcome = ProgramRun::Start_Program(
        program, QLatin1Char('"') + job + QLatin1Char('"'), hidden, waitLimitMs);
    QCOMPARE(outcome.started, started);
    QTEST(outcome.ended, "ended");
    QCOMPARE(outcome.pid > 0, started);
}

QTEST_MAIN(TestUpdateStep)
#include "tst_UpdateStep.moc"
