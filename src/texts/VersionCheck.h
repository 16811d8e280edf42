#pragma once

#include "common/Constants.h"

#include <QByteArray>
#include <QString>

// Asks the maker's site over plain HTTP/1.0 for the latest version of this software and
// compares it with the program's own. For the windows every failure of the request (no
// connection, an error status, a redirect, a malformed answer, the time-out) counts as "no
// newer version"; fetch() tells the reason, for those who report it.
// The request blocks its thread until it ends; the windows run it on a worker thread.
class VersionCheck {
public:
    static constexpr int DefaultTimeoutMs = 5000;

    // base: scheme, host and optional port of the site, e.g. "http://127.0.0.1:8080".
    // timeoutMs bounds the whole request: look-up, connection, sending and the answer.
    explicit VersionCheck(QString base = Quorvin::MakerSite, int timeoutMs = DefaultTimeoutMs);

    // One request: the body of a successful (2xx) answer, or why none came, in English and
    // without the address: "Connection refused", "HTTP status 404", "no answer within 5 s".
    struct Answer {
        bool ok = false;
        QString body;    // empty unless ok
        QString failure; // empty when ok
    };

    // True when the site reports a version newer than the program's own; false on any failure.
    bool Check_Version() const { return isNewer(fetch().body); }

    Answer fetch() const;

    // The address the request asks: the base's scheme, host and port with the version query,
    // "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=SW40518"; the base as
    // given when it is no http address.
    QString address() const;

    // What an answer body says:
    //   "VER. 1.002" -> Newer      "1.002" -> Newer     "VER. 1.001" -> Current
    //   " ver. 0.000 " -> Current  "" -> NoVersion      "VER. 10.01" -> NoVersion
    enum class Verdict { Newer, Current, NoVersion };
    static Verdict judge(const QString& answer);
    static bool isNewer(const QString& answer) { return judge(answer) == Verdict::Newer; }

    // What the bytes received so far say about the answer.
    struct Parsed {
        enum State { Incomplete, Complete, Failed } state = Incomplete;
        QByteArray body;
        QString failure; // empty unless Failed
    };
    // Reads "HTTP/1.x 200 OK\r\nHeader: value\r\n...\r\n\r\nbody". closed tells whether the
    // server has ended the connection (the end of the body when no Content-Length is given).
    //   "HTTP/1.0 200 OK\r\n\r\nVER. 1.002", closed     -> Complete, "VER. 1.002"
    //   "HTTP/1.1 404 Not Found\r\n\r\n"                -> Failed, "HTTP status 404"
    //   "HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 1.002", open -> Incomplete
    static Parsed parseAnswer(const QByteArray& bytes, bool closed);

    // The bytes sent to the site: an HTTP/1.0 GET of the version query with the Host,
    // Accept and User-Agent headers.
    static QByteArray request(const QString& hostHeader);

private:
    QString m_base;
    int m_timeoutMs;
};

// A version text as a number; the text after the first blank must hold one digit, a
// separator and three digits:
//   "VER. 1.001" -> 1001   "1.002" -> 1002   "VER. 1.0021" -> 1002
//   "VER. 10.01" -> -1     "VER. 1.0" -> -1  "VER. a.bcd" -> -1
int Conv_Version(const QString& Ver_str);
