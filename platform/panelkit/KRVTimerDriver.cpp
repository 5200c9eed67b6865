/*
 * Keeps the one current driver, falls back to a silent one when none is installed, and has running
 * timers moved across when the current driver changes.
 */
#include "platform/panelkit/KRVTimerDriver.h"

#include <chrono>

#include "platform/panelkit/TimedEvent.h"

namespace {

class SilentDriver : public KRVTimerDriver {
  public:
    void start(TimedEvent*, double) override {}
    void stop(TimedEvent*) override {}
    double inq_now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

SilentDriver* silent() {
    static SilentDriver driver;
    return &driver;
}

KRVTimerDriver*& installed() {
    static KRVTimerDriver* driver = nullptr;
    return driver;
}

}  // namespace

KRVTimerDriver::~KRVTimerDriver() {
    if (installed() == this) {
        set_driver(nullptr);
    }
}

KRVTimerDriver* KRVTimerDriver::inq_driver() {
    return installed() != nullptr ? installed() : silent();
}

KRVTimerDriver* KRVTimerDriver::set_driver(KRVTimerDriver* driver) {
    // The silent driver is stored as null, so a later call answers null for the default.
    if (driver == silent()) {
        driver = nullptr;
    }
    KRVTimerDriver* before = installed();
    KRVTimerDriver* old_driver = inq_driver();
    installed() = driver;
    KRVTimerDriver* new_driver = inq_driver();
    // Comparing what inq_driver answers before and after leaves the timers alone when the same
    // driver is set again.
    if (old_driver != new_driver) {
        TimedEvent::move_running_timers(old_driver, new_driver);
    }
    return before;
}
