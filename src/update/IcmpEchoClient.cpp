#include "update/IcmpEchoClient.h"

#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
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

IcmpEchoClient::~IcmpEchoClient() {
    close();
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
    close();
    const std::optional<quint32> address = parseAddress(host);
    if (!address) {
        if (error)
            *error = QStringLiteral("\"%1\" is no IPv4 address").arg(host);
        return false;
    }
    bool datagram = false;
    const int fd = openIcmpSocket(&datagram, error);
    if (fd < 0)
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
    if (::sendto(fd, packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        if (error)
            *error = systemError("send echo request");
        ::close(fd);
        return false;
    }

    m_fd = fd;
    m_datagram = datagram;
    m_target = target.sin_addr.s_addr;
    m_onReply = onReply;
    if (!m_notifier) {
        m_notifier = std::make_unique<QSocketNotifier>(QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { readReplies(); });
        m_timeout = std::make_unique<QTimer>();
        m_timeout->setSingleShot(true);
        m_timeout->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timeout.get(), &QTimer::timeout, m_timeout.get(), [this] { settle(); });
    }
    m_notifier->setSocket(m_fd);
    m_notifier->setEnabled(true);
    m_timeout->start(m_receiveTimeoutMs);
    return true;
}

void IcmpEchoClient::readReplies() {
    QByteArray buffer(65536, '\0');
    while (m_fd >= 0) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return; // nothing more to read now (or an error: the time-out reports it)
        }
        const auto* in = reinterpret_cast<const uchar*>(buffer.constData());
        qsizetype offset = 0;
        if (!m_datagram) {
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
        if (from.sin_addr.s_addr != m_target)
            continue;
        if (qFromBigEndian<quint16>(icmp + 6) != m_sequence)
            continue;
        // The kernel sets and filters the identifier of a datagram socket itself.
        if (!m_datagram && qFromBigEndian<quint16>(icmp + 4) != m_identifier)
            continue;
        finish(int(received - offset - IcmpHeaderSize));
    }
}

void IcmpEchoClient::settle() {
    readReplies();
    if (m_fd >= 0)
        finish(0);
}

void IcmpEchoClient::finish(int bytesReceived) {
    const ReplyHandler onReply = m_onReply;
    close();
    if (onReply)
        onReply(bytesReceived);
}

void IcmpEchoClient::close() {
    if (m_timeout)
        m_timeout->stop();
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_onReply = nullptr;
}

#else

void IcmpEchoClient::settle() {}
void IcmpEchoClient::close() {}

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
