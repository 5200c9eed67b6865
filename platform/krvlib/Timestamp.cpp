#include "platform/krvlib/Timestamp.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t>& clock_counter() {
    static std::atomic<std::uint64_t> counter{0};
    return counter;
}

}  // namespace

Timestamp Timestamp::inq_present() {
    return Timestamp(clock_counter().load(std::memory_order_acquire));
}

Timestamp Timestamp::advance() {
    return Timestamp(clock_counter().fetch_add(1, std::memory_order_acq_rel) + 1);
}
