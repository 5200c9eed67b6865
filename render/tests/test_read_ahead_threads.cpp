// Reads queued ahead of the frames: every one queued runs, no more at once
// than the threads allowed, and destroying the threads drops what has not
// started while it waits for what has.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "render/ReadAheadThreads.h"

namespace {

// Reads that block until let go, counting how many run at once.
struct Gate {
    std::mutex m;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    int most_at_once = 0;
    int finished = 0;
    int dropped = 0;

    void read() {
        std::unique_lock<std::mutex> lock(m);
        ++running;
        most_at_once = std::max(most_at_once, running);
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        --running;
        ++finished;
        changed.notify_all();
    }
    void let_go() {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        changed.notify_all();
    }
    template <class Pred>
    void wait_for(Pred pred) {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return pred(*this); });
    }
};

// Tells the gate when the read holding it is destroyed without running.
struct DropWatch {
    explicit DropWatch(Gate* g) : gate(g) {}
    Gate* gate;
    bool ran = false;
    ~DropWatch() {
        if (!ran) {
            std::lock_guard<std::mutex> lock(gate->m);
            ++gate->dropped;
            gate->changed.notify_all();
        }
    }
};

}  // namespace

TEST(ReadAheadThreads, RunsEveryReadQueuedNoMoreAtOnceThanItsThreads) {
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Gate gate;
        ReadAheadThreads ahead(threads);
        EXPECT_EQ(ahead.inq_threads(), threads);
        for (int i = 0; i < 9; ++i) {
            ahead.add([&gate] { gate.read(); });
        }
        gate.wait_for([&](const Gate& g) { return g.running == threads; });
        gate.let_go();
        ahead.wait_until_idle();
        EXPECT_EQ(gate.finished, 9);
        EXPECT_EQ(gate.most_at_once, threads);
    }
}

TEST(ReadAheadThreads, DestroyedItDropsReadsNotStartedAndWaitsForThoseUnderWay) {
    Gate gate;
    auto ahead = std::make_unique<ReadAheadThreads>(1);
    ahead->add([&gate] { gate.read(); });
    gate.wait_for([](const Gate& g) { return g.running == 1; });
    for (int i = 0; i < 3; ++i) {
        auto watch = std::make_shared<DropWatch>(&gate);
        ahead->add([watch] {
            watch->ran = true;
            watch->gate->read();
        });
    }
    std::thread destroyer([&ahead] { ahead.reset(); });
    // The reads behind the one under way are dropped before it ends...
    gate.wait_for([](const Gate& g) { return g.dropped == 3; });
    EXPECT_EQ(gate.finished, 0);
    gate.let_go();
    destroyer.join();
    // ... and the one under way ended before the threads were gone.
    EXPECT_EQ(gate.finished, 1);
    // A zero or negative count still runs reads, one at a time.
    ReadAheadThreads one(0);
    EXPECT_EQ(one.inq_threads(), 1);
    std::atomic<int> ran{0};
    one.add([&ran] { ++ran; });
    one.wait_until_idle();
    EXPECT_EQ(ran.load(), 1);
}
