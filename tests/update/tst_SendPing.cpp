#include "ScriptedEcho.h"
#include "update/IcmpEchoClient.h"
#include "update/ReachabilityTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

// The reachability rule against a scripted converter and clock, the address rule of the echo
// client, and real echo requests to loopback and to a silent address in a private network
// namespace.
class TestSendPing : public QObject {
    Q_OBJECT

private slots:
    void scriptedConverter_data();
    void scriptedConverter();
    void hostIsPassedAsTyped();
    void addressRule_data();
    void addressRule();
    void invalidAddressFailsBeforeAnySocket();
    void realEchoToLoopback();
    void silentAddressInNamespace();
};

void TestSendPing::scriptedConverter_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("whenDone");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("pingRes");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("pumps");

    QTest::newRow("answers every request") << "D D"
                                           << "N" << true << 1 << 2 << 0;
    QTest::newRow("answers every other request") << "D N D"
                                                 << "N" << true << 1 << 3 << 0;
    QTest::newRow("every other, silent first") << "N D N D"
                                               << "N" << true << 1 << 4 << 0;
    // 2 ms, then 13 time-outs of 400 ms until more than 5000 ms have passed.
    QTest::newRow("answers once, then silent") << "D"
                                               << "N" << false << 2 << 14 << 0;
    QTest::newRow("never answers") << ""
                                   << "N" << false << 2 << 13 << 0;
    // Twelve time-outs (4800 ms), then a slow reply with data lands after the 5000 ms.
    QTest::newRow("reply with data as the time runs out") << "N N N N N N N N N N N N D300"
                                                          << "N" << true << 1 << 13 << 0;
    QTest::newRow("request fails at once") << "E"
                                           << "N" << false << 0 << 1 << 0;
    QTest::newRow("fails after a silent request") << "N E"
                                                  << "N" << false << 2 << 2 << 0;
    QTest::newRow("fails after a reply with data") << "D E"
                                                   << "N" << false << 1 << 2 << 0;
    // Replies that arrive while messages are pumped every 10 ms: each request waits for its
    // own report, so one reply never counts twice.
    QTest::newRow("reply during pumping") << "P30 P30"
                                          << "N" << true << 1 << 2 << 6;
    QTest::newRow("one reply during pumping, then silent") << "P30"
                                                           << "N" << false << 2 << 14 << 3;
    // An unreported request is given up after more than 400 ms: 41 pumps of 10 ms.
    QTest::newRow("one request never reported") << "- D D"
                                                << "N" << true << 1 << 3 << 41;
    QTest::newRow("nothing ever reported") << ""
                                           << "-" << false << 0 << 13 << 13 * 41;
}

void TestSendPing::scriptedConverter() {
    QFETCH(QString, script);
    QFETCH(QString, whenDone);
    EchoScript s;
    s.steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    s.whenDone = whenDone;
    ReachabilityTest test;
    s.install(test);
    test.ping_res = 7; // whatever an earlier attempt left; every attempt starts from 0

    QTEST(test.Send_Ping(QStringLiteral("192.168.2.205")), "reachable");
    QTEST(test.ping_res, "pingRes");
    QTEST(s.requests, "requests");
    QTEST(s.pumps, "pumps");
    QCOMPARE(test.lastError.isEmpty(), !script.contains(QLatin1Char('E')));
}

void TestSendPing::hostIsPassedAsTyped() {
    EchoScript s;
    ReachabilityTest test;
    s.install(test);
    s.steps = QStringList{QStringLiteral("D"), QStringLiteral("D")};
    QVERIFY(test.Send_Ping(QStringLiteral("010.001.002.003")));
    QCOMPARE(s.hosts, QStringList(2, QStringLiteral("010.001.002.003")));
}

void TestSendPing::addressRule_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("address");
    QTest::newRow("plain") << "192.168.2.205" << true << 0xC0A802CDu;
    QTest::newRow("leading zeros are decimal") << "010.001.002.003" << true << 0x0A010203u;
    QTest::newRow("limits") << "0.0.0.255" << true << 0x000000FFu;
    QTest::newRow("three parts") << "192.168.2" << false << 0u;
    QTest::newRow("five parts") << "1.2.3.4.5" << false << 0u;
    QTest::newRow("part over 255") << "1.2.3.256" << false << 0u;
    QTest::newRow("empty part") << "1..3.4" << false << 0u;
    QTest::newRow("blank") << " 1.2.3.4" << false << 0u;
    QTest::newRow("letters") << "a.b.c.d" << false << 0u;
    QTest::newRow("hexadecimal") << "$C0.0.0.1" << false << 0u;
    QTest::newRow("sign") << "+1.2.3.4" << false << 0u;
    QTest::newRow("long part") << "0001.2.3.4" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

void TestSendPing::addressRule() {
    QFETCH(QString, host);
    QFETCH(bool, valid);
    const std::optional<quint32> parsed = IcmpEchoClient::parseAddress(host);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QTEST(uint(*parsed), "address");
}

void TestSendPing::invalidAddressFailsBeforeAnySocket() {
    ReachabilityTest test;
    QVERIFY(!test.Send_Ping(QStringLiteral("192.168.2.")));
    QCOMPARE(test.ping_res, 0);
    QVERIFY(test.lastError.contains(QLatin1String("192.168.2.")));
}

void TestSendPing::realEchoToLoopback() {
    QString reason;
    if (!IcmpEchoClient::available(&reason))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket may be opened here (needs root or "
                                        "net.ipv4.ping_group_range): ") +
                         reason));
    IcmpEchoClient client;
    int bytes = -1;
    QString error;
    QVERIFY2(client.ping(
                 QStringLiteral("127.0.0.1"), [&](int b) { bytes = b; }, &error),
             qPrintable(error));
    // The reply is taken by the event loop, never inside the call: the caller's window keeps
    // working while a request waits.
    QCOMPARE(bytes, -1);
    QTRY_COMPARE(bytes, IcmpEchoClient::DefaultPayloadSize);

    ReachabilityTest test;
    QVERIFY(test.Send_Ping(QStringLiteral("127.0.0.1")));
    QCOMPARE(test.ping_res, 1);
}

void TestSendPing::silentAddressInNamespace() {
#ifndef Q_OS_LINUX
    QSKIP("network namespaces exist on Linux only");
#else
    QString reason;
    if (!IcmpEchoClient::available(&reason))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket may be opened here: ") + reason));

    // A namespace of our own with a veth pair: 10.213.7.2 is on the link but nobody has it,
    // so its address is never resolved and no reply ever comes.
    const QString ns = QStringLiteral("quorvin-ping-%1").arg(QCoreApplication::applicationPid());
    auto ip = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("ip"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    if (!ip({QStringLiteral("netns"), QStringLiteral("add"), ns}))
        QSKIP("cannot create a network namespace here (needs root and the ip tool)");
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] { ip({QStringLiteral("netns"), QStringLiteral("del"), ns}); }};

    const QStringList inNs{QStringLiteral("-n"), ns};
    QVERIFY(ip(inNs + QStringList{"link", "add", "qv0", "type", "veth", "peer", "name", "qv1"}));
    QVERIFY(ip(inNs + QStringList{"addr", "add", "10.213.7.1/24", "dev", "qv0"}));
    QVERIFY(ip(inNs + QStringList{"link", "set", "qv0", "up"}));
    QVERIFY(ip(inNs + QStringList{"link", "set", "qv1", "up"}));
    QVERIFY(ip(inNs + QStringList{"link", "set", "lo", "up"}));

    bool entered = false;
    bool reachable = true;
    int pingRes = -1;
    int ticks = 0;
    QString error;
    // Joining a network namespace affects only the calling thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const QByteArray path = QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (!entered)
            return;
        // Stands for the window: its timers keep running while the test waits.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        ReachabilityTest test;
        reachable = test.Send_Ping(QStringLiteral("10.213.7.2"));
        pingRes = test.ping_res;
        error = test.lastError;
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QVERIFY2(entered, "could not enter the network namespace");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!reachable);
    QCOMPARE(pingRes, 2);
    // About 5.2 s of waiting at 50 ms a tick; far fewer would mean a frozen window.
    QVERIFY2(ticks >= 40, qPrintable(QString::number(ticks)));
#endif
}

QTEST_GUILESS_MAIN(TestSendPing)
#include "tst_SendPing.moc"
