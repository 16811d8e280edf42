/*
 * The POSIX side of the endpoint: open binds a UDP socket to a port the system chooses and starts
 * a thread that polls the socket together with the read end of a non-blocking pipe. close writes
 * one byte into the pipe to wake and end that thread, joins it and closes all three descriptors.
 * Datagrams read by the thread go to deliver.
 */
#include "hart/UdpEndpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int MaxDatagram = 65536;

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

bool UdpEndpoint::open() {
    if (m_socket >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = systemError("socket");
        return false;
    }
    m_socket = fd;
    int wake[2] = {-1, -1};
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    socklen_t length = sizeof(local);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = systemError("bind");
        close();
        return false;
    }
    m_wake[0] = wake[0];
    m_wake[1] = wake[1];
    m_localPort = ntohs(local.sin_port);
    // Started last, once m_socket and m_wake hold their descriptors, because the loop reads them
    // as it begins.
    m_thread = std::thread([this] { receiveLoop(); });
    return true;
}

void UdpEndpoint::close() {
    if (m_thread.joinable()) {
        const char wake = 1;
        // The byte only has to make the read end readable; the write's result does not matter.
        [[maybe_unused]] const ssize_t n = ::write(int(m_wake[1]), &wake, 1);
        m_thread.join();
    }
    // Each descriptor goes back to -1, so a second close() closes nothing twice and open() can
    // start again.
    for (qintptr* fd : {&m_socket, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(int(*fd));
        *fd = -1;
    }
    m_localPort = 0;
}

bool UdpEndpoint::sendTo(quint32 host, quint16 port, const QByteArray& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(host);
    to.sin_port = htons(port);
    const ssize_t sent = ::sendto(int(m_socket), datagram.constData(), size_t(datagram.size()), 0,
                                  reinterpret_cast<sockaddr*>(&to), sizeof(to));
    return sent == datagram.size();
}

void UdpEndpoint::receiveLoop() {
    QByteArray buffer(MaxDatagram, '\0');
    const int fd = int(m_socket);
    pollfd fds[2] = {{fd, POLLIN, 0}, {int(m_wake[0]), POLLIN, 0}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        // No timeout: the thread sleeps until a datagram or the wake byte comes, and a signal
        // interruption just polls again.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so a stop request wins over datagrams still waiting.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLNVAL)
            return;
        if (fds[0].revents & (POLLIN | POLLERR)) {
            // A pending socket error is taken (and dropped) by the same read.
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            // MSG_DONTWAIT keeps a wake with no datagram from blocking the thread; a zero-length
            // datagram is delivered as an empty array.
            const ssize_t n = ::recvfrom(fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n >= 0 && from.sin_family == AF_INET)
                deliver(buffer.constData(), qsizetype(n), ntohl(from.sin_addr.s_addr),
                        ntohs(from.sin_port));
        }
    }
}
