#pragma once

#include "update/EchoClient.h"
#include "update/ReachabilityTest.h"

#include <QStringList>
#include <functional>
#include <memory>

// A converter and a clock played from a script, one step per echo request:
//   "D"     a reply with data 2 ms after the request
//   "D300"  a reply with data 300 ms after the request
//   "N"     no reply: reported without data after the 400 ms receive time-out
//   "P30"   a reply with data that arrives while messages are pumped, 30 ms after the request
//   "-"     nothing is ever reported
//   "E"     the request cannot be made
// Once the steps run out, whenDone is played for every further request. The pump advances
// the clock by 10 ms.
struct EchoScript {
    QStringList steps;
    QString whenDone = QStringLiteral("N");

    // Runs as each request is made, before it is played.
    std::function<void()> onRequest;

    qint64 now = 0;
    int requests = 0;
    int pumps = 0;
    QStringList hosts;

    qint64 dueAt = -1;
    EchoClient::ReplyHandler pending;

    void install(ReachabilityTest& test);
};

class ScriptedEchoClient : public EchoClient {
public:
    explicit ScriptedEchoClient(EchoScript* script) : m_script(script) {}

    bool ping(const QString& host, const ReplyHandler& onReply, QString* error) override {
        EchoScript& s = *m_script;
        if (s.onRequest)
            s.onRequest();
        const QString step = s.requests < s.steps.size() ? s.steps.at(s.requests) : s.whenDone;
        ++s.requests;
        s.hosts << host;
        if (step == QLatin1String("E")) {
            *error = QStringLiteral("scripted failure");
            return false;
        }
        if (step == QLatin1String("-"))
            return true;
        if (step == QLatin1String("N")) {
            s.now += 400;
            onReply(0);
        } else if (step.startsWith(QLatin1Char('P'))) {
            s.dueAt = s.now + step.mid(1).toInt();
            s.pending = onReply;
        } else {
            s.now += step.size() > 1 ? step.mid(1).toInt() : 2;
            onReply(1024);
        }
        return true;
    }

private:
    EchoScript* m_script;
};

inline void EchoScript::install(ReachabilityTest& test) {
    test.echoClient = std::make_unique<ScriptedEchoClient>(this);
    test.clock = [this] { return now; };
    test.pumpMessages = [this] {
        ++pumps;
        now += 10;
        if (pending && now >= dueAt) {
            const EchoClient::ReplyHandler reply = pending;
            pending = nullptr;
            reply(1024);
        }
    };
}
