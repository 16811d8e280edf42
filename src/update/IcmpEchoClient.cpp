#include "update/IcmpEchoClient.h"

#include <QRandomGenerator>
#include <QStringList>

IcmpEchoClient::IcmpEchoClient(int payloadSize, int receiveTimeoutMs)
    : m_payloadSize(payloadSize), m_receiveTimeoutMs(receiveTimeoutMs),
      m_identifier(quint16(QRandomGenerator::global()->bounded(1, 0x10000))) {}

IcmpEchoClient::~IcmpEchoClient() {
    close();
}

bool IcmpEchoClient::ping(const QString& host, const ReplyHandler& onReply, QString* error) {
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
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return address;
}

QByteArray IcmpEchoClient::payload() const {
    QByteArray bytes(m_payloadSize, '\0');
    for (int i = 0; i < m_payloadSize; ++i)
        bytes[i] = char('A' + i % 26);
    return bytes;
}

void IcmpEchoClient::finish(int bytesReceived) {
    const ReplyHandler onReply = m_onReply;
    close();
    if (onReply)
        onReply(bytesReceived);
}

std::unique_ptr<EchoClient> EchoClient::create() {
    return std::make_unique<IcmpEchoClient>();
}
