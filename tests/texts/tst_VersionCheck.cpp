/*
 * Tests the program's check for a newer version: parsing of version texts by Conv_Version, the
 * address asked, how each kind of site answer maps to newer or current, the exact request sent,
 * and the quorvin-cli check-version command's output and exit codes. Answers come from a real
 * request to LocalHttpServer, which runs on this thread's event loop, so runCheck moves the check
 * itself onto a worker thread through VersionCheckRunner and the command-line cases keep the event
 * loop running while the command runs. In the program, each failure case shown counts as no newer
 * version; on the command line the same failures exit 1 with the address and a reason.
 */
#include "CliRun.h"
#include "LocalHttpServer.h"
#include "texts/VersionCheck.h"
#include "texts/VersionCheckRunner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// No Content-Length is sent, so the body ends when the server closes the connection.
QByteArray okAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
}

// NeverEnded is returned only when no result arrives in time; it differs from both expected
// values, so a hanging check fails the comparison.
enum Outcome { Current, Newer, NeverEnded };

// How the local server behaves in a command-line case: it answers, it takes the request and
// stays silent, or no server listens at the address.
enum Server { Answers, Silent, Closed };

// Runs the check on a worker thread so that this thread's event loop serves the local
// server meanwhile. The guard only keeps a broken check from hanging the test.
Outcome runCheck(const QString& base) {
    VersionCheckRunner runner;
    QSignalSpy spy(&runner, &VersionCheckRunner::finished);
    // base is captured by value because the lambda runs on the runner's thread.
    runner.start([base] { return VersionCheck(base).Check_Version(); });
    if (!spy.wait(30000))
        return NeverEnded;
    // The first argument of the first finished signal is the check's boolean result.
    return spy.at(0).at(0).toBool() ? Newer : Current;
}

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT

private slots:
    // Worked examples: "VER. 1.001" gives 1001 and "VER. 2,345" gives 2345, so the character
    // between the digits may be anything; -1 marks text that is not a version.
    void convVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("word and version") << "VER. 1.001" << 1001;
        QTest::newRow("no word") << "1.002" << 1002;
        QTest::newRow("blanks around") << "VER.   1.002  " << 1002;
        // "1.0021" gives 1002: only the first five characters of the version are read.
        QTest::newRow("digits after the fifth are ignored") << "VER. 1.0021" << 1002;
        QTest::newRow("any separator") << "VER. 2,345" << 2345;
        QTest::newRow("two digits before the point") << "VER. 10.01" << -1;
        QTest::newRow("too short") << "VER. 1.0" << -1;
        QTest::newRow("letters") << "VER. a.bcd" << -1;
        QTest::newRow("sign") << "VER. -.001" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void convVersion() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(Conv_Version(text), value);
    }

    // The address a failure names: the base's scheme, host and port with the version query.
    void address_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        const QString query = QStringLiteral("/home/download/GetversionSW.asp?nomesw=SW40518");
        QTest::newRow("host and port") << "http://127.0.0.1:9"
                                       << "http://127.0.0.1:9" + query;
        QTest::newRow("trailing slash") << "http://127.0.0.1:9/"
                                        << "http://127.0.0.1:9" + query;
        QTest::newRow("path and user dropped") << "http://u:p@h.example/x?y=1"
                                               << "http://h.example" + query;
        QTest::newRow("maker's site") << "http://www.velmar.com"
                                      << "http://www.velmar.com" + query;
        QTest::newRow("no http address") << "ftp://h"
                                         << "ftp://h";
    }
    void address() {
        QFETCH(QString, base);
        QFETCH(QString, address);
        QCOMPARE(VersionCheck(base).address(), address);
    }

    // The answers of the site, each through a real request to a local server.
    void answers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("newer");
        // A version of 0.000 is current, whatever its case or surrounding blanks.
        QTest::newRow("VER. 0.000") << okAnswer("VER. 0.000") << false;
        QTest::newRow("ver. 0.000 in small letters") << okAnswer("ver. 0.000") << false;
        QTest::newRow("VER. 0.000 with blanks") << okAnswer("  VER. 0.000 \r\n") << false;
        QTest::newRow("empty body") << okAnswer("") << false;
        // 1.001 is the program's own version, so equal counts as current and only a higher number
        // as newer.
        QTest::newRow("VER. 1.001 same version") << okAnswer("VER. 1.001") << false;
        QTest::newRow("VER. 1.002") << okAnswer("VER. 1.002") << true;
        QTest::newRow("VER. 1.002 with line end") << okAnswer("VER. 1.002\r\n") << true;
        QTest::newRow("1.002 without word") << okAnswer("1.002") << true;
        QTest::newRow("VER. 10.01 invalid") << okAnswer("VER. 10.01") << false;
        QTest::newRow("VER. 1.0 too short") << okAnswer("VER. 1.0") << false;
        QTest::newRow("HTTP/1.0 status line")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 1.002") << true;
        // Content-Length 10 cuts the body to exactly "VER. 1.002", so the text after it is never
        // read.
        QTest::newRow("body up to Content-Length")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.002 and more")
            << true;
        QTest::newRow("body shorter than Content-Length")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 1.002") << false;
        QTest::newRow("error status with a version")
            << QByteArray("HTTP/1.1 404 Not Found\r\n\r\nVER. 1.002") << false;
        QTest::newRow("server error") << QByteArray("HTTP/1.1 500 Oops\r\n\r\nVER. 1.002") << false;
        QTest::newRow("no HTTP answer") << QByteArray("VER. 1.002") << false;
        QTest::newRow("closed without answer") << QByteArray() << false;
        // A chunked body is not decoded, so the chunk sizes spoil the version text.
        QTest::newRow("chunked body")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nVER. "
                          "1.002\r\n0\r\n\r\n")
            << false;
        // 100000 blanks exceed the 64 KB limit that the command line reports for this case.
        QTest::newRow("oversized answer")
            << okAnswer(QByteArray(100000, ' ') + "VER. 1.002") << false;
    }
    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, newer);
        LocalHttpServer server;
        QVERIFY(server.start());
        server.answer = answer;
        QCOMPARE(runCheck(server.base()), newer ? Newer : Current);
        // One connection per case: a failed answer is not retried.
        QCOMPARE(server.connections, 1);
    }

    // Two checks in a row show that nothing such as a cookie is kept between them.
    void requestIsHttp10WithTheTwoHeaders() {
        LocalHttpServer server;
        QVERIFY(server.start());
        // A cookie set by the first answer must not come back with the second request.
        server.answer = "HTTP/1.1 200 OK\r\nSet-Cookie: id=42\r\n\r\nVER. 1.001";
        QCOMPARE(runCheck(server.base()), Current);
        QCOMPARE(runCheck(server.base()), Current);
        QCOMPARE(server.requests.size(), 2);
        for (const QByteArray& request : server.requests) {
            const QList<QByteArray> lines = request.split('\n');
            // Lines are split at '\n', so each keeps its '\r'.
            QCOMPARE(lines.first(),
                     QByteArray("GET /home/download/GetversionSW.asp?nomesw=SW40518 HTTP/1.0\r"));
            QVERIFY(lines.contains(
                "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r"));
            QVERIFY(lines.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r"));
            QVERIFY(!request.toLower().contains("cookie"));
            QVERIFY(request.endsWith("\r\n\r\n"));
        }
    }

    // The target would answer 9.999, a newer version; Current with no connection to it shows the
    // redirect was not followed.
    void redirectIsNotFollowed() {
        LocalHttpServer target;
        QVERIFY(target.start());
        target.answer = okAnswer("VER. 9.999");
        LocalHttpServer server;
        QVERIFY(server.start());
        server.answer = "HTTP/1.1 302 Found\r\nLocation: " + target.base().toLatin1() +
                        "/home/download/GetversionSW.asp?nomesw=SW40518\r\n\r\n";
        QCOMPARE(runCheck(server.base()), Current);
        QCOMPARE(server.connections, 1);
        QCOMPARE(target.connections, 0);
    }

    // The server takes the request and never answers nor closes: the request's own time-out
    // ends it as "no newer version".
    void silentServerEndsAtTheTimeOut() {
        LocalHttpServer server;
        QVERIFY(server.start());
        server.silent = true;
        QCOMPARE(runCheck(server.base()), Current);
        // The request did arrive, so Current comes from the request's own time-out (5 s, per the
        // command-line case), well within runCheck's 30 s guard.
        QCOMPARE(server.requests.size(), 1);
    }

    void unreachableSiteIsNoNewerVersion() {
        // A port opened on port 0 is picked by the system; once the probe is destroyed at the end
        // of the block nothing listens there.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        QCOMPARE(runCheck(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), Current);
        // An address that cannot be parsed is also just no newer version.
        QCOMPARE(runCheck(QStringLiteral("not an address")), Current);
    }

    // quorvin-cli check-version prints "newer" or "current" and exits 0; without a usable
    // answer it prints nothing on stdout and exits 1 with one line on stderr: the address
    // asked and the reason.
    void commandLine_data() {
        QTest::addColumn<int>("server");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("newer") << int(Answers) << okAnswer("VER. 1.002") << 0 << "newer\n"
                               << "";
        QTest::newRow("current") << int(Answers) << okAnswer("VER. 1.001") << 0 << "current\n"
                                 << "";
        QTest::newRow("VER. 0.000") << int(Answers) << okAnswer("VER. 0.000") << 0 << "current\n"
                                    << "";
        QTest::newRow("refused connection") << int(Closed) << QByteArray() << 1 << ""
                                            << "Connection refused";
        QTest::newRow("404") << int(Answers)
                             << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nVER. 1.002") << 1 << ""
                             << "HTTP status 404";
        QTest::newRow("redirect")
            << int(Answers)
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/\r\n\r\n") << 1 << ""
            << "HTTP status 302 (redirects are not followed)";
        // Silent: the server takes the request and never answers, so the 5 s time-out ends it.
        QTest::newRow("time-out") << int(Silent) << QByteArray() << 1 << ""
                                  << "no answer within 5 s";
        QTest::newRow("closed without answer") << int(Answers) << QByteArray() << 1 << ""
                                               << "the connection closed without an answer";
        QTest::newRow("no HTTP answer") << int(Answers) << QByteArray("VER. 1.002") << 1 << ""
                                        << "the answer is not HTTP";
        QTest::newRow("body shorter than Content-Length")
            << int(Answers) << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 1.002")
            << 1 << ""
            << "the connection closed before the answer was complete";
        QTest::newRow("oversized answer")
            << int(Answers) << okAnswer(QByteArray(100000, ' ') + "VER. 1.002") << 1 << ""
            << "the answer is larger than 64 KB";
        // A body of only blanks and a line end counts as empty, so the answer is trimmed before it
        // is read.
        QTest::newRow("empty body") << int(Answers) << okAnswer(" \r\n") << 1 << ""
                                    << "the answer is empty";
        QTest::newRow("invalid version") << int(Answers) << okAnswer("VER. 10.01") << 1 << ""
                                         << "the answer is no version: \"VER. 10.01\"";
        // The quoted text shows the line feed as \x0A and keeps the first 40 characters: 6 for
        // "<html>", 1 for the line feed, 6 for "<body>" and 27 of the sentence, then "...".
        QTest::newRow("web page with a line end")
            << int(Answers)
            << okAnswer("<html>\n<body>The page you asked for is not here.</body></html>") << 1
            << ""
            << "the answer is no version: \"<html>\\x0A<body>The page you asked for is n...\"";
    }
    void commandLine() {
        QFETCH(int, server);
        QFETCH(QByteArray, answer);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(QString, reason);
        LocalHttpServer local;
        QString base;
        // The probe is destroyed at the end of this branch, so the port is closed before the
        // command runs.
        if (server == Closed) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        } else {
            QVERIFY(local.start());
            local.answer = answer;
            local.silent = server == Silent;
            base = local.base();
        }
        // The event loop keeps running meanwhile: it serves the local server.
        CliRun::Options options;
        // Without it, the local server would not answer while the command waits.
        options.eventLoop = true;
        const CliRun::Result cli =
            CliRun::run({QStringLiteral("check-version"), QStringLiteral("--base"), base}, options);
        QVERIFY(cli.finished);
        QCOMPARE(cli.outText(), printed);
        if (reason.isEmpty())
            QCOMPARE(cli.errText(), QString());
        else
            QCOMPARE(cli.errText(),
                     QStringLiteral("quorvin-cli: ") + base +
                         QStringLiteral("/home/download/GetversionSW.asp?nomesw=SW40518: ") +
                         reason + QLatin1Char('\n'));
        QCOMPARE(cli.exitCode, exitCode);
        // A closed port has no server to count requests.
        if (server != Closed)
            QCOMPARE(local.requests.size(), 1);
    }

    // A missing base value, a base that is not http and an extra argument are usage errors: exit 2
    // and nothing on stdout.
    void commandLineUsage() {
        for (const QStringList& args : {QStringList{"check-version", "--base"},
                                        QStringList{"check-version", "--base", "ftp://h"},
                                        QStringList{"check-version", "extra"}}) {
            const CliRun::Result cli = CliRun::run(args);
            QVERIFY(cli.finished);
            QCOMPARE(cli.exitCode, 2);
            QVERIFY(cli.out.isEmpty());
        }
    }

    // The runner: the check runs on another thread, the result arrives on the owner's
    // thread, and a second start while one waits is refused.
    void runnerReportsOnItsOwnThread() {
        VersionCheckRunner runner;
        QThread* checkThread = nullptr;
        QThread* resultThread = nullptr;
        // A receiver in this thread, so the lambda records the thread on which finished is
        // delivered.
        connect(&runner, &VersionCheckRunner::finished, this,
                [&resultThread] { resultThread = QThread::currentThread(); });
        QSignalSpy spy(&runner, &VersionCheckRunner::finished);
        QAtomicInt release = 0;
        // The check blocks until release, so the second start below comes while the first is still
        // running.
        QVERIFY(runner.start([&] {
            checkThread = QThread::currentThread();
            while (!release.loadAcquire())
                QThread::msleep(1);
            return true;
        }));
        QVERIFY(runner.isRunning());
        // A second start is refused with false while one check is waiting.
        QVERIFY(!runner.start([] { return false; }));
        release.storeRelease(1);
        QVERIFY(spy.wait(30000));
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QVERIFY(checkThread != QThread::currentThread());
        QCOMPARE(resultThread, QThread::currentThread());
        QVERIFY(!runner.isRunning());
    }
};

// No widgets are needed, but the event loop is, both for the local server and for the runner's
// signal.
QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_VersionCheck.moc"
