/*
 * Holds the platform-independent parts of the ICMP echo client: address parsing, payload building
 * and reporting a finished request. ping() closes any earlier request, parses the host, then hands
 * off to the platform's send().
 */
#include "update/IcmpEchoClient.h"

#include "common/UComon.h"

#include <QRandomGenerator>

// bounded(1, 0x10000) gives an identifier from 1 to 65535, never 0.
IcmpEchoClient::IcmpEchoClient(int payloadSize, int receiveTimeoutMs)
    : m_payloadSize(payloadSize), m_receiveTimeoutMs(receiveTimeoutMs),
      m_identifier(quint16(QRandomGenerator::global()->bounded(1, 0x10000))) {}

IcmpEchoClient::~IcmpEchoClient() {
    close();
}

bool IcmpEchoClient::ping(const QString& host, const ReplyHandler& onReply, QString* error) {
    // Closing first drops any earlier request without calling its handler.
    close();
    const std::optional<quint32> address = parseAddress(host);
    if (!address) {
        if (error)
            *error = QStringLiteral("\"%1\" is no IPv4 address").arg(host);
        return false;
    }
    return send(*address, onReply, error);
}

std::optional<quint32> IcmpEchoClient::parseAddress(const QString& host) {
    return UComon::ipv4Address(host);
}

QByteArray IcmpEchoClient::payload() const {
    QByteArray bytes(m_payloadSize, '\0');
    // Byte i is 'A' + i mod 26: for 1024 bytes, the sequence runs A–Z 39 times and ends at 'J'.
    for (int i = 0; i < m_payloadSize; ++i)
        bytes[i] = char('A' + i % 26);
    return bytes;
}

void IcmpEchoClient::finish(int bytesReceived) {
    // The handler is copied before close() clears m_onReply, so it stays valid even if it calls
    // ping() again.
    const ReplyHandler onReply = m_onReply;
    close();
    if (onReply)
        onReply(bytesReceived);
}

std::unique_ptr<EchoClient> EchoClient::create() {
    return std::make_unique<IcmpEchoClient>();
}
