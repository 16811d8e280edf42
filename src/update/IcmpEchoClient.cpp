#include "update/IcmpEchoClient.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr quint8 EchoRequest = 8;
constexpr quint8 EchoReply = 0;
constexpr int IcmpHeaderSize = 8;

} // namespace

IcmpEchoClient::IcmpEchoClient(int payloadSize, int receiveTimeoutMs)
    : m_payloadSize(payloadSize), m_receiveTimeoutMs(receiveTimeoutMs),
      m_identifier(quint16(QRandomGenerator::global()->bounded(1, 0x10000))) {}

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

#ifdef Q_OS_LINUX

namespace {

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

quint16 internetChecksum(const QByteArray& bytes) {
    quint32 sum = 0;
    const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
    qsizetype n = bytes.size();
    for (; n > 1; p += 2, n -= 2)
        sum += quint32(p[0]) << 8 | p[1];
    if (n == 1)
        sum += quint32(p[0]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Opens an ICMP socket: the unprivileged datagram kind when allowed, else a raw one.
int openIcmpSocket(bool* datagram, QString* error) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        *datagram = true;
        return fd;
    }
    const QString datagramError = systemError("ICMP datagram socket");
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        *datagram = false;
        return fd;
    }
    if (error)
        *error = datagramError + QStringLiteral("; ") + systemError("raw ICMP socket");
    return -1;
}

// Closes the socket when the request is done, whichever way it ends.
struct SocketGuard {
    int fd;
    ~SocketGuard() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool IcmpEchoClient::available(QString* reason) {
    bool datagram = false;
    const int fd = openIcmpSocket(&datagram, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IcmpEchoClient::ping(const QString& host, const ReplyHandler& onReply, QString* error) {
    const std::optional<quint32> address = parseAddress(host);
    if (!address) {
        if (error)
            *error = QStringLiteral("\"%1\" is no IPv4 address").arg(host);
        return false;
    }
    bool datagram = false;
    SocketGuard socket{openIcmpSocket(&datagram, error)};
    if (socket.fd < 0)
        return false;

    const quint16 sequence = ++m_sequence;
    QByteArray packet(IcmpHeaderSize + m_payloadSize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(packet.data());
    bytes[0] = EchoRequest;
    bytes[1] = 0;
    qToBigEndian<quint16>(m_identifier, bytes + 4);
    qToBigEndian<quint16>(sequence, bytes + 6);
    for (int i = 0; i < m_payloadSize; ++i)
        bytes[IcmpHeaderSize + i] = uchar('A' + i % 26);
    qToBigEndian<quint16>(internetChecksum(packet), bytes + 2);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(*address);
    if (::sendto(socket.fd, packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        if (error)
            *error = systemError("send echo request");
        return false;
    }

    QElapsedTimer waited;
    waited.start();
    QByteArray buffer(65536, '\0');
    for (;;) {
        const qint64 left = m_receiveTimeoutMs - waited.elapsed();
        if (left <= 0)
            break;
        pollfd pfd{socket.fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            if (error)
                *error = systemError("wait for echo reply");
            return false;
        }
        if (ready == 0)
            break;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(socket.fd, buffer.data(), size_t(buffer.size()), 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            if (error)
                *error = systemError("receive echo reply");
            return false;
        }
        const auto* in = reinterpret_cast<const uchar*>(buffer.constData());
        qsizetype offset = 0;
        if (!datagram) {
            // A raw socket hands over the IP header too.
            if (received < 20)
                continue;
            offset = (in[0] & 0x0F) * 4;
        }
        if (received - offset < IcmpHeaderSize)
            continue;
        const uchar* icmp = in + offset;
        if (icmp[0] != EchoReply || icmp[1] != 0)
            continue;
        if (from.sin_addr.s_addr != target.sin_addr.s_addr)
            continue;
        if (qFromBigEndian<quint16>(icmp + 6) != sequence)
            continue;
        // The kernel sets and filters the identifier of a datagram socket itself.
        if (!datagram && qFromBigEndian<quint16>(icmp + 4) != m_identifier)
            continue;
        onReply(int(received - offset - IcmpHeaderSize));
        return true;
    }
    onReply(0);
    return true;
}

#else

bool IcmpEchoClient::available(QString* reason) {
    if (reason)
        *reason = QStringLiteral("ICMP echo is not implemented on this platform");
    return false;
}

bool IcmpEchoClient::ping(const QString& host, const ReplyHandler& onReply, QString* error) {
    Q_UNUSED(host);
    Q_UNUSED(onReply);
    if (error)
        *error = QStringLiteral("ICMP echo is not implemented on this platform");
    return false;
}

#endif

std::unique_ptr<EchoClient> EchoClient::create() {
    return std::make_unique<IcmpEchoClient>();
}
