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
    double inq_now() const override { return m_now; }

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
    struct Entry {
        double period;
        double due;
        std::uint64_t order;
    };
    bool m_installed;
    KRVTimerDriver* m_previous = nullptr;
    double m_now = 0;
    std::uint64_t m_next_order = 0;
    std::map<TimedEvent*, Entry> m_timers;
};
