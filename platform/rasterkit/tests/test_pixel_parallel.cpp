// Splitting rows over threads: coverage, nesting, concurrent callers and
// the thread limit.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/rasterkit/PixelParallel.h"

// Checks how an index range is split over threads: for_range hands half-open chunks [begin, end)
// to a callback, possibly on several threads at once. The callbacks therefore report through
// atomics or under a mutex, and the tests read those results as soon as for_range returns, which
// needs the call to block until its chunks are done. The thread limit outlives the test that sets
// it, so that test puts it back before it ends. The fork test repeats the call in child processes
// while another thread keeps the pool busy.
TEST(PixelParallel, EveryIndexRunsExactlyOnceInChunksOfAtLeastTheMinimum) {
    for (int count : {0, 1, 7, 64, 1000, 4097}) {
        for (int min_chunk : {1, 16, 5000}) {
            std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
            std::atomic<int> short_chunks{0};
            PixelParallel::for_range(count, min_chunk, [&](int begin, int end) {
                // Only the chunk that ends at count may be shorter than the minimum. With count 7
                // and a minimum of 16, the single chunk 0 to 7 is allowed.
                if (end - begin < min_chunk && end != count) {
                    ++short_chunks;
                }
                for (int i = begin; i < end; ++i) {
                    ++hits[static_cast<size_t>(i)];
                }
            });
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << count << " " << i;
            }
            EXPECT_EQ(short_chunks.load(), 0);
        }
    }
}

TEST(PixelParallel, NestedCallsRunOnTheCallingThread) {
    std::atomic<int> total{0};
    std::atomic<int> nested_elsewhere{0};
    PixelParallel::for_range(64, 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            // The id is taken inside the outer chunk, which may itself be running on a pool thread
            // and not on the test's own.
            const auto outer = std::this_thread::get_id();
            PixelParallel::for_range(100, 1, [&](int b, int e) {
                if (std::this_thread::get_id() != outer) {
                    ++nested_elsewhere;
                }
                total += e - b;
            });
        }
    });
    // 64 outer indices times 100 inner ones.
    EXPECT_EQ(total.load(), 6400);
    EXPECT_EQ(nested_elsewhere.load(), 0);
}

TEST(PixelParallel, ConcurrentCallersAllFinish) {
    std::vector<std::thread> callers;
    std::atomic<long> sum{0};
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([&] {
            for (int rep = 0; rep < 20; ++rep) {
                PixelParallel::for_range(500, 8, [&](int begin, int end) {
                    long s = 0;
                    for (int i = begin; i < end; ++i) {
                        s += i;
                    }
                    sum += s;
                });
            }
        });
    }
    for (auto& c : callers) {
        c.join();
    }
    // The indices 0 to 499 add up to 124750, and 6 callers with 20 repeats each add that 120
    // times: 14970000.
    EXPECT_EQ(sum.load(), 6L * 20 * (499L * 500 / 2));
}

TEST(PixelParallel, ThreadLimitOfOneKeepsWorkOnTheCaller) {
    PixelParallel::set_thread_limit(1);
    EXPECT_EQ(PixelParallel::inq_thread_limit(), 1);
    std::mutex m;
    std::set<std::thread::id> ids;
    PixelParallel::for_range(10000, 1, [&](int, int) {
        std::lock_guard<std::mutex> lock(m);
        ids.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(*ids.begin(), std::this_thread::get_id());
    // Zero lifts the limit, so the count falls back to the hardware's and later tests in this
    // process are not held to one thread.
    PixelParallel::set_thread_limit(0);
    EXPECT_EQ(PixelParallel::inq_thread_limit(), PixelParallel::inq_hardware_threads());
}

// A child forked while workers are busy (a writer process killed in a test,
// a helper program) runs its rows itself: the pool's threads are not in the
// child, and its lock may have been copied held.
TEST(PixelParallel, AForkedChildRunsItsRowsWithoutThePool) {
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        // Back-to-back calls let the forks below land at varying moments of the pool's work.
        while (!stop) {
            PixelParallel::for_range(4096, 1, [](int, int) {});
        }
    });
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::atomic<int> sum{0};
            PixelParallel::for_range(1000, 1, [&](int begin, int end) { sum += end - begin; });
            ::_exit(sum == 1000 ? 0 : 1);
        }
        int status = -1;
        pid_t done = 0;
        // Polling gives the child about 5 seconds (500 waits of 10 ms). A blocking wait would hang
        // the whole test along with a deadlocked child.
        for (int waited = 0; waited < 500 && done == 0; ++waited) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child hung in round " << round;
            break;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    }
    stop = true;
    busy.join();
}
