#pragma once
// ReadAheadThreads: a few threads of their own that run reads queued for
// later frames while the current frame renders.
//
// A frame that reads a new image waits for it, and a file read through the
// image library's reader is decoded by one process at its own pace while
// the frame's pixel kernels leave their cores idle. Reads queued here run
// beside the frame instead, up to inq_threads() at once, in the order they
// were queued; the frame that needs one of those images later finds it read
// (or waits only for what is left of its read).
//
// Reads are head starts only: a read must not report anything or hold
// anything the frame depends on, and one dropped unstarted changes nothing
// but the time. Each read runs once on one of the threads; no exception
// may leave it (one that does is dropped). Thread-safe.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ReadAheadThreads {
  public:
    // At most `threads` reads run at once (at least 1); the threads are
    // started as reads are queued.
    explicit ReadAheadThreads(int threads);
    // Drops the reads not started and waits for those under way.
    ~ReadAheadThreads();
    ReadAheadThreads(const ReadAheadThreads&) = delete;
    ReadAheadThreads& operator=(const ReadAheadThreads&) = delete;

    // Queues a read. When no thread can be started the read is dropped.
    void add(std::function<void()> read);
    // Returns once every read queued so far has run.
    void wait_until_idle();

    int inq_threads() const { return m_most; }

  private:
    void run();

    const int m_most;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_reads;
    std::vector<std::thread> m_threads;
    int m_running = 0;
    bool m_stopping = false;
};
