/*
 * The Windows side of the endpoint: open starts Winsock once per process, creates an overlapped
 * UDP socket bound to a port the system chooses, ties its readable state to a WSA event, makes a
 * manual-reset stop event and starts the receive thread. close signals the stop event, joins the
 * thread, ends the 1 ms timer period and frees the socket and both events. The thread waits on
 * both events and empties the socket on each wake.
 */
#include "hart/UdpEndpoint.h"

#include <mutex>

#include <winsock2.h>

#include <timeapi.h>
#include <windows.h>

namespace {

constexpr int MaxDatagram = 65536;
// Without it, an ICMP port-unreachable for an earlier send ends the next receive with an error.
constexpr DWORD UdpConnReset = _WSAIOW(IOC_VENDOR, 12);

QString systemError(const char* what, int code) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(code));
}

// WSAStartup runs once for all endpoints and its result is kept, so a failed start makes every
// later open fail with the same code.
bool startWinsock(QString* error) {
    static int result = -1;
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        result = ::WSAStartup(MAKEWORD(2, 2), &data);
    });
    if (result != 0)
        *error = systemError("WSAStartup", result);
    return result == 0;
}

// Socket and event handles live in the qintptr fields shared with the POSIX side; these two turn
// them back.
SOCKET socketOf(qintptr socket) {
    return SOCKET(socket);
}

HANDLE eventOf(qintptr event) {
    return reinterpret_cast<HANDLE>(event);
}

} // namespace

bool UdpEndpoint::open() {
    if (m_socket >= 0)
        return true;
    if (!startWinsock(&m_error))
        return false;
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        m_error = systemError("socket", ::WSAGetLastError());
        return false;
    }
    m_socket = qintptr(s);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    int length = sizeof(local);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        m_error = systemError("bind", ::WSAGetLastError());
        close();
        return false;
    }
    // Where this is refused, the receive loop steps over the reset reports instead.
    BOOL report = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(s, UdpConnReset, &report, sizeof(report), nullptr, 0, &returned, nullptr, nullptr);
    const WSAEVENT readable = ::WSACreateEvent();
    if (readable != WSA_INVALID_EVENT)
        m_wake[0] = reinterpret_cast<qintptr>(readable);
    // Manual reset: once set, the stop event stays signalled, so the thread sees it on its next
    // wait whenever it gets there.
    const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop)
        m_wake[1] = reinterpret_cast<qintptr>(stop);
    // A failure here closes whatever open() has created so far.
    if (!readable || !stop || ::WSAEventSelect(s, readable, FD_READ) != 0) {
        m_error = systemError("WSAEventSelect", ::WSAGetLastError());
        close();
        return false;
    }
    m_localPort = ntohs(local.sin_port);
    // The owner's 10 ms sleeps last 10 ms, not a 15.6 ms system tick, while the endpoint is open.
    ::timeBeginPeriod(1);
    m_thread = std::thread([this] { receiveLoop(); });
    return true;
}

void UdpEndpoint::close() {
    // The timer period is ended after the join, and only when a thread was started, so it stays
    // paired with the timeBeginPeriod that open() ran just before starting it.
    if (m_thread.joinable()) {
        ::SetEvent(eventOf(m_wake[1]));
        m_thread.join();
        ::timeEndPeriod(1);
    }
    if (m_socket >= 0)
        ::closesocket(socketOf(m_socket));
    if (m_wake[0] >= 0)
        ::WSACloseEvent(eventOf(m_wake[0]));
    if (m_wake[1] >= 0)
        ::CloseHandle(eventOf(m_wake[1]));
    // -1 marks each handle as closed, so a second close() frees nothing twice.
    m_socket = m_wake[0] = m_wake[1] = -1;
    m_localPort = 0;
}

bool UdpEndpoint::sendTo(quint32 host, quint16 port, const QByteArray& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(host);
    to.sin_port = htons(port);
    const int sent = ::sendto(socketOf(m_socket), datagram.constData(), int(datagram.size()), 0,
                              reinterpret_cast<sockaddr*>(&to), sizeof(to));
    return sent == datagram.size();
}

void UdpEndpoint::receiveLoop() {
    QByteArray buffer(MaxDatagram, '\0');
    const SOCKET s = socketOf(m_socket);
    // The stop event comes first, so when both are signalled the wait reports the stop and the
    // loop ends.
    const WSAEVENT events[2] = {eventOf(m_wake[1]), eventOf(m_wake[0])};
    for (;;) {
        const DWORD woken = ::WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
        if (woken != WSA_WAIT_EVENT_0 + 1)
            return; // the stop event, or the wait failed
        WSANETWORKEVENTS happened;
        // Passing the event also resets it, so the next wait blocks until new data arrives.
        if (::WSAEnumNetworkEvents(s, events[1], &happened) != 0)
            return;
        // The socket is non-blocking now: read until it is empty.
        for (;;) {
            sockaddr_in from{};
            int length = sizeof(from);
            const int n = ::recvfrom(s, buffer.data(), int(buffer.size()), 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
            if (n >= 0) {
                if (from.sin_family == AF_INET)
                    deliver(buffer.constData(), qsizetype(n), ntohl(from.sin_addr.s_addr),
                            ntohs(from.sin_port));
                continue;
            }
            const int error = ::WSAGetLastError();
            // These errors report one dropped datagram or reset, not an empty socket, so reading
            // goes on; any other, such as WSAEWOULDBLOCK once the socket is drained, goes back to
            // the wait.
            if (error != WSAECONNRESET && error != WSAENETRESET && error != WSAEMSGSIZE)
                break;
        }
    }
}
