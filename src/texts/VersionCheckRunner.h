#pragma once

#include <QObject>
#include <atomic>
#include <functional>

class QThread;

// Runs one update check at a time on a worker thread and reports its result as a signal on
// the thread that owns the runner, so windows stay responsive while the request waits.
class VersionCheckRunner : public QObject {
    Q_OBJECT

public:
    using Check = std::function<bool()>;

    explicit VersionCheckRunner(QObject* parent = nullptr);
    // Waits for a running check; the check's own time-out bounds the wait.
    ~VersionCheckRunner() override;

    // Starts check on a worker thread unless one is still running; returns whether it
    // started. An empty check counts as "no newer version".
    bool start(Check check);
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void finished(bool newer);

private:
    void threadEnded();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_result{false};
};
