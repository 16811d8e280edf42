#pragma once

#include "common/Constants.h"

#include <QByteArray>
#include <QString>

// Asks the maker's site over plain HTTP/1.0 for the latest version of this software and
// compares it with the program's own. Every failure of the request (no connection, an error
// status, a redirect, a malformed answer, the time-out) counts as "no newer version".
// The request blocks its thread until it ends; the windows run it on a worker thread.
class VersionCheck {
public:
    static constexpr int DefaultTimeoutMs = 5000;

    // base: scheme, host and optional port of the site, e.g. "http://127.0.0.1:8080".
    // timeoutMs bounds the whole request: look-up, connection, sending and the answer.
    explicit VersionCheck(QString base = Quorvin::MakerSite, int timeoutMs = DefaultTimeoutMs);

    // True when the site reports a version newer than the program's own.
    bool Check_Version() const { return isNewer(fetchAnswer()); }

    // The body of a successful (2xx) answer to the version query; empty on any failure.
    QString fetchAnswer() const;

    // The decision on an answer body:
    //   "VER. 1.002" -> true     "1.002" -> true        "VER. 1.001" -> false
    //   " ver. 0.000 " -> false  "" -> false            "VER. 10.01" -> false (invalid)
    static bool isNewer(const QString& answer);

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
