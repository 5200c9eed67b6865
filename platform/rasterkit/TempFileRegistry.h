#pragma once
// TempFileRegistry: the names of the temporary files this process is
// writing at this moment, kept where a signal handler can reach them.
//
// AtomicFileWrite adds each temporary before it makes the file and takes it
// out once the file is renamed into place or removed. The names live in
// fixed storage (no allocation, no locks), so unlink_all() may run inside a
// signal handler. A program that wants no half-written file left behind
// when it is interrupted calls install_signal_cleanup() once at start.
//
// Making a file races with a signal arriving on another thread: the name
// could be removed before the file exists, and the file made after. So a
// name is added in a "being created" state, with SIGINT and SIGTERM held
// back on the creating thread (ScopedSignalHold), and marked created once
// the file exists or taken out when it could not be made; unlink_all()
// waits for names being created, and once it has started no name is added.

#include <signal.h>

#include <cstddef>

class TempFileRegistry {
  public:
    // How many temporaries can be in flight at once, and the longest path
    // (bytes, without the terminating zero) a slot holds. A name that finds
    // no slot is still written; it is only not removed on a signal.
    static constexpr int max_entries = 128;
    static constexpr std::size_t max_path = 4095;

    // add() answers a slot, k_no_slot (every slot taken, or the path too
    // long) or k_stopping (the process is being ended by a signal: make no
    // file).
    static constexpr int k_no_slot = -1;
    static constexpr int k_stopping = -2;

    // Records path as being created. Call it, make the file and call
    // created() or remove() under a ScopedSignalHold.
    static int add(const char* path);
    // The file of slot now exists (a negative slot is ignored).
    static void created(int slot);
    // Forgets the name in slot (a negative slot is ignored).
    static void remove(int slot);
    // The number of names in flight.
    static int inq_count();

    // Removes every file in flight, waiting (at most about a second) for
    // names being created. Async-signal-safe; once called, add() answers
    // k_stopping.
    static void unlink_all();

    // SIGINT and SIGTERM then remove every file in flight, and the process
    // ends by the signal's default action, so its exit status still names
    // the signal. A signal the process was started ignoring stays ignored.
    // Calling it again does nothing more.
    static void install_signal_cleanup();

    // Holds SIGINT and SIGTERM back on this thread for its life, so the
    // cleanup never runs in the middle of the thread's own bookkeeping.
    class ScopedSignalHold {
      public:
        ScopedSignalHold();
        ~ScopedSignalHold();
        ScopedSignalHold(const ScopedSignalHold&) = delete;
        ScopedSignalHold& operator=(const ScopedSignalHold&) = delete;

      private:
        sigset_t m_old;
    };
};
