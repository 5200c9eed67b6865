/*
 * Draws stamps from one shared atomic counter; the first is 1, above the default 0.
 */
#include "platform/krvlib/Timestamp.h"

#include <atomic>

Timestamp Timestamp::now() {
    static std::atomic<std::uint64_t> counter{0};
    return Timestamp(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}
