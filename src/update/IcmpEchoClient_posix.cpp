/*
 * Implements the Linux side: it opens an ICMP socket, builds and sends one echo request, then
 * waits for the reply. A QSocketNotifier on the socket calls readReplies, which filters incoming
 * packets and calls finish on a match. A single-shot timer calls settle, which reads once more and
 * then reports 0. Platform is created on the first send and reused; close() shuts only its socket.
 */
#include "update/IcmpEchoClient.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ICMP type codes: 8 for echo request, 0 for echo reply. The header is 8 bytes: type, code,
// checksum, identifier and sequence.
constexpr quint8 EchoRequest = 8;
constexpr quint8 EchoReply = 0;
constexpr int IcmpHeaderSize = 8;

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// Adds big-endian 16-bit words with end-around carry, then inverts the sum. Example: bytes 08 00
// 00 00 sum to 0x0800, and the checksum is 0xF7FF.
quint16 internetChecksum(const QByteArray& bytes) {
    quint32 sum = 0;
    const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
    qsizetype n = bytes.size();
    for (; n > 1; p += 2, n -= 2)
        sum += quint32(p[0]) << 8 | p[1];
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (n == 1)
        sum += quint32(p[0]) << 8;
    // Carries are folded back in: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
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
    // The first failure's text is captured now, because the next socket() call overwrites errno.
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

// The socket of the open request, and the notifier and timer that wait for its reply.
struct IcmpEchoClient::Platform {
    int fd = -1;
    bool datagram = false;
    quint32 target = 0;
    QSocketNotifier notifier{QSocketNotifier::Read};
    QTimer timeout;
};

void IcmpEchoClient::PlatformDeleter::operator()(Platform* platform) const {
    delete platform;
}

bool IcmpEchoClient::available(QString* reason) {
    bool datagram = false;
    const int fd = openIcmpSocket(&datagram, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IcmpEchoClient::send(quint32 address, const ReplyHandler& onReply, QString* error) {
    bool datagram = false;
    const int fd = openIcmpSocket(&datagram, error);
    if (fd < 0)
        return false;

    // The sequence is 16 bits and wraps from 65535 to 0; readReplies matches against this latest
    // value.
    const quint16 sequence = ++m_sequence;
    QByteArray packet = QByteArray(IcmpHeaderSize, '\0') + payload();
    auto* bytes = reinterpret_cast<uchar*>(packet.data());
    bytes[0] = EchoRequest;
    bytes[1] = 0;
    qToBigEndian<quint16>(m_identifier, bytes + 4);
    qToBigEndian<quint16>(sequence, bytes + 6);
    // The checksum goes in last, computed while its own field is still zero, as ICMP requires.
    qToBigEndian<quint16>(internetChecksum(packet), bytes + 2);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    if (::sendto(fd, packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        if (error)
            *error = systemError("send echo request");
        ::close(fd);
        return false;
    }

    // The notifier and timer are wired once. Their lambdas use the objects themselves as context,
    // so the connections end when Platform is deleted.
    if (!m_platform) {
        m_platform.reset(new Platform);
        QObject::connect(&m_platform->notifier, &QSocketNotifier::activated, &m_platform->notifier,
                         [this] { readReplies(); });
        m_platform->timeout.setSingleShot(true);
        m_platform->timeout.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_platform->timeout, &QTimer::timeout, &m_platform->timeout,
                         [this] { settle(); });
    }
    m_platform->fd = fd;
    m_platform->datagram = datagram;
    // The target is kept in network order so it compares directly with the reply's sin_addr.
    m_platform->target = target.sin_addr.s_addr;
    m_onReply = onReply;
    m_platform->notifier.setSocket(fd);
    m_platform->notifier.setEnabled(true);
    m_platform->timeout.start(m_receiveTimeoutMs);
    return true;
}

void IcmpEchoClient::readReplies() {
    // 65536 bytes holds the largest possible IPv4 datagram.
    QByteArray buffer(65536, '\0');
    while (m_platform && m_platform->fd >= 0) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            ::recvfrom(m_platform->fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return; // nothing more to read now (or an error: the time-out reports it)
        }
        const auto* in = reinterpret_cast<const uchar*>(buffer.constData());
        qsizetype offset = 0;
        if (!m_platform->datagram) {
            // A raw socket hands over the IP header too.
            if (received < 20)
                continue;
            // The low nibble of the first IP byte is the header length in 32-bit words: 0x45 gives
            // 20 bytes.
            offset = (in[0] & 0x0F) * 4;
        }
        if (received - offset < IcmpHeaderSize)
            continue;
        const uchar* icmp = in + offset;
        if (icmp[0] != EchoReply || icmp[1] != 0)
            continue;
        // Replies from other hosts are skipped, because a raw socket sees all echo traffic on this
        // host.
        if (from.sin_addr.s_addr != m_platform->target)
            continue;
        if (qFromBigEndian<quint16>(icmp + 6) != m_sequence)
            continue;
        // The kernel sets and filters the identifier of a datagram socket itself.
        if (!m_platform->datagram && qFromBigEndian<quint16>(icmp + 4) != m_identifier)
            continue;
        // Example: a raw packet of 1052 bytes with a 20-byte IP header reports 1052 − 20 − 8 =
        // 1024 data bytes.
        finish(int(received - offset - IcmpHeaderSize));
    }
}

void IcmpEchoClient::settle() {
    readReplies();
    // Still open after the last read means no matching reply came, so it is reported as 0.
    if (m_platform && m_platform->fd >= 0)
        finish(0);
}

void IcmpEchoClient::close() {
    if (m_platform) {
        m_platform->timeout.stop();
        m_platform->notifier.setEnabled(false);
        if (m_platform->fd >= 0)
            ::close(m_platform->fd);
        // Platform is kept after close so the next send reuses its notifier and timer.
        m_platform->fd = -1;
    }
    m_onReply = nullptr;
}
