#include "update/ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProgramRun {

namespace {

constexpr int PollStepMs = 10;

// The started program is detached, so it is not our child and cannot be waited for. It has
// ended when it no longer exists or is only a zombie its new parent has not reaped yet.
bool processGone(qint64 pid) {
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return true;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
#else
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}

// Waits until pid has ended or limitMs have passed; true when it ended.
bool waitForEnd(qint64 pid, int limitMs) {
    QElapsedTimer waited;
    waited.start();
#if defined(Q_OS_LINUX) && defined(SYS_pidfd_open)
    // A process descriptor becomes readable when the process ends, child or not.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (pidfd >= 0) {
        bool ended = false;
        while (!ended && waited.elapsed() < limitMs) {
            pollfd pfd{pidfd, POLLIN, 0};
            const int step = int(qMin<qint64>(PollStepMs, limitMs - waited.elapsed()));
            ended = ::poll(&pfd, 1, qMax(step, 0)) > 0;
        }
        ::close(pidfd);
        return ended;
    }
#endif
    while (!processGone(pid)) {
        if (waited.elapsed() >= limitMs)
            return false;
        QThread::msleep(PollStepMs);
    }
    return true;
}

} // namespace

Outcome Start_Program(const QString& program, const QString& parameters, bool hidden,
                      int waitLimitMs) {
    Q_UNUSED(hidden);
    Outcome outcome;
    qint64 pid = 0;
    // No working folder given: the program inherits ours.
    if (!QProcess::startDetached(program, QProcess::splitCommand(parameters), QString(), &pid))
        return outcome;
    outcome.started = true;
    outcome.pid = pid;
    outcome.ended = waitForEnd(pid, waitLimitMs);
    return outcome;
}

} // namespace ProgramRun
