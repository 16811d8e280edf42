#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// A UDP socket bound to a port the system chooses on all local IPv4 addresses, with a receive
// thread of its own that hands every datagram, whole, to the receiver. Sending is allowed from
// any one thread while the receive thread runs.
class UdpEndpoint {
public:
    using Receiver = std::function<void(const QByteArray& datagram)>;

    explicit UdpEndpoint(Receiver receiver);
    ~UdpEndpoint();

    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Binds the socket and starts the receive thread. False with errorString() on failure.
    bool open();
    // Stops the receive thread and closes the socket; safe to call twice.
    void close();

    // Sends one datagram to a dotted IPv4 address ("192.168.2.107"; each part may carry
    // blanks around it). False when the address is not a valid IPv4 address, the endpoint is
    // not open or the datagram did not leave whole.
    bool send(const QString& address, quint16 port, const QByteArray& datagram);

    quint16 localPort() const { return m_localPort; }
    QString errorString() const { return m_error; }

private:
    void receiveLoop();

    Receiver m_receiver;
    int m_socket = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_localPort = 0;
    QString m_error;
    std::thread m_thread;
};
