#pragma once

#include <QString>
#include <QtGlobal>

// Runs the external updater: starts a program on its own (it is never killed by us) and
// waits a bounded time for it to end, without processing any user-interface messages.
namespace ProgramRun {

constexpr int UpdaterWaitLimitMs = 150000;

// Path_Program + "/" + the updater's file name (ProgramFolders::updaterFileName()).
QString updaterProgram(const QString& pathProgram);

// The updater to start for the job file in pathProgram: the one in pathProgram when it is
// there (run without arguments: it reads the job beside itself), otherwise shippedUpdater
// (an installation's stand-in, empty when there is none) with the job file's path as its
// argument. Without either, updaterProgram(pathProgram), whose start then fails as before.
struct UpdaterCommand {
    QString program;
    QString parameters; // in the form QProcess::splitCommand reads
};
UpdaterCommand updaterCommand(const QString& pathProgram, const QString& shippedUpdater);

struct Outcome {
    bool started = false;
    bool ended = false; // false: still running when the wait limit was reached
    qint64 pid = 0;
};

// Starts program with the command-line text parameters in the configurator's own working
// folder, then waits until it ends or waitLimitMs have passed, checking every 10 ms. When the
// limit is reached the program keeps running. hidden asks for no window where the platform
// shows one for a started program (Windows); it changes nothing elsewhere. On Windows the
// shell starts the program, and each 10 ms check waits on the named event "HandleCed", which
// another process may signal to cut one check short. The caller reports nothing of the
// outcome to the user; tests read it.
Outcome Start_Program(const QString& program, const QString& parameters, bool hidden,
                      int waitLimitMs = UpdaterWaitLimitMs);

} // namespace ProgramRun
