/*
 * Sends echo requests one at a time through the echo client. For each one it pumps messages until
 * the report arrives or the reply wait passes, and then asks the client to settle it. Each request
 * gets a new number, and the callback ignores reports that carry an older one.
 */
#include "update/ReachabilityTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

ReachabilityTest::ReachabilityTest() : echoClient(EchoClient::create()) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // The timer is shared, so every copy of clock keeps it alive.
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
        // Only the report of this request ends its wait: a reply that comes in later from an
        // earlier request, or the value ping_res kept, does not count for it.
        const quint64 request = ++m_request;
        m_reported = false;
        QString error;
        const bool sent = echoClient && echoClient->ping(
                                            host,
                                            [this, request](int bytes) {
                                                // A late report from an earlier request is dropped
                                                // here, so it neither sets m_reported nor changes
                                                // ping_res.
                                                if (request != m_request)
                                                    return;
                                                m_reported = true;
                                                PingReply(bytes);
                                            },
                                            &error);
        if (!sent) {
            lastError = echoClient ? error : QStringLiteral("no echo client");
            return false;
        }
        while (!m_reported && clock() - t0 <= ReplyWaitMs)
            pumpMessages();
        if (!m_reported)
            echoClient->settle();
        // Successes need not be consecutive: data, no data, data ends the loop after the third
        // request.
        if (ping_res == 1 && ++successes >= SuccessesNeeded)
            break;
        // Checked only after a request, so the whole attempt can run past 5000 ms by up to one
        // reply wait.
        if (clock() - start > OverallLimitMs)
            break;
    }
    return ping_res == 1;
}
