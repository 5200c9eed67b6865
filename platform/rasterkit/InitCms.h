#pragma once
// InitCms: sets LittleCMS up for the process: its error messages are kept
// for the colour manager's messages instead of being lost.

#include "platform/krvlib/KRVString.h"

class InitCms {
  public:
    // Safe to call any number of times, from any thread. Always true.
    static bool init_cms();
    // The last LittleCMS error of the calling thread, cleared by asking.
    static KRVString take_last_error();
};
