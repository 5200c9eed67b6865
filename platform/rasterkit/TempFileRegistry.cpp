#include "platform/rasterkit/TempFileRegistry.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// A slot is free, being filled or emptied by its owner, or holds a name
// the signal handler may remove. Only a slot in the last state is read by
// the handler, so a name is never seen half written.
enum SlotState : int { k_free = 0, k_busy = 1, k_live = 2 };

struct Slot {
    std::atomic<int> state{k_free};
    char path[TempFileRegistry::max_path + 1];
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

Slot g_slots[TempFileRegistry::max_entries];
std::atomic<bool> g_installed{false};

extern "C" void cleanup_and_reraise(int sig) {
    const int saved_errno = errno;
    TempFileRegistry::unlink_all();
    // SA_RESETHAND has put the default action back; the signal is blocked
    // while this handler runs, so it is delivered as soon as we return.
    ::raise(sig);
    errno = saved_errno;
}

void install_for(int sig) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = &cleanup_and_reraise;
    sigemptyset(&action.sa_mask);
    // Both signals wait while either handler runs, so the files are removed
    // once and the first signal decides how the process ends.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &action, nullptr);
}

}  // namespace

int TempFileRegistry::add(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    const std::size_t length = std::strlen(path);
    if (length == 0 || length > max_path) {
        return -1;
    }
    for (int i = 0; i < max_entries; ++i) {
        int expected = k_free;
        if (g_slots[i].state.compare_exchange_strong(expected, k_busy, std::memory_order_acquire)) {
            std::memcpy(g_slots[i].path, path, length + 1);
            g_slots[i].state.store(k_live, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void TempFileRegistry::remove(int slot) {
    if (slot < 0 || slot >= max_entries) {
        return;
    }
    g_slots[slot].state.store(k_busy, std::memory_order_relaxed);
    g_slots[slot].path[0] = '\0';
    g_slots[slot].state.store(k_free, std::memory_order_release);
}

int TempFileRegistry::inq_count() {
    int n = 0;
    for (const Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == k_live) {
            ++n;
        }
    }
    return n;
}

void TempFileRegistry::unlink_all() {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == k_live) {
            ::unlink(slot.path);
        }
    }
}

void TempFileRegistry::install_signal_cleanup() {
    if (g_installed.exchange(true)) {
        return;
    }
    install_for(SIGINT);
    install_for(SIGTERM);
}
