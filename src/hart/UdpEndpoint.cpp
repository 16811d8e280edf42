/*
 * Turns the dotted send address into a host number, records it with the port as the only peer
 * whose datagrams pass, and checks each datagram the receive thread reads against that peer before
 * it reaches the receiver.
 */
#include "hart/UdpEndpoint.h"

#include "common/NumberReader.h"
#include "common/UComon.h"

UdpEndpoint::UdpEndpoint(Receiver receiver) : m_receiver(std::move(receiver)) {}

UdpEndpoint::~UdpEndpoint() {
    close();
}

bool UdpEndpoint::send(const QString& address, quint16 port, const QByteArray& datagram) {
    QStringList parts;
    if (m_socket < 0 || !UComon::Check_IP_Address(address, &parts))
        return false;
    quint32 host = 0;
    for (const QString& part : parts)
        host = (host << 8) | quint32(NumberReader::readInt32(part, 0));
    // Set before the datagram leaves, so that the reply cannot come first.
    m_peer = peerOf(host, port);
    return sendTo(host, port, datagram);
}

void UdpEndpoint::deliver(const char* data, qsizetype size, quint32 host, quint16 port) {
    if (peerOf(host, port) == m_peer.load() && m_receiver)
        m_receiver(QByteArray(data, size));
}
