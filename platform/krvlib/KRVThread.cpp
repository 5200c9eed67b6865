/*
 * Blocks only the calling thread, possibly for longer than asked.
 */
#include "platform/krvlib/KRVThread.h"

#include <chrono>
#include <thread>

void KRVThread::msleep(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}
