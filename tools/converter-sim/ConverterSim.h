#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QVector>

class QUdpSocket;

// A converter as the scan sees it: it answers "F_FULL_NN", "F_TEST" and "F_READNN" with the
// devices of a JSON file, finishes a search after a given number of status polls, and can
// misbehave on purpose (dropped, late, mis-prefixed or line-ended replies) for tests.
class ConverterSim : public QObject {
    Q_OBJECT

public:
    enum Kind { Search, Status, Record, KindCount };

    struct Faults {
        int drop[KindCount] = {0, 0, 0};    // the first k replies of a kind are not sent
        int lineEnd[KindCount] = {0, 0, 0}; // the first k replies of a kind end in "\r\n"
        int delayMs[KindCount] = {0, 0, 0}; // every reply of a kind leaves this much later
        int wrongPrefix = 0;                // the first k record replies carry another prefix
        QByteArray statusPrefix;            // when set, replaces "SEARCH STATUS=" in statuses
    };

    // Devices file:
    //   {"devices": [{"address": "26061234AB", "preambles": 5, "name": "PT-101",
    //                 "variables": [{"code": 246, "classification": 65, "unit": 7}],
    //                 "count": 1}]}
    // address: ten hex digits (long address bytes 1 to 5); count (optional): the entry
    // count written in the record instead of the number of variables.
    // Returns false with a message on a file that cannot be read or used.
    bool loadDevices(const QString& fileName, QString* error);

    // The search finishes at the polls-th status poll; 0: it never finishes.
    void setSearchPolls(int polls) { m_searchPolls = polls; }
    void setFaults(const Faults& faults) { m_faults = faults; }

    // Binds address:port (port 0: one the system chooses). False with a message.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;

    int deviceCount() const { return int(m_records.size()); }

    static QString kindName(Kind kind);

private slots:
    void readPending();

private:
    void answer(const QByteArray& request, const QHostAddress& to, quint16 port);
    void reply(Kind kind, QByteArray datagram, const QHostAddress& to, quint16 port, int index = 0);

    QUdpSocket* m_socket = nullptr;
    QVector<QByteArray> m_records;
    Faults m_faults;
    int m_searchPolls = 1;
    int m_polls = 0;
    int m_found = 0;
    bool m_searchStarted = false;
};
