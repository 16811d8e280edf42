#include "texts/VersionCheck.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Answers larger than this are no version text; reading stops and the request fails.
constexpr qsizetype MaxAnswerBytes = 64 * 1024;

// Removes leading and trailing characters whose code is 32 or less.
QString trimControl(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

// What is known about an HTTP answer from the bytes received so far.
struct Answer {
    enum State { Incomplete, Complete, Failed } state = Incomplete;
    QByteArray body;
};

// Reads "HTTP/1.x 200 OK\r\nHeader: value\r\n...\r\n\r\nbody". closed tells whether the
// server has ended the connection (the end of the body when no Content-Length is given).
Answer parseAnswer(const QByteArray& bytes, bool closed) {
    Answer result;
    qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    qsizetype bodyStart = headerEnd + 4;
    if (headerEnd < 0) {
        headerEnd = bytes.indexOf("\n\n");
        bodyStart = headerEnd + 2;
    }
    if (headerEnd < 0) {
        result.state = closed ? Answer::Failed : Answer::Incomplete;
        return result;
    }
    const QList<QByteArray> lines = bytes.left(headerEnd).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool ok = false;
    const int code = status.size() >= 2 ? status.at(1).toInt(&ok) : 0;
    if (!status.first().startsWith("HTTP/") || !ok || code < 200 || code > 299) {
        result.state = Answer::Failed;
        return result;
    }
    qint64 contentLength = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                result.state = Answer::Failed;
                return result;
            }
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            // A 1.0 request gets no chunked answer; such bytes are not a version text.
            result.state = Answer::Failed;
            return result;
        }
    }
    const QByteArray body = bytes.mid(bodyStart);
    if (contentLength >= 0) {
        if (body.size() >= contentLength) {
            result.state = Answer::Complete;
            result.body = body.left(contentLength);
        } else {
            result.state = closed ? Answer::Failed : Answer::Incomplete;
        }
        return result;
    }
    if (closed) {
        result.state = Answer::Complete;
        result.body = body;
    }
    return result;
}

} // namespace

VersionCheck::VersionCheck(QString base, int timeoutMs)
    : m_base(std::move(base)), m_timeoutMs(timeoutMs) {}

QByteArray VersionCheck::request(const QString& hostHeader) {
    return QByteArray("GET ") + Quorvin::VersionQueryPath.toLatin1() +
           " HTTP/1.0\r\n"
           "Host: " +
           hostHeader.toLatin1() +
           "\r\n"
           "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
           "\r\n";
}

QString VersionCheck::fetchAnswer() const {
    const QUrl url(m_base);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return QString();
    const int port = url.port(80);
    QString hostHeader = url.host(QUrl::FullyEncoded);
    if (hostHeader.contains(QLatin1Char(':')))
        hostHeader = QLatin1Char('[') + hostHeader + QLatin1Char(']');
    if (port != 80)
        hostHeader += QLatin1Char(':') + QString::number(port);

    // One event loop on the calling thread drives the socket until the answer is complete,
    // the connection fails or the time-out ends it.
    QTcpSocket socket;
    // Straight to the given host: no proxy taken from the system or the environment.
    socket.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QByteArray received;
    Answer answer;
    bool done = false;
    auto finish = [&](Answer::State state) {
        if (done)
            return;
        done = true;
        answer.state = state;
        loop.quit();
    };
    auto take = [&](bool closed) {
        if (done)
            return;
        received += socket.readAll();
        if (received.size() > MaxAnswerBytes) {
            finish(Answer::Failed);
            return;
        }
        const Answer now = parseAnswer(received, closed);
        if (now.state != Answer::Incomplete) {
            answer.body = now.body;
            finish(now.state);
        }
    };
    QObject::connect(&socket, &QTcpSocket::connected, &socket,
                     [&] { socket.write(request(hostHeader)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { take(false); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { take(true); });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             take(true);
                         else
                             finish(Answer::Failed);
                     });
    QObject::connect(&deadline, &QTimer::timeout, &socket, [&] { finish(Answer::Failed); });
    deadline.start(m_timeoutMs);
    socket.connectToHost(url.host(), quint16(port));
    if (!done)
        loop.exec();
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();

    if (answer.state != Answer::Complete)
        return QString();
    return QString::fromUtf8(answer.body);
}

bool VersionCheck::isNewer(const QString& answer) {
    const QString body = trimControl(answer);
    if (body.isEmpty() || body.toUpper() == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(Quorvin::ProgramVersion);
    const int remote = Conv_Version(body);
    return local != -1 && remote != -1 && remote > local;
}

int Conv_Version(const QString& Ver_str) {
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString version = trimControl(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (version.size() < 5)
        return -1;
    int value = 0;
    for (qsizetype i : {0, 2, 3, 4}) {
        const char16_t c = version.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
