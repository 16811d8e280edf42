/*
 * Runs a caller-supplied check on a fresh QThread and reports its boolean result through the
 * finished signal on the runner's own thread. At most one check is in flight, because start()
 * refuses while a thread exists.
 */
#include "texts/VersionCheckRunner.h"

#include <QThread>

VersionCheckRunner::VersionCheckRunner(QObject* parent) : QObject(parent) {}

VersionCheckRunner::~VersionCheckRunner() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool VersionCheckRunner::start(Check check) {
    if (m_thread)
        return false;
    m_result = false;
    m_thread =
        QThread::create([this, check = std::move(check)] { m_result = check ? check() : false; });
    // QThread::finished comes from the worker; the queued connection brings it here.
    connect(m_thread, &QThread::finished, this, &VersionCheckRunner::threadEnded,
            Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void VersionCheckRunner::threadEnded() {
    QThread* thread = m_thread;
    // m_thread is cleared before finished is emitted, so a slot of finished may call start()
    // again.
    m_thread = nullptr;
    if (thread) {
        thread->wait();
        delete thread;
    }
    emit finished(m_result);
}
