#pragma once
// PixelParallel: runs the rows of a pixel kernel on several threads inside
// one call.
//
// A process-wide pool of worker threads (one fewer than the hardware
// threads the process may run on, made on first use) takes chunks of a
// range of rows; the calling thread works on its own call as well, so a
// call always finishes even when every worker is busy with other callers.
// A call made from inside a kernel that is already running on the pool runs
// on the calling thread alone. Kernels must write each row from that row's
// inputs only; the result is then the same whatever the number of threads.
#include <functional>

class PixelParallel {
  public:
    // Calls fn(begin, end) for consecutive chunks covering 0 .. count-1, each
    // chunk at least min_chunk long (except the last), on up to
    // inq_thread_limit() threads. Returns when every chunk has run. Nothing
    // happens for count <= 0.
    static void for_range(int count, int min_chunk, const std::function<void(int, int)>& fn);

    // The most threads one call may use, the calling thread included. It
    // starts at the number of hardware threads; set_thread_limit(0) restores
    // that and 1 makes every call run on the calling thread only.
    static void set_thread_limit(int threads);
    static int inq_thread_limit();
    // The number of hardware threads the process may run on (its CPU
    // affinity, else the machine's count; at least 1), read once.
    static int inq_hardware_threads();
};
