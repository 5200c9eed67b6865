#pragma once
// KRVThread: thread services shared by the programs.

class KRVThread {
  public:
    // Puts the calling thread to sleep for ms milliseconds; returns at once
    // for ms <= 0.
    static void msleep(int ms);
};
