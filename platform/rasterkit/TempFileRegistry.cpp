#include "platform/rasterkit/TempFileRegistry.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// A slot is free; being filled or emptied by its owner (name not to be
// read); named, its file perhaps not made yet; or holding a file the
// signal handler removes. Only a slot in the last state is removed by the
// handler, so a name is never seen half written.
enum SlotState : int { k_free = 0, k_busy = 1, k_creating = 2, k_live = 3 };

struct Slot {
    std::atomic<int> state{k_free};
    char path[TempFileRegistry::max_path + 1];
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

Slot g_slots[TempFileRegistry::max_entries];
std::atomic<bool> g_installed{false};
std::atomic<bool> g_stopping{false};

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

TempFileRegistry::ScopedSignalHold::ScopedSignalHold() {
    sigset_t hold;
    sigemptyset(&hold);
    sigaddset(&hold, SIGINT);
    sigaddset(&hold, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &hold, &m_old);
}

TempFileRegistry::ScopedSignalHold::~ScopedSignalHold() {
    ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

int TempFileRegistry::add(const char* path) {
    if (path == nullptr) {
        return k_no_slot;
    }
    const std::size_t length = std::strlen(path);
    if (length == 0 || length > max_path) {
        return k_no_slot;
    }
    for (int i = 0; i < max_entries; ++i) {
        int expected = k_free;
        if (g_slots[i].state.compare_exchange_strong(expected, k_busy)) {
            // Checked after taking the slot: a cleanup that started earlier
            // is seen here, and one that starts later waits for the slot.
            if (g_stopping.load()) {
                g_slots[i].state.store(k_free);
                return k_stopping;
            }
            std::memcpy(g_slots[i].path, path, length + 1);
            g_slots[i].state.store(k_creating);
            return i;
        }
    }
    return g_stopping.load() ? k_stopping : k_no_slot;
}

void TempFileRegistry::created(int slot) {
    if (slot >= 0 && slot < max_entries) {
        g_slots[slot].state.store(k_live);
    }
}

void TempFileRegistry::remove(int slot) {
    if (slot < 0 || slot >= max_entries) {
        return;
    }
    ScopedSignalHold hold;
    g_slots[slot].state.store(k_busy);
    g_slots[slot].path[0] = '\0';
    g_slots[slot].state.store(k_free);
}

int TempFileRegistry::inq_count() {
    int n = 0;
    for (const Slot& slot : g_slots) {
        const int state = slot.state.load();
        if (state == k_creating || state == k_live) {
            ++n;
        }
    }
    return n;
}

void TempFileRegistry::unlink_all() {
    g_stopping.store(true);
    for (Slot& slot : g_slots) {
        // A name being added or created is waited for: its owner runs on
        // another thread (it holds the signals back), and within moments
        // the file exists or the name is gone.
        int state = slot.state.load();
        for (int waits = 0; (state == k_busy || state == k_creating) && waits < 10000; ++waits) {
            struct timespec pause {
                0, 100000
            };
            ::nanosleep(&pause, nullptr);
            state = slot.state.load();
        }
        if (state == k_live || state == k_creating) {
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
