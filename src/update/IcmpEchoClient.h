#pragma once

#include "update/EchoClient.h"

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <optional>

// The ICMP echo client of this platform. On Linux it uses an unprivileged ICMP datagram
// socket where the system allows one (net.ipv4.ping_group_range) and otherwise a raw ICMP
// socket, which needs root. A raw socket also sees other echo traffic of the host (on
// loopback even our own request), so a reply counts only when its type, identifier, sequence
// number and source address match the request. On Windows it uses the system's ICMP service
// (IcmpSendEcho2), which needs no administrator rights. A request does not block: its reply
// is picked up by the event loop of the calling thread (which must be a QThread or the main
// thread), and its absence is reported after the receive time-out or at settle().
class IcmpEchoClient : public EchoClient {
public:
    static constexpr int DefaultPayloadSize = 1024;
    static constexpr int DefaultReceiveTimeoutMs = 400;

    explicit IcmpEchoClient(int payloadSize = DefaultPayloadSize,
                            int receiveTimeoutMs = DefaultReceiveTimeoutMs);
    ~IcmpEchoClient() override;

    bool ping(const QString& host, const ReplyHandler& onReply, QString* error) override;
    void settle() override;

    // The program's one IPv4 rule (UComon::parseIPv4): "192.168.2.205" -> 0xC0A802CD,
    // "010.0.0.1" -> 0x0A000001; "1.2.3", "1.2.3.256", " 1.2.3.4", "$C0.0.0.1" -> none.
    static std::optional<quint32> parseAddress(const QString& host);

    // Whether this process may send echo requests (on Linux: open an ICMP socket of either
    // kind); a reason when it may not.
    static bool available(QString* reason = nullptr);

private:
    // Sends one echo request to address (host order) as this platform does; see ping().
    bool send(quint32 address, const ReplyHandler& onReply, QString* error);
    // Takes what has arrived; reports the open request when its reply is among it.
    void readReplies();
    // Closes the open request and reports bytesReceived for it.
    void finish(int bytesReceived);
    // Closes the open request without a report.
    void close();
    // The data bytes of a request: the letters A to Z, repeated.
    QByteArray payload() const;

    int m_payloadSize;
    int m_receiveTimeoutMs;
    quint16 m_identifier;
    quint16 m_sequence = 0;
    ReplyHandler m_onReply;

    // The open request and what waits for its reply, as this platform keeps them.
    struct Platform;
    struct PlatformDeleter {
        void operator()(Platform* platform) const;
    };
    std::unique_ptr<Platform, PlatformDeleter> m_platform;
};
