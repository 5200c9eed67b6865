#pragma once
// KRVFolderLock: the advisory lock that loads and saves of a document folder
// (a level, a colour model, a drawing) take, so that two programs working on
// one folder never see or write a half-made save.
//
// The lock is the empty file "Save.lock" in the folder, as in a scene
// folder (docs/scene-folder.md): a save holds it exclusively for its whole
// length, a load shared while it reads. Open file description locks on two
// one-byte ranges: the folder itself, and a gate that whoever waits holds,
// so that later comers queue behind it and a process that saves in a loop
// cannot keep another out. A wait lasts at most the lock wait (10 seconds
// unless set_wait says otherwise); then lock fails with the message
// "Could not use the folder <folder>: another program is saving it, or
// still reading it, and did not finish within 10 seconds.  Try again
// later."
//
// Within one process the lock is per folder and nests: a load inside a save
// of the same folder (a drawing saved from its files) passes, since the
// save's lock covers it; the lock goes when the outermost holder lets go.
// Everything runs on one thread.
//
// A folder with no lock file that this process cannot make one in (a
// folder it may only read), or on a file system without locks, is used
// unlocked: lock answers true and inq_locked false. The lock file is made
// without following a link; a link or FIFO planted under its name is
// removed, never opened.
#include "platform/krvlib/KRVLockFile.h"
#include "platform/krvlib/KRVString.h"

class KRVFolderLock {
  public:
    static constexpr const char* lock_file_name = KRVLockFile::name;
    static constexpr int default_wait_ms = 10000;

    KRVFolderLock() = default;
    // Releases the lock held, when any.
    ~KRVFolderLock();
    KRVFolderLock(const KRVFolderLock&) = delete;
    KRVFolderLock& operator=(const KRVFolderLock&) = delete;

    // Locks folder: exclusive for a save, shared for a load, waiting for
    // another process at most the lock wait. Releases any lock this object
    // held before. A missing folder is not locked (true; nothing to read,
    // and a save makes the folder, then locks it). False, with the message
    // above in *message, when the wait ran out.
    bool lock(const KRVString& folder, bool exclusive, KRVString* message = nullptr);
    // Locks folder exclusively only when nobody holds it at this moment,
    // without waiting: a save that would remove what a stopped program
    // left must never take a folder that some program, this one included,
    // is still using. False (nothing held) when another process or another
    // holder in this process has it, when the folder is missing, and when
    // it is used unlocked (no holder could be told from none there).
    bool lock_if_free(const KRVString& folder);
    // Releases this object's hold; nothing when none.
    void unlock();
    // Whether this object holds a lock that other processes see (false for
    // a folder used unlocked).
    bool inq_locked() const;
    // Whether this process holds the folder exclusively now (through any
    // object): a save may then treat every file it did not expect as left
    // by an interrupted save.
    static bool inq_held_exclusively(const KRVString& folder);

    // The longest wait of lock, in milliseconds, for every lock of the
    // process (tests shorten it).
    static void set_wait(int milliseconds);
    static int inq_wait();

  private:
    KRVString m_key;
    bool m_held = false;
};
