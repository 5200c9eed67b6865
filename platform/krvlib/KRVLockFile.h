#pragma once
// KRVLockFile: the lock file ("Save.lock") that folder documents share
// between processes, and the way it is taken: a load shares it, a save
// holds it alone, and whoever waits queues at a gate so that a program
// saving and loading in a loop cannot keep another out for ever.
//
// The file holds two one-byte ranges locked with open file description
// locks (so two descriptors of one process exclude each other as two
// processes do): a gate, held by whoever waits, and the folder itself.
// Closing the descriptor releases everything it held.
#include "platform/krvlib/KRVString.h"

class KRVLockFile {
  public:
    static constexpr const char* name = "Save.lock";

    enum class Taken {
        locked,       // the folder range is held as asked
        unsupported,  // the file system cannot lock: nothing is held
        timed_out,    // another kept it past the wait: nothing is held
    };

    // Opens (making it when missing) the lock file of folder, never through
    // a link: a link or FIFO planted under its name is removed once and the
    // file made again. A folder this process may only read gets a
    // descriptor for reading, which takes shared locks only. -1 when the
    // folder is to be used unlocked (no lock file can be opened there).
    static int open(const KRVString& folder);

    // Takes the folder range of fd shared or alone, waiting at most wait_ms
    // (queueing at the gate when fd may write). The range is not given up
    // first: a caller changing the kind it holds releases it itself.
    static Taken take(int fd, bool exclusive, int wait_ms);

    // Gives up the folder range of fd, keeping the descriptor.
    static void release(int fd);

    // The message of a lock that timed out after wait_ms.
    static KRVString busy_message(const KRVString& folder, int wait_ms);
};
