#pragma once
// TempFileRegistry: the names of the temporary files this process is
// writing at this moment, kept where a signal handler can reach them.
//
// AtomicFileWrite adds each temporary before it makes the file and takes it
// out once the file is renamed into place or removed. The names live in
// fixed storage (no allocation, no locks), so unlink_all() may run inside a
// signal handler. A program that wants no half-written file left behind
// when it is interrupted calls install_signal_cleanup() once at start.

#include <cstddef>

class TempFileRegistry {
  public:
    // How many temporaries can be in flight at once, and the longest path
    // (bytes, without the terminating zero) a slot holds. A name that finds
    // no slot is still written; it is only not removed on a signal.
    static constexpr int max_entries = 128;
    static constexpr std::size_t max_path = 4095;

    // Records path as in flight; answers the slot to hand to remove(), or
    // -1 when every slot is taken or the path is too long.
    static int add(const char* path);
    // Forgets the name in slot (from add(); -1 is ignored).
    static void remove(int slot);
    // The number of names in flight.
    static int inq_count();

    // Removes every file in flight. Async-signal-safe.
    static void unlink_all();

    // SIGINT and SIGTERM then remove every file in flight, and the process
    // ends by the signal's default action, so its exit status still names
    // the signal. A signal the process was started ignoring stays ignored.
    // Calling it again does nothing more.
    static void install_signal_cleanup();
};
