#pragma once
// QtTimerDriver: fires TimedEvents from the event loop with one QTimer each;
// its clock is the monotonic system clock.

#include <map>

#include "platform/panelkit/KRVTimerDriver.h"

class QTimer;

class QtTimerDriver : public KRVTimerDriver {
  public:
    QtTimerDriver();
    ~QtTimerDriver() override;

    void start(TimedEvent* event, double seconds) override;
    void stop(TimedEvent* event) override;
    double inq_now() const override;

  private:
    std::map<TimedEvent*, QTimer*> m_timers;
};
