/*
 * Steps ScanMachine tick by tick without sockets or threads, with a Harness standing in for the
 * converter and the views. The machine runs a search phase (F_FULL_ request, exact reply), a
 * status phase (F_TEST polls with a pause between them) and a record phase (one F_READnn per
 * device). Each phase allows three failed attempts before the phase text, the general failure text
 * and the failure view follow on consecutive ticks. A wait fails on its 101st tick without a
 * reply, and a datagram is only stored while a wait is active. Tests feed replies with receive()
 * and advance with step(), then check what was sent, what was shown and the machine's state.
 */
#include "hart/ScanMachine.h"
#include "texts/ULanguage.h"

#include <QtTest>

// Steps the scan machine tick by tick with a scripted converter: records what was sent and
// what was published.
class Harness {
public:
    LangTexts texts;
    QStringList sent;
    QStringList shown; // "TEXT" for statuses, "result N" and "failure" for the views
    QVector<QByteArray> resultDevices;
    int sendsBeforeFailure = -1; // sends that succeed before every later one fails (-1: all do)
    // Declared last so the fields it reports into already exist. The machine uses texts as they
    // stand when it publishes, so changes made later still show.
    ScanMachine machine;

    // Default texts are set after the machine is built; the machine reads the table only when it
    // publishes a text.
    Harness() : machine(texts, hooks()) { texts.Set_Default_Texts(); }

    ScanMachine::Hooks hooks() {
        ScanMachine::Hooks h;
        h.send = [this](const QString& address, const QByteArray& request) {
            if (address != QLatin1String("127.0.0.1"))
                return false;
            if (sendsBeforeFailure == 0)
                return false;
            if (sendsBeforeFailure > 0)
                --sendsBeforeFailure;
            sent << QString::fromLatin1(request);
            return true;
        };
        h.showStatus = [this](const QString& text) { shown << text; };
        // Keeps the whole device array the machine publishes, not just the count.
        h.showResult = [this](int n, const QVector<QByteArray>& devices) {
            shown << QStringLiteral("result %1").arg(n);
            resultDevices = devices;
        };
        h.showFailure = [this] { shown << QStringLiteral("failure"); };
        return h;
    }

    int step() const { return machine.state().Step_Scan; }
    int retries() const { return machine.state().UDP_Retried_CMD; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            machine.step();
    }
    // Fills the table's %d placeholder with number, which is how the machine's counted statuses
    // are compared.
    QString text(int index, int number) const {
        return texts[index].replace(QLatin1String("%d"), QString::number(number));
    }

    // HART_Discovery and the ticks up to the wait for the search reply.
    void start(const QString& address = QStringLiteral("127.0.0.1")) {
        // The device count argument "64" appears in the request as "F_FULL_64"; two ticks send it
        // and enter the search wait.
        machine.HART_Discovery(address, QStringLiteral("64"));
        ticks(2);
    }
    // The accepted search reply, the pause and the status query, up to its wait.
    void toStatusWait() {
        machine.receive(ScanMachine::searchStartedReply());
        // One tick takes the reply and enters the pause, PauseLength ticks run it out, and the
        // last tick sends F_TEST and enters the status wait.
        ticks(1 + ScanMachine::PauseLength + 1);
    }
    // A search that reports count devices, up to the wait for record 0.
    void toRecordWait(int count) {
        start();
        toStatusWait();
        // Status 0 means finished; two ticks take the count and send F_READ00.
        machine.receive("SEARCH STATUS=0 now " + QByteArray::number(count) + " devices");
        ticks(2);
    }
    // One record fetched: the reply to the request in flight, then the step that takes it.
    void serve(int index, const QByteArray& payload = QByteArray()) {
        machine.receive(ScanMachine::recordPrefix(index) + payload);
        ticks(1);
        // After the last record the step is StepFinish, and no extra tick is taken, so the caller
        // controls when the result is published.
        if (step() == ScanMachine::StepSendRecord)
            ticks(1);
    }
    // Lets the current wait time out: 101 ticks without a reply.
    void timeOut() { ticks(ScanMachine::ReplyTimeout + 1); }
};

class TestScanMachine : public QObject {
    Q_OBJECT
private slots:
    void fullScan();
    void waitFailsOnItsHundredFirstTick();
    void wrongSearchReplies_data();
    void wrongSearchReplies();
    void readStatus_data();
    void readStatus();
    void runningSearchPausesAndPollsAgain();
    void statusPhaseKeepsItsRetryCount();
    void wrongStatusReplyRestartsTheSearch();
    void zeroDevicesStillReadsRecordZero_data();
    void zeroDevicesStillReadsRecordZero();
    void requestsAndPrefixes_data();
    void requestsAndPrefixes();
    void recordFailuresCountTogether();
    void datagramsOutsideAWaitAreDropped();
    void deviceCountIsKeptInsideTheRecords_data();
    void deviceCountIsKeptInsideTheRecords();
    void unusableAddressOrFailedSendFails_data();
    void unusableAddressOrFailedSendFails();
};

void TestScanMachine::fullScan() {
    Harness h;
    h.toRecordWait(11);
    // The first 3 of 13 sends: search, status, record 0; then F_READ01 to F_READ10 follow.
    QCOMPARE(h.sent.mid(0, 3), (QStringList{"F_FULL_64", "F_TEST", "F_READ00"}));
    QCOMPARE(h.shown,
             (QStringList{h.texts[1624], h.text(1625, 0), h.text(1627, 11), h.text(1638, 0)}));

    // Records are stored in fixed 1000-byte slots: the 3-byte payload is zero-filled to 1000 and
    // the 1006-byte one is cut to 1000.
    const QByteArray shortPayload("\x01\x02\x03", 3);
    const QByteArray longPayload = QByteArray(1000, 'x') + "beyond";
    h.serve(0, shortPayload);
    h.serve(1, longPayload);
    for (int i = 2; i < 11; ++i)
        h.serve(i, QByteArray(1, char(i)));
    QCOMPARE(h.step(), int(ScanMachine::StepFinish));
    QCOMPARE(h.sent.at(11), QStringLiteral("F_READ09"));
    QCOMPARE(h.sent.at(12), QStringLiteral("F_READ10"));
    QCOMPARE(h.sent.size(), 13);

    // The finish publishes the text the table holds at that moment.
    h.texts.applyLanguageText(QStringLiteral("STR1640 = All read\n"));
    h.ticks(1);
    QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{"All read", "result 11"}));
    QCOMPARE(h.step(), int(ScanMachine::StepIdle));
    // FInScan is still set once the machine is idle after a finished scan.
    QVERIFY(h.machine.state().FInScan);
    QCOMPARE(h.machine.numDevices(), 11);
    // The published array always has MaxDevices slots, whatever the count was.
    QCOMPARE(h.resultDevices.size(), ScanMachine::MaxDevices);
    QCOMPARE(h.resultDevices[0], shortPayload + QByteArray(997, '\0'));
    QCOMPARE(h.resultDevices[1], QByteArray(1000, 'x'));
    QCOMPARE(h.resultDevices[10], QByteArray(1, '\x0a') + QByteArray(999, '\0'));

    // Idle: nothing more happens; a new discovery starts over on the same machine.
    h.ticks(50);
    QCOMPARE(h.sent.size(), 13);
    // Starting again resets the count and shows the start text at once, before any tick.
    h.machine.HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("07"));
    QCOMPARE(h.machine.numDevices(), 0);
    QCOMPARE(h.step(), int(ScanMachine::StepStart));
    QCOMPARE(h.shown.last(), h.texts[1624]);
    h.ticks(2);
    QCOMPARE(h.sent.last(), QStringLiteral("F_FULL_07"));
}

void TestScanMachine::waitFailsOnItsHundredFirstTick() {
    Harness h;
    h.start();
    // 100 ticks in the wait leave the counter at 100 without failing; the 101st fails the attempt
    // and returns to sending.
    h.ticks(ScanMachine::ReplyTimeout);
    QCOMPARE(h.step(), int(ScanMachine::StepWaitSearch));
    QCOMPARE(h.machine.state().Count_UDP_CMD_Timeout, 100);
    h.ticks(1);
    QCOMPARE(h.step(), int(ScanMachine::StepSendSearch));
    QCOMPARE(h.retries(), 1);

    // A reply resets the counter of the wait it arrives in.
    h.ticks(1 + 60);
    // Any datagram during a wait resets its counter, even one that is then rejected.
    h.machine.receive("noise");
    QCOMPARE(h.machine.state().Count_UDP_CMD_Timeout, 0);
    h.ticks(1); // the wrong reply: second failed attempt
    QCOMPARE(h.retries(), 2);
    h.ticks(1);
    // The third attempt times out; the machine shows the search phase text and will fail on the
    // next tick.
    h.timeOut();
    // Three attempts in all, each sending the same search request.
    QCOMPARE(h.sent, QStringList(3, QStringLiteral("F_FULL_64")));
    QCOMPARE(h.shown.last(), h.texts[1626]);
    h.ticks(1);
    QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{h.texts[1641], "failure"}));
    QCOMPARE(h.step(), int(ScanMachine::StepIdle));
}

void TestScanMachine::wrongSearchReplies_data() {
    QTest::addColumn<QByteArray>("reply");
    // The search reply must match exactly: a line end, other letter case or a shortened text each
    // count as a failed attempt.
    QTest::newRow("trailing line end") << QByteArray("FULL DEVICES SEARCH STARTED\r\n");
    QTest::newRow("letter case") << QByteArray("Full Devices Search Started");
    QTest::newRow("cut short") << QByteArray("FULL DEVICES SEARCH");
}

void TestScanMachine::wrongSearchReplies() {
    QFETCH(QByteArray, reply);
    Harness h;
    h.start();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QCOMPARE(h.step(), int(ScanMachine::StepWaitSearch));
        h.machine.receive(reply);
        h.ticks(1);
        // Each wrong reply costs one attempt; the third leaves the machine in the phase's failure
        // text.
        QCOMPARE(h.retries(), attempt);
        if (attempt < 3)
            h.ticks(1); // sends again
    }
    QCOMPARE(h.sent.size(), 3);
    // The phase's own text for one tick, then the general one and the failure view.
    QCOMPARE(h.shown.last(), h.texts[1626]);
    h.ticks(1);
    QCOMPARE(h.shown, (QStringList{h.texts[1624], h.texts[1626], h.texts[1641], "failure"}));
}

void TestScanMachine::readStatus_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::newRow("finished, 3 devices") << "SEARCH STATUS=0 now 3 devices" << 0 << 3;
    QTest::newRow("no blank after the number") << "SEARCH STATUS=0 now 3" << 0 << 0;
    QTest::newRow("running") << "SEARCH STATUS=1 now 2 found" << 1 << 2;
    QTest::newRow("two-digit status") << "SEARCH STATUS=12now 7 x" << 12 << 7;
    QTest::newRow("status not a number") << "SEARCH STATUS=ab now 4 devices" << 0 << 4;
    QTest::newRow("no now") << "SEARCH STATUS=1 5 devices" << 1 << 0;
    QTest::newRow("count not a number") << "SEARCH STATUS=0 now 3x devices" << 0 << 0;
    QTest::newRow("hex is no decimal") << "SEARCH STATUS=0 now $10 devices" << 0 << 0;
    // Only the first "now" is read, so 2 wins over 9.
    QTest::newRow("first now counts") << "SEARCH STATUS=0 now 2 now 9 " << 0 << 2;
    QTest::newRow("blanks around the count") << "SEARCH STATUS= 1now   5  devices" << 1 << 5;
    QTest::newRow("line end after the count") << "SEARCH STATUS=0 now 3\r\n" << 0 << 0;
    QTest::newRow("short reply") << "SEARCH STATUS=" << 0 << 0;
}

void TestScanMachine::readStatus() {
    QFETCH(QString, reply);
    QFETCH(int, status);
    QFETCH(int, count);
    // Parses the status number after "=" and the count after the first "now". Blanks before either
    // number are skipped, and a non-numeric status reads as 0. The count must be followed by a
    // blank: at the string end, before a line end, or with letters or "$" attached it reads as 0.
    const ScanMachine::StatusReply read = ScanMachine::readStatus(reply);
    QCOMPARE(read.status, status);
    QCOMPARE(read.count, count);
}

void TestScanMachine::runningSearchPausesAndPollsAgain() {
    Harness h;
    h.start();
    h.machine.receive(ScanMachine::searchStartedReply());
    h.ticks(1);
    // An accepted search reply enters the pause on the next tick; the pause lasts PauseLength
    // ticks before the status is sent.
    QCOMPARE(h.step(), int(ScanMachine::StepPause));
    h.ticks(ScanMachine::PauseLength - 1);
    QCOMPARE(h.step(), int(ScanMachine::StepPause));
    h.ticks(1);
    QCOMPARE(h.step(), int(ScanMachine::StepSendStatus));
    h.ticks(1);
    h.machine.receive("SEARCH STATUS=1 now 2 found");
    h.ticks(1);
    QCOMPARE(h.step(), int(ScanMachine::StepPause));
    // Status 1 shows the running text with the reported count and pauses again without a new
    // search.
    QCOMPARE(h.shown.last(), h.text(1636, 2));
    QCOMPARE(h.sent, (QStringList{"F_FULL_64", "F_TEST"}));
    // The rest of the pause, one tick to send F_TEST, then the wait.
    h.ticks(ScanMachine::PauseLength + 1);
    QCOMPARE(h.sent, (QStringList{"F_FULL_64", "F_TEST", "F_TEST"}));
    QCOMPARE(h.step(), int(ScanMachine::StepWaitStatus));
}

void TestScanMachine::statusPhaseKeepsItsRetryCount() {
    Harness h;
    h.start();
    h.toStatusWait();
    // The first status wait times out: one failure, and F_TEST is sent again.
    h.timeOut(); // first failure: asks again
    QCOMPARE(h.step(), int(ScanMachine::StepSendStatus));
    h.ticks(1);
    h.machine.receive("SEARCH STATUS=1 now 1 devices");
    h.ticks(1 + ScanMachine::PauseLength + 1);
    QCOMPARE(h.retries(), 1); // a running status does not reset the count
    h.timeOut();
    h.ticks(1);
    h.timeOut();
    // One F_TEST from the first poll, one resend after the first failure, one after the running
    // pause, and one resend after the second failure; the third failure ends the phase.
    QCOMPARE(h.sent, (QStringList{"F_FULL_64", "F_TEST", "F_TEST", "F_TEST", "F_TEST"}));
    QCOMPARE(h.shown.last(), h.texts[1637]);
    h.ticks(1);
    QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{h.texts[1641], "failure"}));
}

void TestScanMachine::wrongStatusReplyRestartsTheSearch() {
    Harness h;
    h.start();
    h.toStatusWait();
    // A status reply without "=" is rejected: it costs an attempt and the scan returns to sending
    // the search, not the status.
    h.machine.receive("SEARCH STATUS 0 now 3 devices");
    h.ticks(1);
    QCOMPARE(h.step(), int(ScanMachine::StepSendSearch));
    QCOMPARE(h.retries(), 1);
    h.ticks(1);
    QCOMPARE(h.sent.last(), QStringLiteral("F_FULL_64"));
    // The accepted search reply starts a new phase with a fresh count.
    h.machine.receive(ScanMachine::searchStartedReply());
    h.ticks(1);
    QCOMPARE(h.retries(), 0);
}

void TestScanMachine::zeroDevicesStillReadsRecordZero_data() {
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << true;
    QTest::newRow("silent") << false;
}

void TestScanMachine::zeroDevicesStillReadsRecordZero() {
    QFETCH(bool, answered);
    Harness h;
    h.toRecordWait(0);
    // Even when 0 devices are reported, record 0 is requested.
    QCOMPARE(h.sent.last(), QStringLiteral("F_READ00"));
    if (answered) {
        h.serve(0);
        h.ticks(1);
        QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{h.texts[1640], "result 0"}));
    } else {
        for (int i = 0; i < 3; ++i) {
            h.timeOut();
            h.ticks(1);
        }
        // Search and status sends plus the three F_READ00 attempts.
        QCOMPARE(h.sent.size(), 2 + 3);
        QCOMPARE(h.shown.mid(h.shown.size() - 3),
                 (QStringList{h.texts[1639], h.texts[1641], "failure"}));
    }
}

void TestScanMachine::requestsAndPrefixes_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("0") << 0 << QByteArray("F_READ00") << QByteArray("DEV 0=");
    QTest::newRow("9") << 9 << QByteArray("F_READ09") << QByteArray("DEV 9=");
    // The request number is zero-padded to two digits, while the reply prefix pads with a blank
    // ("DEV 0=" against "DEV10=").
    QTest::newRow("10") << 10 << QByteArray("F_READ10") << QByteArray("DEV10=");
    QTest::newRow("99") << 99 << QByteArray("F_READ99") << QByteArray("DEV99=");
}

void TestScanMachine::requestsAndPrefixes() {
    QFETCH(int, index);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, prefix);
    QCOMPARE(ScanMachine::recordRequest(index), request);
    QCOMPARE(ScanMachine::recordPrefix(index), prefix);
}

void TestScanMachine::recordFailuresCountTogether() {
    Harness h;
    h.toRecordWait(8);
    // A record for device 0 while device 1 is expected is a failed attempt.
    h.serve(0);
    // Serving record 0 moved the machine on to device 1.
    QCOMPARE(h.machine.state().Index_Device_Read, 1);
    // A second record 0 reply, arriving while device 1 is awaited, is rejected as a failed
    // attempt.
    h.machine.receive(ScanMachine::recordPrefix(0) + "late");
    h.ticks(1);
    QCOMPARE(h.retries(), 1);
    QCOMPARE(h.step(), int(ScanMachine::StepSendRecord));
    h.ticks(1);
    QCOMPARE(h.sent.last(), QStringLiteral("F_READ01"));
    QCOMPARE(h.sent.count(QStringLiteral("F_READ01")), 2);
    // A second failure (time-out) on device 1, then the third on device 5 ends the scan.
    h.timeOut();
    h.ticks(1);
    // Records 1 to 4 succeed without resetting the count: failures add up across devices in the
    // record phase.
    for (int i = 1; i < 5; ++i)
        h.serve(i);
    QCOMPARE(h.retries(), 2);
    // A reply without "=" after the index does not match record 5's prefix, and is the third
    // failure.
    h.machine.receive("DEV 5");
    h.ticks(1);
    QCOMPARE(h.shown.last(), h.texts[1639]);
    h.ticks(1);
    QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{h.texts[1641], "failure"}));
}

void TestScanMachine::datagramsOutsideAWaitAreDropped() {
    Harness h;
    h.machine.receive(ScanMachine::searchStartedReply()); // idle
    // While idle, a datagram is dropped: no reply flag and no stored text.
    QVERIFY(!h.machine.state().Res_UDP_CMD);
    QVERIFY(h.machine.state().UDP_str.isEmpty());

    h.start();
    h.toStatusWait();
    h.machine.receive("SEARCH STATUS=1 now 1 devices");
    h.ticks(1 + 20);
    QCOMPARE(h.step(), int(ScanMachine::StepPause));
    // A finished status arriving during the pause is not taken ...
    h.machine.receive("SEARCH STATUS=0 now 4 devices");
    // The stored text is still the running status taken before the pause, so the finished one was
    // dropped.
    QCOMPARE(h.machine.state().UDP_str, QStringLiteral("SEARCH STATUS=1 now 1 devices"));
    // ... so the wait after the pause still waits for its own reply.
    h.ticks(ScanMachine::PauseLength - 20 + 1 + 1);
    QCOMPARE(h.step(), int(ScanMachine::StepWaitStatus));
    QCOMPARE(h.machine.state().Count_UDP_CMD_Timeout, 1);
    QCOMPARE(h.machine.numDevices(), 0);
}

void TestScanMachine::deviceCountIsKeptInsideTheRecords_data() {
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("records");
    // Counts above 100 are limited to 100 records, and negative counts become 0.
    QTest::newRow("150") << 150 << 100;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("-3") << -3 << 0;
}

void TestScanMachine::deviceCountIsKeptInsideTheRecords() {
    QFETCH(int, reported);
    QFETCH(int, records);
    Harness h;
    h.toRecordWait(reported);
    QCOMPARE(h.machine.numDevices(), records);
    QCOMPARE(h.shown.at(2), h.text(1627, records));
    // At least one record is read, because record 0 is always requested.
    for (int i = 0; i < qMax(records, 1); ++i)
        h.serve(i, "rec" + QByteArray::number(i));
    h.ticks(1);
    QCOMPARE(h.shown.last(), QStringLiteral("result %1").arg(records));
    // The last request sent is for the last record read, 0 when the count was 0 or less.
    QCOMPARE(h.sent.last(), QString::fromLatin1(ScanMachine::recordRequest(qMax(records, 1) - 1)));
    QCOMPARE(h.resultDevices.size(), 100);
    if (records == 100)
        QVERIFY(h.resultDevices[99].startsWith("rec99"));
}

void TestScanMachine::unusableAddressOrFailedSendFails_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("goodSends");
    QTest::addColumn<QStringList>("sent");
    // Invalid address: the send hook is never reached, so nothing is sent.
    QTest::newRow("not an address") << "192.168.2" << -1 << QStringList();
    QTest::newRow("search not sent") << "127.0.0.1" << 0 << QStringList();
    // Search and status go out, then the F_READ00 send fails and is not recorded.
    QTest::newRow("record not sent") << "127.0.0.1" << 2 << QStringList{"F_FULL_64", "F_TEST"};
}

void TestScanMachine::unusableAddressOrFailedSendFails() {
    QFETCH(QString, address);
    QFETCH(int, goodSends);
    QFETCH(QStringList, sent);
    Harness h;
    h.sendsBeforeFailure = goodSends;
    // The failing record send leaves the machine in StepFinish already within toRecordWait's
    // ticks.
    if (goodSends == 2) {
        h.toRecordWait(3);
    } else {
        h.start(address);
    }
    QCOMPARE(h.step(), int(ScanMachine::StepFinish));
    h.ticks(1);
    QCOMPARE(h.sent, sent);
    QCOMPARE(h.shown.mid(h.shown.size() - 2), (QStringList{h.texts[1641], "failure"}));
    // A failed record send stops before the record-phase status is shown.
    QVERIFY(!h.shown.contains(h.text(1638, 0)));
    QCOMPARE(h.step(), int(ScanMachine::StepIdle));
}

QTEST_APPLESS_MAIN(TestScanMachine)
#include "tst_ScanMachine.moc"
