#pragma once

#include <QString>
#include <functional>
#include <memory>

// Sends ICMP echo requests to an IPv4 host, one at a time. The reachability test of the update
// window talks to the network only through this interface, so tests can script the replies.
class EchoClient {
public:
    // Reports the reply to one request: the number of data bytes it carried, 0 when no reply
    // came within the receive time-out.
    using ReplyHandler = std::function<void(int bytesReceived)>;

    virtual ~EchoClient() = default;

    // Sends one echo request to host, a dotted IPv4 address such as "192.168.2.205", and
    // reports its reply (or its absence) through onReply, at most once, either within the call
    // or later from the event loop of the calling thread. A new request ends the one before
    // without a report. Returns false with a reason when the request cannot be made: the host
    // is no IPv4 address, no socket, the send failed.
    virtual bool ping(const QString& host, const ReplyHandler& onReply, QString* error) = 0;

    // The caller has waited long enough: reports the outstanding request now, with its reply
    // if one has arrived and otherwise as unanswered. Nothing happens when no request is open.
    virtual void settle() {}

    // The platform's client: 1024 data bytes per request, 400 ms receive time-out.
    static std::unique_ptr<EchoClient> create();
};
