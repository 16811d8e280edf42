#pragma once

#include "common/Constants.h"
#include "hart/ScanMachine.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class LangTexts;
class UdpEndpoint;

// The scan worker: a thread that steps the scan state machine every 10 milliseconds and owns
// the UDP endpoint whose receive thread delivers the converter's replies. It reaches its owner
// (the scan window, or the command line) only through three calls that run on the thread
// owning this object while the worker waits for them.
//
// Stopping: the owner sets FExit, waits 50 ms and deletes the worker. Deletion waits for the
// worker's loop to end and meanwhile serves its pending call, so it never deadlocks; once
// FExit is set, the calls no longer reach the owner.
class THART_Thread : public QThread {
    Q_OBJECT

public:
    struct Calls {
        std::function<void(const QString& status)> showStatus;
        std::function<void(int numDevices, const QVector<QByteArray>& devices)> showResult;
        std::function<void()> showFailure;
    };

    // Starts at once. texts must outlive the worker; converterPort is where requests go.
    THART_Thread(const LangTexts& texts, Calls calls, quint16 converterPort = Quorvin::ScanPort,
                 QObject* parent = nullptr);
    ~THART_Thread() override;

    // Starts a scan (see ScanMachine::HART_Discovery); called on the owner's thread.
    void HART_Discovery(const QString& ipAdd, const QString& numDevs);

    std::atomic<bool> FExit{false};

    // Valid after a finished scan until the worker is deleted.
    int FNum_Devices() const { return m_machine.numDevices(); }
    QVector<QByteArray> devices() const { return m_machine.devices(); }
    ScanMachine::State state() const { return m_machine.state(); }

    // The local port of the endpoint once it is open (0 before, or when it could not open).
    quint16 localPort() const { return m_localPort.load(); }

    // The owner's part of the stop: FExit, 50 ms, then deletion.
    static void stop(THART_Thread*& worker);

protected:
    void run() override;

private:
    ScanMachine::Hooks makeHooks();
    // Runs call on the owner's thread and returns when it has run (or was skipped).
    void runOnOwner(const std::function<void()>& call);
    Q_INVOKABLE void servePending();

    Calls m_calls;
    quint16 m_converterPort;
    ScanMachine m_machine;
    std::atomic<quint16> m_localPort{0};
    UdpEndpoint* UDPs = nullptr; // used by the worker thread only

    // The hand-over of calls to the owner and the end of the loop: the owner waits on
    // m_callWake for either a call to serve or the loop's end; the worker for its call's end.
    std::mutex m_callLock;
    std::condition_variable m_callWake;
    std::function<void()> m_pendingCall;
    bool m_callPending = false;
    bool m_loopEnded = false;
};
