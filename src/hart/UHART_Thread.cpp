#include "hart/UHART_Thread.h"

#include "hart/UdpEndpoint.h"

namespace {
constexpr unsigned long TickMs = 10;
constexpr unsigned long StopGraceMs = 50;
} // namespace

THART_Thread::THART_Thread(const LangTexts& texts, Calls calls, quint16 converterPort,
                           QObject* parent)
    : QThread(parent), m_calls(std::move(calls)), m_converterPort(converterPort),
      m_machine(texts, makeHooks()) {
    start();
}

THART_Thread::~THART_Thread() {
    FExit = true;
    // Keep serving the worker's pending call while waiting for its loop to end, or a worker
    // waiting for this thread and this thread waiting for the worker would block each other.
    std::unique_lock<std::mutex> lock(m_callLock);
    if (!isRunning() && !isFinished())
        m_loopEnded = true; // the thread could not start
    for (;;) {
        if (m_callPending && m_pendingCall) {
            lock.unlock();
            servePending();
            lock.lock();
        } else if (m_loopEnded) {
            break;
        } else {
            m_callWake.wait(lock);
        }
    }
    lock.unlock();
    wait();
}

ScanMachine::Hooks THART_Thread::makeHooks() {
    ScanMachine::Hooks hooks;
    hooks.send = [this](const QString& address, const QByteArray& request) {
        return UDPs && UDPs->send(address, m_converterPort, request);
    };
    hooks.showStatus = [this](const QString& text) {
        runOnOwner([this, &text] {
            if (m_calls.showStatus)
                m_calls.showStatus(text);
        });
    };
    hooks.showResult = [this](int numDevices, const QVector<QByteArray>& devices) {
        runOnOwner([this, numDevices, &devices] {
            if (m_calls.showResult)
                m_calls.showResult(numDevices, devices);
        });
    };
    hooks.showFailure = [this] {
        runOnOwner([this] {
            if (m_calls.showFailure)
                m_calls.showFailure();
        });
    };
    return hooks;
}

void THART_Thread::HART_Discovery(const QString& ipAdd, const QString& numDevs) {
    m_machine.HART_Discovery(ipAdd, numDevs);
}

void THART_Thread::stop(THART_Thread*& worker) {
    if (!worker)
        return;
    worker->FExit = true;
    QThread::msleep(StopGraceMs);
    delete worker;
    worker = nullptr;
}

void THART_Thread::run() {
    UdpEndpoint endpoint([this](const QByteArray& datagram) { m_machine.receive(datagram); });
    // An endpoint that cannot open makes every send fail, so a scan ends as failed.
    if (endpoint.open())
        m_localPort = endpoint.localPort();
    UDPs = &endpoint;
    do {
        m_machine.step();
        QThread::msleep(TickMs);
    } while (!FExit);
    UDPs = nullptr;
    endpoint.close();
    // Notified under the lock: once the owner sees the end, the worker no longer touches
    // anything of this object.
    std::lock_guard<std::mutex> guard(m_callLock);
    m_loopEnded = true;
    m_callWake.notify_all();
}

void THART_Thread::runOnOwner(const std::function<void()>& call) {
    if (QThread::currentThread() == thread()) {
        if (!FExit)
            call();
        return;
    }
    std::unique_lock<std::mutex> lock(m_callLock);
    m_pendingCall = call;
    m_callPending = true;
    // Posted under the lock, so that the owner, which takes the lock to run the call, sees
    // everything the posting did.
    QMetaObject::invokeMethod(this, "servePending", Qt::QueuedConnection);
    m_callWake.notify_all();
    m_callWake.wait(lock, [this] { return !m_callPending; });
}

void THART_Thread::servePending() {
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> guard(m_callLock);
        // Nothing to do when no call waits, or when this one is already being run.
        if (!m_callPending || !m_pendingCall)
            return;
        call.swap(m_pendingCall);
    }
    // Once the owner has asked the worker to end, nothing reaches the owner any more.
    if (!FExit)
        call();
    {
        std::lock_guard<std::mutex> guard(m_callLock);
        m_callPending = false;
    }
    m_callWake.notify_all();
}
