#pragma once

#include "update/EchoClient.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// The update window's test that the converter answers ICMP echo requests before the updater
// is started. The echo client, the clock and the message pump are replaceable so that tests
// can script replies and time.
class ReachabilityTest {
public:
    static constexpr int ReplyWaitMs = 400;
    static constexpr int OverallLimitMs = 5000;
    static constexpr int PumpStepMs = 10;
    static constexpr int SuccessesNeeded = 2;

    // Uses the platform's echo client, a monotonic clock and a pump that lets the user
    // interface process its pending messages and then sleeps 10 ms.
    ReachabilityTest();

    // Result of the last echo request: 0 = no reply reported yet, 1 = a reply with data,
    // 2 = a reply without data (nothing came in time).
    int ping_res = 0;

    std::unique_ptr<EchoClient> echoClient;
    // Milliseconds on a monotonic clock.
    std::function<qint64()> clock;
    // Processes pending messages once and lets about 10 ms pass.
    std::function<void()> pumpMessages;

    // Whether host answers: echo requests until two replies with data, or until more than
    // 5000 ms have passed; true when the last reported reply carried data. Each request is
    // waited for, with messages pumped, until it is reported or more than 400 ms have passed
    // (then the client is asked to settle it). A request that cannot be made ends the attempt
    // with false and leaves ping_res as it was; its reason is kept in lastError.
    bool Send_Ping(const QString& host);

    // The echo client's report: 1 when the reply carried data, else 2.
    void PingReply(int bytesReceived);

    QString lastError;

private:
    quint64 m_request = 0;
    bool m_reported = false;
};
