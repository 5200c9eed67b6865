#include "render/ReadAheadThreads.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

ReadAheadThreads::ReadAheadThreads(int threads) : m_most(std::max(1, threads)) {}

ReadAheadThreads::~ReadAheadThreads() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_reads.clear();
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void ReadAheadThreads::add(std::function<void()> read) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) {
        return;
    }
    m_reads.push_back(std::move(read));
    // A thread more only while every one is busy: reads queued one at a
    // time behind a quick frame need no more than one.
    if (static_cast<int>(m_threads.size()) < m_most &&
        m_running + static_cast<int>(m_reads.size()) > static_cast<int>(m_threads.size())) {
        try {
            m_threads.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // The threads there are take it; with none, it is dropped.
            if (m_threads.empty()) {
                m_reads.clear();
            }
            return;
        }
    }
    m_queued.notify_one();
}

void ReadAheadThreads::wait_until_idle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_reads.empty() && m_running == 0; });
}

void ReadAheadThreads::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || !m_reads.empty(); });
        if (m_reads.empty()) {
            return;
        }
        std::function<void()> read = std::move(m_reads.front());
        m_reads.pop_front();
        ++m_running;
        lock.unlock();
        try {
            read();
        } catch (const std::exception&) {
            // A head start that failed: the frame reads it itself.
        }
        lock.lock();
        --m_running;
        if (m_reads.empty() && m_running == 0) {
            m_idle.notify_all();
        }
    }
}
