#pragma once
// ManualTimerDriver: a timer driver for tests. Its clock stands still until
// advance() moves it; timers that fall due on the way fire in time order, as
// they would have in real time, without any real waiting.
//
// Made, it installs itself as the timer driver (unless told not to) and puts
// the previous driver back when destroyed.

#include <cstdint>
#include <map>

#include "platform/panelkit/KRVTimerDriver.h"

class ManualTimerDriver : public KRVTimerDriver {
  public:
    explicit ManualTimerDriver(bool install = true);
    ~ManualTimerDriver() override;

    void start(TimedEvent* event, double seconds) override;
    void stop(TimedEvent* event) override;
    double inq_now() const override { return static_cast<double>(m_now) * 1e-9; }

    // Moves the clock on by seconds, firing every timer that falls due, in
    // the order of their due times (earlier starts first on a tie). Answers
    // how many times callbacks ran. A timer started by a callback counts
    // from the moment it was started. At most max_fires callbacks run, so a
    // runaway timer cannot hang a test.
    int advance(double seconds, int max_fires = 100000);
    // Fires every running timer once, now, without moving the clock; answers
    // how many fired.
    int fire_all();
    // Timers running now.
    int inq_running_count() const { return static_cast<int>(m_timers.size()); }

  private:
    // Time is kept in whole nanoseconds, so periods add up exactly and timers
    // that fall due together really tie.
    struct Entry {
        std::int64_t period;
        std::int64_t due;
        std::uint64_t order;  // start order, for ties
    };
    static std::int64_t to_ns(double seconds);

    bool m_installed;
    KRVTimerDriver* m_previous = nullptr;
    std::int64_t m_now = 0;
    std::uint64_t m_next_order = 0;
    std::map<TimedEvent*, Entry> m_timers;
};
