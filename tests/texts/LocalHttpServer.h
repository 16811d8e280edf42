#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 for the update check: it records each request (up to the
// blank line) and answers every one with the same bytes, then closes; silent, it answers
// nothing and keeps the connection open.
class LocalHttpServer : public QObject {
public:
    QByteArray answer;
    bool silent = false;
    QList<QByteArray> requests;
    int connections = 0;

    bool start() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray& got = m_pending[socket];
                got += socket->readAll();
                if (!got.contains("\r\n\r\n") || m_done.contains(socket))
                    return;
                m_done << socket;
                requests << got;
                if (silent)
                    return;
                socket->write(answer);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QTcpSocket*> m_done;
};
