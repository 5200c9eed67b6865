#pragma once
// BackgroundWorker: runs one job at a time (the virtual work operation) on a
// worker thread of its own, while another thread (the user interface)
// schedules it, aborts it and polls its status.
//
// Status (inq_status_safe, readable from any thread at any time):
//   0  never scheduled
//   1  not reported by this worker; callers treat it as idle, like 0
//   2  working: scheduled and not yet finished (also while the start delay
//      given to schedule runs)
//   3  abort requested while work runs
//   4  finished with a result
//   5  ended after an abort (or work that ended by throwing)
// Transitions: 0/4/5 -> 2 by schedule; 2 -> 3 by abort while work runs, or
// 2 -> 5 by abort before work began; 2 -> 4 and 3 -> 5 when work returns.
// Only schedule leaves 0, 4 and 5, and only the worker thread leaves 2 or 3
// (apart from an abort before work began), so while the status is 0, 1, 4 or
// 5 the job's data belong to the scheduling thread: it may replace the
// request, take the result or delete the worker. A scheduled job never shows
// an idle status before it starts, so it cannot start under a request that is
// being replaced.
//
// Aborting is cooperative: work polls inq_abort_requested (or an AbortPanel
// answering from it) between steps and returns early.
//
// Destruction stops the job (as abort does) and joins the thread. A subclass
// whose work uses its own members must call stop_worker() at the start of its
// destructor, so that no work runs while those members are destroyed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class BackgroundWorker {
  public:
    enum Status : int {
        k_status_new = 0,
        k_status_working = 2,
        k_status_abort_requested = 3,
        k_status_finished = 4,
        k_status_aborted = 5,
    };

    BackgroundWorker() = default;
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;
    virtual ~BackgroundWorker();

    // Starts work on the worker thread after delay_ms milliseconds (at once
    // for 0 or less); the status is 2 from the moment this returns. Answers
    // false, changing nothing, while a job is under way (status 2 or 3) or
    // after stop_worker.
    bool schedule(int delay_ms);
    // Asks the job to stop: status 2 becomes 3 while work runs, or 5 at once
    // when work has not begun. Nothing for any other status.
    void abort();
    // The status, read safely from any thread.
    int inq_status_safe() const { return m_status.load(std::memory_order_acquire); }

  protected:
    // The job, run on the worker thread. Should return soon after
    // inq_abort_requested turns true.
    virtual void work() = 0;

    // True while an abort of the running job is pending (status 3).
    bool inq_abort_requested() const { return inq_status_safe() == k_status_abort_requested; }

    // Aborts any job, waits for work to return and ends the thread; the
    // worker takes no more jobs. Never call it from work itself.
    void stop_worker();

  private:
    void run();
    void abort_locked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_status{k_status_new};
    bool m_pending = false;  // scheduled, work not yet begun
    bool m_quit = false;
    std::chrono::steady_clock::time_point m_start_at;
    std::thread m_thread;
};
