#include "update/ReachabilityTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

ReachabilityTest::ReachabilityTest() : echoClient(EchoClient::create()) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock = [timer] { return timer->elapsed(); };
    pumpMessages = [] {
        QCoreApplication::processEvents();
        QThread::msleep(PumpStepMs);
    };
}

void ReachabilityTest::PingReply(int bytesReceived) {
    ping_res = bytesReceived > 0 ? 1 : 2;
}

bool ReachabilityTest::Send_Ping(const QString& host) {
    ping_res = 0;
    lastError.clear();
    const qint64 start = clock();
    int successes = 0;
    for (;;) {
        const qint64 t0 = clock();
        QString error;
        const bool sent = echoClient && echoClient->ping(
                                            host, [this](int bytes) { PingReply(bytes); }, &error);
        if (!sent) {
            lastError = echoClient ? error : QStringLiteral("no echo client");
            return false;
        }
        while (ping_res == 0 && clock() - t0 <= ReplyWaitMs)
            pumpMessages();
        if (ping_res == 1 && ++successes >= SuccessesNeeded)
            break;
        if (clock() - start > OverallLimitMs)
            break;
    }
    return ping_res == 1;
}
