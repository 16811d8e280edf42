#include "common/Workspace.h"
#include "hart/DeviceRecord.h"
#include "hart/UHART_Scan.h"
#include "hart/UHART_Thread.h"

#include "ScanSimProcess.h"
#include "ScriptedMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// What the worker's calls brought to this (the owner's) thread.
struct Recorder {
    QStringList shown;
    // Stays -1 until showResult reports a count, so a missing result is visible.
    int numDevices = -1;
    QVector<QByteArray> devices;
    bool finished = false;
    bool failed = false;
    // Sticky flag: set once any callback runs on a thread other than the application's, and never
    // cleared.
    bool wrongThread = false;

    // Each callback first runs check(), so the tests can require that the worker hands every call
    // to the owner's thread.
    THART_Thread::Calls calls() {
        THART_Thread::Calls c;
        c.showStatus = [this](const QString& text) {
            check();
            shown << text;
        };
        c.showResult = [this](int n, const QVector<QByteArray>& d) {
            check();
            numDevices = n;
            devices = d;
            finished = true;
        };
        c.showFailure = [this] {
            check();
            // A failure also sets finished, so QTRY waits on finished end for both outcomes.
            failed = finished = true;
        };
        return c;
    }
    void check() { wrongThread |= QThread::currentThread() != qApp->thread(); }
};

// Upper bound for waits on a scan; generous because retries and pauses take real time.
constexpr int ScanTimeoutMs = 20000;

// A scan window over its own program folder, with a scan of 127.0.0.1 started on port.
struct WindowScan {
    // Members are built in declaration order: dir before ws, which takes its path, and messages
    // before window, which takes a reference to it. Reordering the fields would hand uninitialised
    // objects to these constructors.
    explicit WindowScan(quint16 port) : ws(dir.path()), window(ws, messages) {
        ws.setupFolders();
        ws.Lang_Texts.Set_Default_Texts();
        window.setConverterPort(port);
        window.show();
        const char* address[4] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            window.findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP%1").arg(i + 1))
                ->setText(QLatin1String(address[i]));
        // Clicking Start begins the scan at once; the tests then only observe the window.
        window.findChild<QPushButton*>(QStringLiteral("Btn_StartScan"))->click();
    }
    QTemporaryDir dir;
    Workspace ws;
    ScriptedMessages messages;
    TFHART_Scan window;
};

} // namespace

class TestScanIntegration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullScanOfSeveralDevices();
    void recoversFromReplyFaults_data();
    void recoversFromReplyFaults();
    void failingScans_data();
    void failingScans();
    void unusableAddressFails();
    void repliesFromOthersAreDropped_data();
    void repliesFromOthersAreDropped();
    void deletingWhileACallIsPendingDoesNotDeadlock();
    void windowScan();
    void closingTheWindowMidScan();

private:
    LangTexts m_texts;
};

void TestScanIntegration::initTestCase() {
    m_texts.Set_Default_Texts();
}

void TestScanIntegration::fullScanOfSeveralDevices() {
    ScanSimProcess sim;
    // Two status polls answer "running" before "finished", which yields the two "Devices Search
    // Started" lines with counts 0 and 1.
    QVERIFY2(sim.start({"--search-polls", "2"}), qPrintable(sim.output()));
    Recorder rec;
    // The worker is created on the heap and released only through THART_Thread::stop.
    auto* worker = new THART_Thread(m_texts, rec.calls(), sim.port);
    worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, ScanTimeoutMs);
    QVERIFY(!rec.failed);
    QVERIFY(!rec.wrongThread);
    // After the count, one status per record read, numbered from 0, then the finish text.
    QCOMPARE(rec.shown, (QStringList{"Init Scan - Waiting...",
                                     "Devices Search Started - Devices Found 0 - Waiting...",
                                     "Devices Search Started - Devices Found 1 - Waiting...",
                                     "Search Finish - Devices Found 3 - Waiting...",
                                     "Search Finish - Read Information Device 0 - Waiting...",
                                     "Search Finish - Read Information Device 1 - Waiting...",
                                     "Search Finish - Read Information Device 2 - Waiting...",
                                     "Search Finish"}));
    QCOMPARE(rec.numDevices, 3);
    QCOMPARE(worker->FNum_Devices(), 3);
    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(rec.numDevices, rec.devices);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].address, QStringLiteral("0x26061234AB"));
    QCOMPARE(rows[1].variable, QStringLiteral("Secondary Variable"));
    QCOMPARE(rows[2].device, 2);
    QCOMPARE(rows[2].preambles, QStringLiteral("10"));
    QCOMPARE(rows[2].name, QStringLiteral("FT-310").leftJustified(32));
    // The worker is bound to a local UDP port by now; repliesFromOthersAreDropped sends forged
    // replies to that port.
    QVERIFY(worker->localPort() != 0);
    // stop takes the pointer by reference and clears it, as the next check shows.
    THART_Thread::stop(worker);
    QVERIFY(!worker);
}

void TestScanIntegration::recoversFromReplyFaults_data() {
    QTest::addColumn<QStringList>("faults");
    // Each fault hits only some of the replies, so every phase stays within its retry limit and
    // the scan still returns all three devices.
    QTest::newRow("dropped replies")
        << QStringList{"--drop", "search:1", "--drop", "status:2", "--drop", "record:1"};
    QTest::newRow("line ends and wrong prefixes")
        << QStringList{"--line-end", "search:2", "--line-end", "status", "--wrong-prefix", "2"};
    // 1400 ms late; the scan still accepts it or recovers through a retry.
    QTest::newRow("late status reply") << QStringList{"--delay", "status:1400"};
}

void TestScanIntegration::recoversFromReplyFaults() {
    QFETCH(QStringList, faults);
    ScanSimProcess sim;
    QVERIFY2(sim.start(faults), qPrintable(sim.output()));
    Recorder rec;
    auto* worker = new THART_Thread(m_texts, rec.calls(), sim.port);
    worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("05"));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, ScanTimeoutMs);
    QVERIFY2(!rec.failed, qPrintable(rec.shown.join(QLatin1Char('\n'))));
    QCOMPARE(rec.numDevices, 3);
    QCOMPARE(DeviceRecord::decode(rec.numDevices, rec.devices).size(), 3);
    THART_Thread::stop(worker);
}

void TestScanIntegration::failingScans_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("phaseText");
    // The last two statuses are the phase's own error text followed by the general failure text.
    QTest::newRow("search reply with line end") << QStringList{"--line-end", "search"}
                                                << "Devices Search Finished - Error in Devices "
                                                   "Search Started";
    QTest::newRow("records lost") << QStringList{"--drop", "record:1", "--wrong-prefix", "2"}
                                  << "Devices Search Finished - Error in Read Device";
}

void TestScanIntegration::failingScans() {
    QFETCH(QStringList, faults);
    QFETCH(QString, phaseText);
    ScanSimProcess sim;
    QVERIFY2(sim.start(faults), qPrintable(sim.output()));
    Recorder rec;
    auto* worker = new THART_Thread(m_texts, rec.calls(), sim.port);
    worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, ScanTimeoutMs);
    QVERIFY(rec.failed);
    QCOMPARE(rec.shown.mid(rec.shown.size() - 2),
             (QStringList{phaseText, "Search Finish with Errors"}));
    THART_Thread::stop(worker);
}

void TestScanIntegration::unusableAddressFails() {
    Recorder rec;
    // The port is never used, because the address has a part above 255 and fails before anything
    // is sent.
    auto* worker = new THART_Thread(m_texts, rec.calls(), 9);
    worker->HART_Discovery(QStringLiteral("127.0.0.300"), QStringLiteral("64"));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, ScanTimeoutMs);
    QVERIFY(rec.failed);
    // Only the start status and the failure are shown; no search phase status appears.
    QCOMPARE(rec.shown, (QStringList{"Init Scan - Waiting...", "Search Finish with Errors"}));
    THART_Thread::stop(worker);
}

void TestScanIntegration::repliesFromOthersAreDropped_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("converterPort"); // sent from the converter's port number
    QTest::newRow("another port") << "127.0.0.1" << false;
    // Replies come from the converter's port number but on another address.
    QTest::newRow("another address") << "127.0.0.2" << true;
}

// A third party answers every status poll and record request before the converter does: the
// scan takes the converter's replies only.
void TestScanIntegration::repliesFromOthersAreDropped() {
    QFETCH(QString, address);
    QFETCH(bool, converterPort);
    ScanSimProcess sim;
    // The converter answers status and record requests 300 ms late, so the third party's replies
    // always arrive first.
    QVERIFY2(sim.start({"--delay", "status:300", "--delay", "record:300"}),
             qPrintable(sim.output()));
    QUdpSocket other;
    if (!other.bind(QHostAddress(address), converterPort ? sim.port : 0)) {
        if (address == QLatin1String("127.0.0.1"))
            QFAIL(qPrintable(other.errorString()));
        QSKIP(qPrintable(QStringLiteral("no %1 on this system's loopback (Wine): ").arg(address) +
                         other.errorString()));
    }
    // A record with a distinct name, so any forged record that got through would show up in the
    // decoded rows.
    DeviceRecord::Fields forged;
    forged.name = "FORGED";
    forged.entries = {DeviceRecord::Entry{246, 65, 7}};

    Recorder rec;
    auto* worker = new THART_Thread(m_texts, rec.calls(), sim.port);
    // Holds a reference to the worker pointer, so a QCOMPARE or QFAIL that returns early still
    // stops the worker and clears the pointer.
    struct Stop {
        THART_Thread*& worker;
        ~Stop() { THART_Thread::stop(worker); }
    } stop{worker};
    worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
    // Polls the worker state every 2 ms and forges one reply for each request the worker is
    // waiting on.
    QSet<int> answered; // the records answered, -1 for the status
    QDeadlineTimer deadline(ScanTimeoutMs);
    while (!rec.finished && !deadline.hasExpired()) {
        const ScanMachine::State s = worker->state();
        // The status wait maps to -1, a record wait to its device index, and any other step to -2,
        // which sends nothing.
        const int request = s.Step_Scan == ScanMachine::StepWaitStatus   ? -1
                            : s.Step_Scan == ScanMachine::StepWaitRecord ? s.Index_Device_Read
                                                                         : -2;
        if (request > -2 && !answered.contains(request)) {
            answered.insert(request);
            const QByteArray reply =
                request < 0 ? QByteArray("SEARCH STATUS=0 now 7 devices")
                            : ScanMachine::recordPrefix(request) + DeviceRecord::build(forged);
            QCOMPARE(other.writeDatagram(reply, QHostAddress::LocalHost, worker->localPort()),
                     qint64(reply.size()));
        }
        QTest::qWait(2);
    }
    QVERIFY(rec.finished);
    QVERIFY2(!rec.failed, qPrintable(rec.shown.join(QLatin1Char('\n'))));
    // The status and all three record requests were each answered once by the third party.
    QCOMPARE(answered, (QSet<int>{-1, 0, 1, 2}));
    QCOMPARE(rec.numDevices, 3);
    QStringList names;
    for (const DeviceRecord::Row& row : DeviceRecord::decode(rec.numDevices, rec.devices))
        names << row.name.trimmed();
    // Only the converter's names appear, and device 1 (PT-101) contributes two rows for its two
    // variables.
    QCOMPARE(names, (QStringList{"PT-101", "PT-101", "FT-310"}));
}

void TestScanIntegration::deletingWhileACallIsPendingDoesNotDeadlock() {
    ScanSimProcess sim;
    QVERIFY2(sim.start({}), qPrintable(sim.output()));
    Recorder rec;
    auto* worker = new THART_Thread(m_texts, rec.calls(), sim.port);
    worker->HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("64"));
    // Without serving events, the worker takes the search reply and then blocks on its
    // status call.
    QDeadlineTimer deadline(ScanTimeoutMs);
    // The main thread serves no events here, so the worker's status callback cannot be delivered
    // and the worker blocks inside it.
    while (worker->state().Step_Scan != ScanMachine::StepPause && !deadline.hasExpired())
        QThread::msleep(5);
    QCOMPARE(worker->state().Step_Scan, int(ScanMachine::StepPause));
    QThread::msleep(50);
    // Delay_Wait_Finish has not moved 50 ms later, which shows the worker is still blocked in the
    // call and not ticking its pause.
    QCOMPARE(worker->state().Delay_Wait_Finish, 0); // still blocked in the call
    // Must return even though the worker is blocked in a call that needs the owner's thread.
    THART_Thread::stop(worker);
    // The pending status call was served without reaching the owner.
    QCoreApplication::processEvents();
    // After stop, serving events delivers nothing further to the recorder; only the first status
    // is recorded.
    QCOMPARE(rec.shown, QStringList{"Init Scan - Waiting..."});
}

void TestScanIntegration::windowScan() {
    ScanSimProcess sim;
    QVERIFY2(sim.start({}), qPrintable(sim.output()));
    WindowScan scan(sim.port);
    TFHART_Scan& window = scan.window;
    ScriptedMessages& messages = scan.messages;
    // View 2 is shown while the scan runs; view 3 follows on success, and view 4 on failure as
    // checked further down.
    QCOMPARE(window.currentView(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(window.currentView(), 3, ScanTimeoutMs);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("L_Discovery_Result"))->text(),
             QStringLiteral("Search Finish"));
    QCOMPARE(window.resultRowCount(), 3);
    // resultCell takes (row, column): the third row's column 2 holds the FT-310 device address and
    // column 5 its variable.
    QCOMPARE(window.resultCell(3, 2), QStringLiteral("0x1A33004512"));
    QCOMPARE(window.resultCell(3, 5), QStringLiteral("Loop Current"));

    // Scan Again, then a scan that fails on an address that is no address.
    window.findChild<QPushButton*>(QStringLiteral("Btn_ScanAgain"))->click();
    QCOMPARE(window.currentView(), 1);
    // "1x" makes the address invalid, so the second scan fails without contacting the converter.
    window.findChild<QLineEdit*>(QStringLiteral("E_Discovery_IP4"))->setText(QStringLiteral("1x"));
    window.findChild<QPushButton*>(QStringLiteral("Btn_StartScan"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.currentView(), 4, ScanTimeoutMs);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("L_Discovery_Result"))->text(),
             QStringLiteral("Search Finish with Errors"));
    // The rows of the earlier scan stay; the editor cannot reach them without OK.
    QCOMPARE(window.resultRowCount(), 3);
    window.reject();
    // After reject the window reports no device count, and no message box was shown at any point.
    QCOMPARE(window.lastDeviceCount(), 0);
    QVERIFY(messages.shown.isEmpty());
}

void TestScanIntegration::closingTheWindowMidScan() {
    ScanSimProcess sim;
    // Three running polls keep the search going long enough to close the window during it.
    QVERIFY2(sim.start({"--search-polls", "3"}), qPrintable(sim.output()));
    WindowScan scan(sim.port);
    TFHART_Scan& window = scan.window;
    auto* status = window.findChild<QLabel*>(QStringLiteral("L_Discovery_Result"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QLatin1String("Devices Search Started")),
                             ScanTimeoutMs);
    // QPointer becomes null when the worker object is deleted, which is what reject waits for.
    QPointer<THART_Thread> worker = window.worker();
    window.reject(); // returns once the worker has ended
    QVERIFY(worker.isNull());
    const QString lastStatus = status->text();
    // Time for any late update to arrive; the view, the status text and the visibility must all
    // stay as they were.
    QTest::qWait(1500);
    QCOMPARE(window.currentView(), 2);
    QCOMPARE(status->text(), lastStatus);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestScanIntegration)
#include "tst_ScanIntegration.moc"
