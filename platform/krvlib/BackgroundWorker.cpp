#include "platform/krvlib/BackgroundWorker.h"

// The status only changes under m_mutex; it is atomic so that polls (and the
// job's own abort queries) need no lock.

BackgroundWorker::~BackgroundWorker() {
    stop_worker();
}

bool BackgroundWorker::schedule(int delay_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int status = m_status.load(std::memory_order_relaxed);
    if (m_quit || status == k_status_working || status == k_status_abort_requested) {
        return false;
    }
    m_start_at =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms > 0 ? delay_ms : 0);
    m_pending = true;
    m_status.store(k_status_working, std::memory_order_release);
    if (!m_thread.joinable()) {
        // Started on first use, so a worker that never runs costs no thread.
        m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
    return true;
}

void BackgroundWorker::abort() {
    std::lock_guard<std::mutex> lock(m_mutex);
    abort_locked();
}

void BackgroundWorker::abort_locked() {
    if (m_status.load(std::memory_order_relaxed) != k_status_working) {
        return;
    }
    if (m_pending) {
        m_pending = false;
        m_status.store(k_status_aborted, std::memory_order_release);
        m_wake.notify_all();
    } else {
        m_status.store(k_status_abort_requested, std::memory_order_release);
    }
}

void BackgroundWorker::stop_worker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        abort_locked();
        m_wake.notify_all();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BackgroundWorker::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending; });
        if (m_quit) {
            return;  // stop_worker has already turned a pending job into 5
        }
        // Wait out the start delay; an abort or a stop cancels the job meanwhile.
        if (m_wake.wait_until(lock, m_start_at, [this] { return m_quit || !m_pending; })) {
            continue;
        }
        m_pending = false;
        lock.unlock();
        bool failed = false;
        try {
            work();
        } catch (...) {
            // Nothing may escape the thread; the job simply has no result.
            failed = true;
        }
        lock.lock();
        const bool aborted = m_status.load(std::memory_order_relaxed) == k_status_abort_requested;
        m_status.store(aborted || failed ? k_status_aborted : k_status_finished,
                       std::memory_order_release);
    }
}
