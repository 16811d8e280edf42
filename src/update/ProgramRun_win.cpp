/*
 * Starts a program through the shell and, when a process handle comes back, checks its exit code
 * every 10 ms until it ends or waitLimitMs pass, then closes the handle and leaves the program
 * running. The named event is created or opened before the start and cleared after it. It only
 * shortens a 10 ms wait when signalled, and without it each step sleeps instead.
 */
#include "update/ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <string>

#include <windows.h>

#include <shellapi.h>

namespace ProgramRun {

namespace {

constexpr DWORD PollStepMs = 10;

} // namespace

Outcome Start_Program(const QString& program, const QString& parameters, bool hidden,
                      int waitLimitMs) {
    Outcome outcome;
    const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, L"HandleCed");

    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring commandLine = parameters.toStdWString();
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof(run);
    // Without this flag the shell returns no process handle and there would be nothing to poll.
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpFile = file.c_str();
    run.lpParameters = commandLine.c_str();
    run.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    try {
        outcome.started = ::ShellExecuteExW(&run) != FALSE;
    } catch (...) {
        outcome.started = false;
    }
    // An event opened by name may already be signalled; clearing it here keeps an earlier signal
    // from cutting the first check short.
    if (event)
        ::ResetEvent(event);

    // The shell can succeed without starting a new process and leave hProcess null; then pid stays
    // 0 and ended false.
    if (outcome.started && run.hProcess) {
        outcome.pid = ::GetProcessId(run.hProcess);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            DWORD exitCode = 0;
            // A failed query ends the wait with ended left false.
            if (!::GetExitCodeProcess(run.hProcess, &exitCode))
                break;
            if (exitCode != STILL_ACTIVE) {
                outcome.ended = true;
                break;
            }
            if (waited.elapsed() >= waitLimitMs)
                break;
            if (event)
                ::WaitForSingleObject(event, PollStepMs);
            else
                ::Sleep(PollStepMs);
        }
        ::CloseHandle(run.hProcess);
    }
    if (event)
        ::CloseHandle(event);
    return outcome;
}

} // namespace ProgramRun
