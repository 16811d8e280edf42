#pragma once

#include "common/SafeSave.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Holds a folder's lock from a thread of its own, as another program busy in the folder
// would (a plant run on a slow share), until release() or destruction:
//
//   HeldFolder held(projectFolder);
//   ... the window's save gives Busy after the lock wait ...
//   held.release();
class HeldFolder {
public:
    explicit HeldFolder(const QString& folder) {
        m_thread = std::thread([this, folder] {
            const SafeSave::Settled scope(folder);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = scope.outcome().ok();
            m_started = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    ~HeldFolder() { release(); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Whether the thread got the lock.
    bool held() const { return m_held; }

    void release() {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_held = false;
    bool m_released = false;
    std::thread m_thread;
};
