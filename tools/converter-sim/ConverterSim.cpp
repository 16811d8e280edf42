/*
 * Simulates a converter on one UDP socket. loadDevices turns a JSON devices file into binary
 * device records, and listen binds the socket and connects readPending, which hands each datagram
 * to answer. answer recognises search start, status poll and record read requests and builds each
 * reply from the shared search state m_found, m_polls and m_searchStarted. reply then applies the
 * configured faults before sending; each counted fault is used up by the replies it touches.
 * Devices loaded after a search has started are not counted in m_found until the next search
 * start.
 */
#include "ConverterSim.h"

#include "common/ProjectXml.h"
#include "hart/DeviceRecord.h"
#include "hart/ScanMachine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Accepts only JSON numbers that are whole and from 0 to 255. A string "7", 7.5, -1 or 256 gives
// false and leaves *out untouched.
bool readByte(const QJsonValue& value, quint8* out) {
    if (!value.isDouble())
        return false;
    const double v = value.toDouble();
    if (v < 0 || v > 255 || v != int(v))
        return false;
    *out = quint8(v);
    return true;
}

} // namespace

// These names are what the command line's KIND takes; KindCount maps to an empty text, which no
// option matches.
QString ConverterSim::kindName(Kind kind) {
    switch (kind) {
    case Search:
        return QStringLiteral("search");
    case Status:
        return QStringLiteral("status");
    case Record:
        return QStringLiteral("record");
    default:
        return QString();
    }
}

// m_records is cleared only once the file has been read and parsed, so those failures keep the
// earlier devices. An error in a later device returns false with the devices before it already
// stored.
bool ConverterSim::loadDevices(const QString& fileName, QString* error) {
    // Bounded as every file the programs read: no pipe or device, nothing beyond 16 MB.
    QByteArray bytes;
    const FileOutcome read = ProjectXml::readBytes(fileName, 16 * 1024 * 1024, bytes);
    if (!read) {
        *error = read.message();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("%1: %2 at offset %3")
                     .arg(fileName, parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    // A root that is not an object, or one with no "devices" key, gives an empty array: zero
    // devices, and true.
    const QJsonArray devices = doc.object().value(QLatin1String("devices")).toArray();
    m_records.clear();
    for (int d = 0; d < devices.size(); ++d) {
        const QJsonObject device = devices.at(d).toObject();
        const QString where = QStringLiteral("%1: device %2: ").arg(fileName).arg(d);
        DeviceRecord::Fields fields;
        const QByteArray address =
            QByteArray::fromHex(device.value(QLatin1String("address")).toString().toLatin1());
        // The check is on the decoded bytes. "26061234AB" decodes to five bytes, so it passes.
        if (address.size() != 5) {
            *error = where + QStringLiteral("\"address\" must be ten hex digits");
            return false;
        }
        for (int i = 0; i < 5; ++i)
            fields.address[i] = quint8(address.at(i));
        if (!readByte(device.value(QLatin1String("preambles")), &fields.preambles)) {
            *error = where + QStringLiteral("\"preambles\" must be a number from 0 to 255");
            return false;
        }
        fields.name = device.value(QLatin1String("name")).toString().toLatin1();
        for (const QJsonValue& v : device.value(QLatin1String("variables")).toArray()) {
            const QJsonObject variable = v.toObject();
            DeviceRecord::Entry entry;
            if (!readByte(variable.value(QLatin1String("code")), &entry.code) ||
                !readByte(variable.value(QLatin1String("classification")), &entry.classification) ||
                !readByte(variable.value(QLatin1String("unit")), &entry.unit)) {
                *error = where + QStringLiteral("a variable needs code, classification and unit "
                                                "from 0 to 255");
                return false;
            }
            fields.entries.push_back(entry);
        }
        // When "count" is absent, the Fields default is kept; toInt of a value that is not a
        // number gives 0.
        if (device.contains(QLatin1String("count")))
            fields.count = device.value(QLatin1String("count")).toInt();
        m_records.push_back(DeviceRecord::build(fields));
    }
    return true;
}

bool ConverterSim::listen(const QHostAddress& address, quint16 port, QString* error) {
    m_socket = new QUdpSocket(this);
    // NoProxy keeps an application-wide proxy setting from being applied to this socket.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    if (!m_socket->bind(address, port)) {
        *error = QStringLiteral("cannot bind %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_socket->errorString());
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &ConverterSim::readPending);
    return true;
}

// 0 until listen has created the socket; after binding port 0, this is the port the system chose.
quint16 ConverterSim::port() const {
    return m_socket ? m_socket->localPort() : 0;
}

void ConverterSim::readPending() {
    while (m_socket->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        // The buffer is sized to the waiting datagram; qMax turns an unknown size of -1 into an
        // empty buffer. A failed read is skipped, and the loop moves on.
        QByteArray request(int(qMax<qint64>(0, m_socket->pendingDatagramSize())), '\0');
        const qint64 n = m_socket->readDatagram(request.data(), request.size(), &from, &fromPort);
        if (n < 0)
            continue;
        request.truncate(int(n));
        answer(request, from, fromPort);
    }
}

void ConverterSim::answer(const QByteArray& request, const QHostAddress& to, quint16 port) {
    // "F_FULL_NN" asks for NN devices, clamped to the records held. Example: with 3 records,
    // "F_FULL_05" gives 3 and "F_FULL_01" gives 1. A suffix that is not a number gives all 3. Each
    // search start resets the poll count.
    if (request.startsWith("F_FULL_")) {
        bool ok = false;
        const int wanted = request.mid(7).toInt(&ok);
        m_found = ok ? qBound(0, wanted, int(m_records.size())) : int(m_records.size());
        m_polls = 0;
        m_searchStarted = true;
        reply(Search, ScanMachine::searchStartedReply(), to, port);
    } else if (request == ScanMachine::statusRequest()) {
        ++m_polls;
        QByteArray status;
        // With m_searchPolls 0, the search never ends and reports 0 devices. Otherwise the count
        // grows linearly: m_found 4 and m_searchPolls 3 give 1, then 2, then "STATUS=0 now 4".
        // Before any search, the reply is STATUS=0 with 0 devices.
        if (m_searchStarted && m_searchPolls == 0) {
            status = "SEARCH STATUS=1 now 0 devices";
        } else if (m_searchStarted && m_polls < m_searchPolls) {
            const int soFar = m_found * m_polls / m_searchPolls;
            status = "SEARCH STATUS=1 now " + QByteArray::number(soFar) + " devices";
        } else {
            const int found = m_searchStarted ? m_found : 0;
            status = "SEARCH STATUS=0 now " + QByteArray::number(found) + " devices";
        }
        reply(Status, status, to, port);
    } else if (request.startsWith("F_READ") && request.size() == 8) {
        bool ok = false;
        const int index = request.mid(6).toInt(&ok);
        if (!ok || index < 0)
            return;
        const QByteArray record =
            index < m_found ? m_records.at(index) : QByteArray(DeviceRecord::Size, '\0');
        reply(Record, ScanMachine::recordPrefix(index) + record, to, port, index);
    }
}

void ConverterSim::reply(Kind kind, QByteArray datagram, const QHostAddress& to, quint16 port,
                         int index) {
    // A dropped reply returns before the other faults are looked at, so it uses up no wrong-prefix
    // or line-end count.
    if (m_faults.drop[kind] > 0) {
        --m_faults.drop[kind];
        return;
    }
    if (kind == Record && m_faults.wrongPrefix > 0) {
        --m_faults.wrongPrefix;
        // The prefix is taken from the next index, wrapping at 100: index 99 gets the prefix of 0.
        datagram.replace(0, 6, ScanMachine::recordPrefix((index + 1) % 100));
    }
    if (kind == Status && !m_faults.statusPrefix.isEmpty())
        datagram.replace(0, 14, m_faults.statusPrefix);
    if (m_faults.lineEnd[kind] > 0) {
        --m_faults.lineEnd[kind];
        datagram += "\r\n";
    }
    // The lambda holds its own copy of the finished datagram. The delayed send therefore goes out
    // with the faults already applied, and the timer, tied to this, does not fire once the
    // simulator is destroyed.
    auto send = [this, datagram, to, port] { m_socket->writeDatagram(datagram, to, port); };
    if (m_faults.delayMs[kind] > 0)
        QTimer::singleShot(m_faults.delayMs[kind], this, send);
    else
        send();
}
