#include "platform/rasterkit/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace LargePages {

void advise(void* cells, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t k_page = std::uintptr_t{2} << 20;
    if (cells == nullptr || bytes < k_worth_from) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(cells);
    const std::uintptr_t first = (start + k_page - 1) & ~(k_page - 1);
    const std::uintptr_t last = (start + bytes) & ~(k_page - 1);
    if (last > first) {
        // A refusal leaves the memory as it was: nothing to report.
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)cells;
    (void)bytes;
#endif
}

bool populate(void* cells, std::size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    constexpr std::uintptr_t k_small_page = 4096;
    if (cells == nullptr || bytes == 0) {
        return true;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(cells);
    // The pages the block touches, whole: the parts of its first and last
    // pages outside it keep what they hold too.
    const std::uintptr_t first = start & ~(k_small_page - 1);
    const std::uintptr_t last = (start + bytes + k_small_page - 1) & ~(k_small_page - 1);
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#else
    (void)cells;
    (void)bytes;
    return false;
#endif
}

}  // namespace LargePages
