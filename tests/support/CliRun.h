#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Runs a built program (quorvin-cli unless told otherwise) to its end and collects what it
// printed. A run that does not end in time is killed; a killed or crashed run has exit code -1.
//
//   const CliRun::Result r = CliRun::run({"check", dir.path()});
//   QCOMPARE(r.exitCode, 0);
//   QCOMPARE(r.errText(), QString());
namespace CliRun {

struct Result {
    int exitCode = -1;     // -1 when the program crashed, was killed or did not start
    bool finished = false; // false when it was killed at the time-out (or did not start)
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

struct Options {
    QString program = QStringLiteral(QUORVIN_BIN_DIR "/quorvin-cli");
    int timeoutMs = 30000;
    QString workingDirectory;        // the test's own when empty
    QProcessEnvironment environment; // the test's own when empty
    // Keeps the test's event loop running while waiting, for servers living in the test.
    bool eventLoop = false;
    std::function<void(QProcess&)> prepare; // called just before the start
};

// For a command that lays out text without a window: no display, and a window platform that
// could not start here, so a run that needed one would fail.
inline Options withoutDisplay() {
    Options options;
    options.environment = QProcessEnvironment::systemEnvironment();
    options.environment.remove(QStringLiteral("DISPLAY"));
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    options.timeoutMs = 60000;
    return options;
}

inline bool waitWithEventLoop(QProcess& process, int timeoutMs) {
    if (process.state() == QProcess::NotRunning)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    return ended;
}

inline Result run(const QStringList& args, const Options& options = {}) {
    QProcess process;
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (!options.environment.isEmpty())
        process.setProcessEnvironment(options.environment);
    if (options.prepare)
        options.prepare(process);
    // A busy Wine now and then fails to create a process that starts fine a moment later; a
    // start that fails twice more is reported.
    for (int attempt = 0; attempt < 3; ++attempt) {
        process.start(options.program, args);
        if (process.waitForStarted(options.timeoutMs))
            break;
    }
    Result result;
    result.finished = options.eventLoop ? waitWithEventLoop(process, options.timeoutMs)
                                        : process.waitForFinished(options.timeoutMs);
    if (!result.finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    if (result.finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else // the log of a failed run says why it has no exit code
        qWarning("%s %s: %s, status %d, code 0x%x", qPrintable(options.program),
                 qPrintable(args.join(QLatin1Char(' '))),
                 result.finished ? "ended abnormally" : qPrintable(process.errorString()),
                 int(process.exitStatus()), unsigned(process.exitCode()));
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace CliRun
