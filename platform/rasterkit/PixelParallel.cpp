#include "platform/rasterkit/PixelParallel.h"

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call of for_range: chunks are handed out through `next`; the caller
// waits until `finished` reaches the chunk count.
struct Job {
    const std::function<void(int, int)>* fn = nullptr;
    int count = 0;
    int chunk = 1;
    int chunks = 0;
    int helpers_allowed = 0;  // workers that may join, besides the caller
    std::atomic<int> next{0};
    std::atomic<int> helpers{0};
    std::atomic<int> finished{0};
    std::mutex m;
    std::condition_variable cv;

    // Runs chunks until none is left; answers how many it ran.
    int work() {
        int ran = 0;
        for (;;) {
            const int c = next.fetch_add(1);
            if (c >= chunks) {
                break;
            }
            const int begin = c * chunk;
            const int end = std::min(count, begin + chunk);
            (*fn)(begin, end);
            ++ran;
        }
        return ran;
    }
    void report(int ran) {
        if (ran == 0) {
            return;
        }
        if (finished.fetch_add(ran) + ran == chunks) {
            std::lock_guard<std::mutex> lock(m);
            cv.notify_all();
        }
    }
};

thread_local bool t_in_kernel = false;

class Pool {
  public:
    static Pool& instance() {
        // Never destroyed: workers may still be parked when static
        // destructors run at exit.
        static Pool* pool = new Pool();
        return *pool;
    }

    void submit(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_cv.notify_all();
    }

    void retire(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
        if (it != m_jobs.end()) {
            m_jobs.erase(it);
        }
    }

    int workers() const { return static_cast<int>(m_threads.size()); }

    // A forked child has a copy of the pool without its threads, and its
    // locks may have been copied while a worker held them: the child must
    // never touch it.
    bool in_owner_process() const { return m_owner == ::getpid(); }

  private:
    Pool() : m_owner(::getpid()) {
        const int n = PixelParallel::inq_hardware_threads() - 1;
        for (int i = 0; i < n; ++i) {
            m_threads.emplace_back([this] { run(); });
            m_threads.back().detach();
        }
    }

    void run() {
        t_in_kernel = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return !m_jobs.empty(); });
                // Take the oldest job that still has chunks and room for a
                // helper; drop exhausted ones from the queue.
                for (auto it = m_jobs.begin(); it != m_jobs.end();) {
                    Job& j = **it;
                    if (j.next.load() >= j.chunks) {
                        it = m_jobs.erase(it);
                        continue;
                    }
                    if (j.helpers.fetch_add(1) < j.helpers_allowed) {
                        job = *it;
                        break;
                    }
                    j.helpers.fetch_sub(1);
                    ++it;
                }
                if (!job) {
                    // Every queued job is fully staffed; wait for a change.
                    m_cv.wait(lock);
                    continue;
                }
            }
            job->report(job->work());
            m_cv.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    pid_t m_owner;
};

std::atomic<int> g_thread_limit{0};

}  // namespace

int PixelParallel::inq_hardware_threads() {
    // The processors this process may run on: a render pinned to two cores
    // of a larger machine (taskset, a container's cpuset) gains nothing from
    // more workers, and each one it wakes takes a turn on those two cores.
    static const int n = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) {
            return CPU_COUNT(&set);
        }
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }();
    return n;
}

void PixelParallel::set_thread_limit(int threads) {
    g_thread_limit.store(std::max(0, threads));
}

int PixelParallel::inq_thread_limit() {
    const int limit = g_thread_limit.load();
    return limit > 0 ? limit : inq_hardware_threads();
}

void PixelParallel::for_range(int count, int min_chunk, const std::function<void(int, int)>& fn) {
    if (count <= 0) {
        return;
    }
    min_chunk = std::max(1, min_chunk);
    const int threads = inq_thread_limit();
    if (threads <= 1 || t_in_kernel || count <= min_chunk || !Pool::instance().in_owner_process()) {
        fn(0, count);
        return;
    }
    // Several chunks per thread even out rows of unequal cost and threads
    // that the system sets aside for a while.
    const int wanted_chunks = threads * 8;
    const int chunk = std::max(min_chunk, (count + wanted_chunks - 1) / wanted_chunks);
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    job->count = count;
    job->chunk = chunk;
    job->chunks = (count + chunk - 1) / chunk;
    Pool& pool = Pool::instance();
    job->helpers_allowed = std::min(threads - 1, std::min(pool.workers(), job->chunks - 1));
    if (job->helpers_allowed > 0) {
        pool.submit(job);
    }
    t_in_kernel = true;
    job->report(job->work());
    t_in_kernel = false;
    {
        std::unique_lock<std::mutex> lock(job->m);
        job->cv.wait(lock, [&] { return job->finished.load() == job->chunks; });
    }
    if (job->helpers_allowed > 0) {
        pool.retire(job);
    }
}
