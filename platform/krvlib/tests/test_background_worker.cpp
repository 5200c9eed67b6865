// The worker thread: scheduling, the status protocol the drawing window's
// render relies on, aborts from another thread, destruction while working,
// and the thread-safe abort panel.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/BackgroundWorker.h"
#include "platform/krvlib/KRVThread.h"

namespace {

// Polls the status as the user-interface thread does, in short sleeps, for at
// most five seconds. Answers whether one of the wanted statuses was seen.
bool wait_for_status(const BackgroundWorker& w, std::initializer_list<int> wanted) {
    for (int i = 0; i < 5000; ++i) {
        const int s = w.inq_status_safe();
        for (int v : wanted) {
            if (s == v) {
                return true;
            }
        }
        KRVThread::msleep(1);
    }
    return false;
}

class TWorker;

// Answers the abort query from the worker's status, as the render's panel does.
class TWorkerAbortPanel : public AbortPanel {
  public:
    explicit TWorkerAbortPanel(const TWorker* w) : worker(w) {}
    bool inq_user_abort() override;

  private:
    const TWorker* worker;
};

// A job that runs until the test releases it or an abort arrives, polling its
// abort panel between steps like an evaluation does.
class TWorker : public BackgroundWorker {
  public:
    TWorker() : panel(this) {}
    ~TWorker() override { stop_worker(); }

    // Blocks until work has started (or five seconds passed).
    bool wait_started() {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(5), [this] { return started; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }

    std::atomic<int> runs{0};
    std::atomic<bool> saw_abort{false};
    // Outlive the worker, for tests that delete it.
    std::shared_ptr<std::atomic<bool>> saw_abort_after = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> job_ended = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> throw_in_work{false};
    std::atomic<bool> deaf_to_abort{false};  // a job slow to notice an abort
    std::string result;                      // written by work, read only while the status is 4
    TWorkerAbortPanel panel;

  protected:
    void work() override {
        ++runs;
        {
            std::lock_guard<std::mutex> lock(m);
            started = true;
            released = false;
            cv.notify_all();
        }
        run_job();
        std::lock_guard<std::mutex> lock(m);
        started = false;  // the next wait_started waits for the next job
        *job_ended = true;
    }

  private:
    void run_job() {
        if (throw_in_work) {
            std::lock_guard<std::mutex> lock(m);
            started = false;
            throw std::runtime_error("job failed");
        }
        for (;;) {
            if (!deaf_to_abort && panel.inq_user_abort()) {
                saw_abort = true;
                *saw_abort_after = true;
                panel.set_message("stopped");
                return;
            }
            std::unique_lock<std::mutex> lock(m);
            if (cv.wait_for(lock, std::chrono::milliseconds(2), [this] { return released; })) {
                result = "frame " + std::to_string(runs.load());
                return;
            }
        }
    }

    friend class TWorkerAbortPanel;
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool released = false;
};

bool TWorkerAbortPanel::inq_user_abort() {
    return worker->inq_status_safe() == BackgroundWorker::k_status_abort_requested;
}

TEST(BackgroundWorkerTest, RunsEachScheduledJobToAResult) {
    TWorker w;
    EXPECT_EQ(w.inq_status_safe(), 0);
    w.abort();  // nothing to abort
    EXPECT_EQ(w.inq_status_safe(), 0);

    for (int job = 1; job <= 2; ++job) {
        ASSERT_TRUE(w.schedule(0));
        EXPECT_EQ(w.inq_status_safe(), 2);  // busy from the moment schedule returns
        ASSERT_TRUE(w.wait_started());
        EXPECT_FALSE(w.schedule(0));  // one job at a time
        w.release();
        ASSERT_TRUE(wait_for_status(w, {4}));
        EXPECT_EQ(w.result, "frame " + std::to_string(job));
    }
    w.abort();  // a finished job keeps its result
    EXPECT_EQ(w.inq_status_safe(), 4);
    EXPECT_EQ(w.runs, 2);
}

TEST(BackgroundWorkerTest, AbortFromAnotherThreadEndsInASafeState) {
    TWorker w;
    w.deaf_to_abort = true;
    ASSERT_TRUE(w.schedule(0));
    ASSERT_TRUE(w.wait_started());
    std::thread ui([&w] { w.abort(); });
    ui.join();
    // Until the job notices, the abort stays pending and no new job starts.
    EXPECT_EQ(w.inq_status_safe(), 3);
    EXPECT_FALSE(w.schedule(0));
    w.abort();
    EXPECT_EQ(w.inq_status_safe(), 3);
    w.deaf_to_abort = false;
    ASSERT_TRUE(wait_for_status(w, {5}));
    EXPECT_TRUE(w.saw_abort);
    EXPECT_EQ(w.panel.inq_message(), "stopped");

    // Restarting after an abort runs a fresh job.
    ASSERT_TRUE(w.schedule(0));
    ASSERT_TRUE(w.wait_started());
    w.release();
    EXPECT_TRUE(wait_for_status(w, {4}));
}

TEST(BackgroundWorkerTest, AbortBeforeWorkBeginsCancelsTheJob) {
    TWorker w;
    ASSERT_TRUE(w.schedule(60000));
    EXPECT_EQ(w.inq_status_safe(), 2);
    w.abort();
    EXPECT_EQ(w.inq_status_safe(), 5);
    KRVThread::msleep(20);
    EXPECT_EQ(w.runs, 0);

    ASSERT_TRUE(w.schedule(0));
    ASSERT_TRUE(w.wait_started());
    w.release();
    EXPECT_TRUE(wait_for_status(w, {4}));
    EXPECT_EQ(w.runs, 1);
}

TEST(BackgroundWorkerTest, DelayedJobStartsOnItsOwn) {
    TWorker w;
    ASSERT_TRUE(w.schedule(5));
    ASSERT_TRUE(w.wait_started());
    w.release();
    EXPECT_TRUE(wait_for_status(w, {4}));
}

TEST(BackgroundWorkerTest, JobThatThrowsEndsWithoutAResult) {
    TWorker w;
    w.throw_in_work = true;
    ASSERT_TRUE(w.schedule(0));
    EXPECT_TRUE(wait_for_status(w, {5}));
    w.throw_in_work = false;
    ASSERT_TRUE(w.schedule(0));
    ASSERT_TRUE(w.wait_started());
    w.release();
    EXPECT_TRUE(wait_for_status(w, {4}));
}

TEST(BackgroundWorkerTest, DestructionStopsTheJobAndJoinsTheThread) {
    // Working: the job sees the abort and the destructor waits for it.
    auto working = std::make_unique<TWorker>();
    ASSERT_TRUE(working->schedule(0));
    ASSERT_TRUE(working->wait_started());
    auto saw_abort = working->saw_abort_after;
    auto ended = working->job_ended;
    working.reset();
    EXPECT_TRUE(*saw_abort);
    EXPECT_TRUE(*ended);

    // Scheduled far ahead: the job never runs.
    auto waiting = std::make_unique<TWorker>();
    ASSERT_TRUE(waiting->schedule(60000));
    ended = waiting->job_ended;
    waiting.reset();
    EXPECT_FALSE(*ended);

    // Never scheduled, and finished.
    auto idle = std::make_unique<TWorker>();
    idle.reset();
    auto done = std::make_unique<TWorker>();
    ASSERT_TRUE(done->schedule(0));
    ASSERT_TRUE(done->wait_started());
    done->release();
    ASSERT_TRUE(wait_for_status(*done, {4}));
    done.reset();
}

TEST(BackgroundWorkerTest, WaitingForTheStopAsTheRenderGlyphDoes) {
    // Abort, then sleep until the status is 4 or 5, then delete.
    auto w = std::make_unique<TWorker>();
    ASSERT_TRUE(w->schedule(0));
    ASSERT_TRUE(w->wait_started());
    w->abort();
    int naps = 0;
    while (w->inq_status_safe() != 4 && w->inq_status_safe() != 5 && naps < 250) {
        KRVThread::msleep(20);
        ++naps;
    }
    EXPECT_EQ(w->inq_status_safe(), 5);
    EXPECT_TRUE(w->saw_abort);
}

TEST(AbortPanelTest, UserAbortAndMessagesCrossThreads) {
    AbortPanel panel;
    EXPECT_FALSE(panel.inq_user_abort());
    EXPECT_TRUE(panel.inq_message().is_null());
    std::atomic<int> steps{0};
    std::thread job([&] {
        while (!panel.inq_user_abort()) {
            panel.set_message("step " + std::to_string(++steps));
            KRVThread::msleep(1);
        }
        panel.set_message("done");
    });
    while (steps < 3) {
        (void)panel.inq_message();
        KRVThread::msleep(1);
    }
    panel.set_user_abort(true);
    job.join();
    EXPECT_EQ(panel.inq_message(), "done");
    panel.set_user_abort(false);
    EXPECT_FALSE(panel.inq_user_abort());
}

TEST(KRVThreadTest, MsleepSleepsAtLeastTheTimeAsked) {
    const auto t0 = std::chrono::steady_clock::now();
    KRVThread::msleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15));
    KRVThread::msleep(0);
    KRVThread::msleep(-3);
}

}  // namespace
