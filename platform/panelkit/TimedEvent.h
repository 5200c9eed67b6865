#pragma once
// TimedEvent: a callback run again and again at a fixed period on the
// user-interface thread, until stopped.
//
// The callback is a plain function that receives the data given at
// construction (or any callable). It may stop, restart or delete its own
// TimedEvent. Timers only fire while the installed KRVTimerDriver fires them:
// in the Qt application through the event loop, in tests when the test
// advances its clock. Deleting a TimedEvent stops it.

#include <functional>

class KRVTimerDriver;

class TimedEvent {
  public:
    using Callback = void (*)(void* data);

    TimedEvent(Callback callback, void* data);
    explicit TimedEvent(std::function<void()> callback);
    TimedEvent(const TimedEvent&) = delete;
    TimedEvent& operator=(const TimedEvent&) = delete;
    ~TimedEvent();

    // Fire every seconds from now on (restarting a running timer with the
    // new period). A period below one millisecond is taken as one
    // millisecond.
    void start_timer(double seconds);
    void stop_timer();
    bool inq_is_running() const { return m_running; }
    double inq_period() const { return m_period; }

    // Kept for callers written for systems where a timer loop could starve
    // the rest of the program; the event loop always gives time to the
    // rest of the program here.
    void set_give_time_to_system(bool give) { m_give_time = give; }
    bool inq_give_time_to_system() const { return m_give_time; }

    // Runs the callback once (what the drivers call). The TimedEvent may be
    // gone when this returns.
    void fire();

    // For KRVTimerDriver::set_driver: every running timer is stopped on
    // from and started on to with its period.
    static void move_running_timers(KRVTimerDriver* from, KRVTimerDriver* to);

  private:
    std::function<void()> m_callback;
    double m_period = 0;
    bool m_running = false;
    bool m_give_time = false;
    bool* m_deleted_flag = nullptr;  // set while fire() runs the callback
};
