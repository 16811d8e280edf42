/*
 * Performs the version request and judges its answer. fetch opens a raw TCP connection to the base
 * address without a proxy, sends a fixed HTTP/1.0 GET and drives the socket with a local event
 * loop. The loop ends when parseAnswer finds the answer complete or failed, the answer grows
 * beyond 64 KB, a socket error occurs or the deadline fires. parseAnswer reads all the bytes
 * received so far each time more arrive, so it returns Incomplete on partial input. judge compares
 * Conv_Version of the body with that of the program's own version.
 */
#include "texts/VersionCheck.h"

#include "common/UComon.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Answers larger than this are no version text; reading stops and the request fails.
constexpr qsizetype MaxAnswerBytes = 64 * 1024;

using Parsed = VersionCheck::Parsed;

Parsed failed(const QString& failure) {
    Parsed result;
    result.state = Parsed::Failed;
    result.failure = failure;
    return result;
}

// Says why a closed connection gave no complete answer: no bytes at all, bytes that do not start
// as HTTP, or an answer cut short.
QString closedEarly(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("the connection closed without an answer");
    if (!bytes.startsWith("HTTP/"))
        return QStringLiteral("the answer is not HTTP");
    return QStringLiteral("the connection closed before the answer was complete");
}

// "5 s", or "300 ms" for a time that is no whole number of seconds.
QString duration(int ms) {
    // 5000 gives "5 s" and 1500 gives "1500 ms".
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

bool httpAddress(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("http") && !url.host().isEmpty();
}

} // namespace

VersionCheck::Parsed VersionCheck::parseAnswer(const QByteArray& bytes, bool closed) {
    Parsed result;
    // The header ends at a blank line, CRLF CRLF first and bare LF LF as a fallback; the body
    // starts right after that separator.
    qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    qsizetype bodyStart = headerEnd + 4;
    if (headerEnd < 0) {
        headerEnd = bytes.indexOf("\n\n");
        bodyStart = headerEnd + 2;
    }
    if (headerEnd < 0)
        return closed ? failed(closedEarly(bytes)) : result;
    const QList<QByteArray> lines = bytes.left(headerEnd).split('\n');
    // "HTTP/1.0 200 OK" splits into "HTTP/1.0", "200" and "OK", giving code 200; a status line
    // with no number fails as not HTTP.
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool ok = false;
    const int code = status.size() >= 2 ? status.at(1).toInt(&ok) : 0;
    if (!status.first().startsWith("HTTP/") || !ok)
        return failed(QStringLiteral("the answer is not HTTP"));
    if (code >= 300 && code <= 399)
        return failed(QStringLiteral("HTTP status %1 (redirects are not followed)").arg(code));
    if (code < 200 || code > 299)
        return failed(QStringLiteral("HTTP status %1").arg(code));
    qint64 contentLength = -1;
    // Header lines start after the status line; names are compared in lower case, lines without a
    // colon are skipped, and trimming drops the '\r' that splitting on '\n' leaves.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                return failed(QStringLiteral("the answer's Content-Length is invalid"));
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            // A 1.0 request gets no chunked answer; such bytes are not a version text.
            return failed(QStringLiteral("the answer's Transfer-Encoding is not supported"));
        }
    }
    const QByteArray body = bytes.mid(bodyStart);
    if (contentLength >= 0) {
        // With "Content-Length: 10" and 12 body bytes, the first 10 form the body; with fewer
        // bytes the answer waits while the connection is open and fails once it has closed.
        if (body.size() >= contentLength) {
            result.state = Parsed::Complete;
            result.body = body.left(contentLength);
        } else if (closed) {
            return failed(closedEarly(bytes));
        }
        return result;
    }
    // Without a length the body ends only when the server closes the connection.
    if (closed) {
        result.state = Parsed::Complete;
        result.body = body;
    }
    return result;
}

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

QString VersionCheck::address() const {
    const QUrl url(m_base);
    if (!httpAddress(url))
        return m_base;
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment) +
           Quorvin::VersionQueryPath;
}

VersionCheck::Answer VersionCheck::fetch() const {
    Answer result;
    const QUrl url(m_base);
    if (!httpAddress(url)) {
        result.failure = QStringLiteral("not an http://HOST[:PORT] address");
        return result;
    }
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
    Parsed answer;
    bool done = false;
    // Only the first ending counts; signals arriving after it are ignored once done is set.
    auto finish = [&](const Parsed& end) {
        if (done)
            return;
        done = true;
        answer = end;
        loop.quit();
    };
    auto take = [&](bool closed) {
        if (done)
            return;
        received += socket.readAll();
        // The size bound is checked before parsing, so an oversized answer fails even when it
        // would be complete.
        if (received.size() > MaxAnswerBytes) {
            finish(failed(
                QStringLiteral("the answer is larger than %1 KB").arg(MaxAnswerBytes / 1024)));
            return;
        }
        const Parsed now = parseAnswer(received, closed);
        if (now.state != Parsed::Incomplete)
            finish(now);
    };
    QObject::connect(&socket, &QTcpSocket::connected, &socket,
                     [&] { socket.write(request(hostHeader)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { take(false); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { take(true); });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError error) {
                         // A close by the server is handled as the end of the answer, so a body
                         // delimited by the close is still parsed.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             take(true);
                         else
                             finish(failed(socket.errorString()));
                     });
    QObject::connect(&deadline, &QTimer::timeout, &socket, [&] {
        finish(failed(QStringLiteral("no answer within ") + duration(m_timeoutMs)));
    });
    deadline.start(m_timeoutMs);
    socket.connectToHost(url.host(), quint16(port));
    // When finish has already run during connectToHost, its quit came before exec and would not
    // end the loop, so the loop is skipped.
    if (!done)
        loop.exec();
    // The signals are cut before abort so that abort's own signals cannot reach the handlers,
    // whose captured locals are gone once this function returns.
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();

    if (answer.state != Parsed::Complete) {
        result.failure = answer.failure;
        return result;
    }
    result.ok = true;
    result.body = QString::fromUtf8(answer.body);
    return result;
}

VersionCheck::Verdict VersionCheck::judge(const QString& answer) {
    // "VER. 0.000", the site's answer for no known version, is older than any.
    const int remote = Conv_Version(UComon::trimControl(answer));
    if (remote == -1)
        return Verdict::NoVersion;
    const int local = Conv_Version(Quorvin::ProgramVersion);
    // When the program's own version cannot be read, no answer counts as newer.
    return local != -1 && remote > local ? Verdict::Newer : Verdict::Current;
}

int Conv_Version(const QString& Ver_str) {
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    // Takes the text after the first blank, or the whole text when there is none: "VER. 1.001"
    // gives "1.001".
    const QString version = UComon::trimControl(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (version.size() < 5)
        return -1;
    int value = 0;
    // Position 1 is the separator and is skipped; "1.001" gives digits 1, 0, 0, 1 and the value
    // 1001. Characters after position 4 are ignored.
    for (qsizetype i : {0, 2, 3, 4}) {
        const char16_t c = version.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
