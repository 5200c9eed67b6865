#pragma once
// KRVProcessSetup: what every program of the suite does first in main.
//
// A program started under a file-size limit ("ulimit -f") would be killed by
// SIGXFSZ the moment a save wrote past the limit, taking every unsaved
// document with it. With the signal ignored, the write fails with EFBIG
// instead and the store reports "Could not save <folder>: File too large",
// leaving the old files whole.

class KRVProcessSetup {
  public:
    // Ignores SIGXFSZ for the whole process (and the programs it starts).
    // Call it at the top of main, before any file is written. Safe to call
    // more than once.
    static void prepare();
    // Whether SIGXFSZ is ignored now.
    static bool inq_file_size_signal_ignored();
};
