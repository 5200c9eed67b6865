#pragma once
// KRVTimerDriver: what makes TimedEvents fire, and the clock that panels with
// a delay (the message abort panel) read.
//
// The Qt application installs a driver built on QTimer. Tests install a
// ManualTimerDriver, whose time only moves when the test says so. Until one
// is installed a driver that never fires is in place (a program without an
// event loop has nothing to fire timers from); its clock is the real one.
//
// User-interface thread only.

class TimedEvent;

class KRVTimerDriver {
  public:
    KRVTimerDriver() = default;
    KRVTimerDriver(const KRVTimerDriver&) = delete;
    KRVTimerDriver& operator=(const KRVTimerDriver&) = delete;
    virtual ~KRVTimerDriver();

    // Fire event every seconds from now on, replacing an earlier start.
    virtual void start(TimedEvent* event, double seconds) = 0;
    // Stop firing event; nothing when it is not running.
    virtual void stop(TimedEvent* event) = 0;
    // Seconds on a clock that only goes forward.
    virtual double inq_now() const = 0;

    // The installed driver; never null.
    static KRVTimerDriver* inq_driver();
    // Installs driver (not owned; null puts the silent default back) and
    // answers the one installed before (null for the default). Running
    // timers move to the new driver with their periods.
    static KRVTimerDriver* set_driver(KRVTimerDriver* driver);
};
