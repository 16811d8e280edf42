#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <thread>

// A UDP socket bound to a port the system chooses on all local IPv4 addresses, with a receive
// thread of its own that hands datagrams, whole, to the receiver: only those from the address
// and port of the last send, so nobody else's datagram passes for the peer's reply. Sending is
// allowed from any one thread while the receive thread runs.
class UdpEndpoint {
public:
    using Receiver = std::function<void(const QByteArray& datagram)>;

    explicit UdpEndpoint(Receiver receiver);
    ~UdpEndpoint();

    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Binds the socket and starts the receive thread. False with errorString() on failure.
    // On Windows the system timer runs at 1 ms while the endpoint is open, so that the
    // owner's 10 ms sleeps last 10 ms.
    bool open();
    // Stops the receive thread and closes the socket; safe to call twice.
    void close();

    // Sends one datagram to a dotted IPv4 address ("192.168.2.107"; each part may carry
    // blanks around it), which with port becomes the peer whose datagrams are received. False
    // when the address is not a valid IPv4 address, the endpoint is not open or the datagram
    // did not leave whole.
    bool send(const QString& address, quint16 port, const QByteArray& datagram);

    quint16 localPort() const { return m_localPort; }
    QString errorString() const { return m_error; }

private:
    // Sends to a parsed address (host byte order) through the open socket.
    bool sendTo(quint32 host, quint16 port, const QByteArray& datagram);
    void receiveLoop();
    // Called by the receive loop for every datagram, with its sender (host byte order).
    void deliver(const char* data, qsizetype size, quint32 host, quint16 port);

    static constexpr quint64 NoPeer = ~quint64(0);
    static quint64 peerOf(quint32 host, quint16 port) { return quint64(host) << 16 | port; }

    Receiver m_receiver;
    // The socket, and what wakes the receive thread (a pipe on POSIX; the socket's event and
    // the stop event on Windows); -1 when closed.
    qintptr m_socket = -1;
    qintptr m_wake[2] = {-1, -1};
    quint16 m_localPort = 0;
    // The address and port of the last send (peerOf), written by the sender and read by the
    // receive thread.
    std::atomic<quint64> m_peer{NoPeer};
    QString m_error;
    std::thread m_thread;
};
