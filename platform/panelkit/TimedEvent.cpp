/*
 * Keeps a list of the running timers and passes starts and stops on to the installed
 * KRVTimerDriver, which calls fire. The list lets move_running_timers hand every running timer to
 * another driver.
 */
#include "platform/panelkit/TimedEvent.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/panelkit/KRVTimerDriver.h"

namespace {

// The pointers are not owned; the destructor takes its entry out through stop_timer.
std::vector<TimedEvent*>& running_timers() {
    static std::vector<TimedEvent*> timers;
    return timers;
}

}  // namespace

TimedEvent::TimedEvent(Callback callback, void* data)
    : m_callback([callback, data] {
          if (callback != nullptr) {
              callback(data);
          }
      }) {}

TimedEvent::TimedEvent(std::function<void()> callback) : m_callback(std::move(callback)) {}

TimedEvent::~TimedEvent() {
    stop_timer();
    if (m_deleted_flag != nullptr) {
        *m_deleted_flag = true;
    }
}

void TimedEvent::start_timer(double seconds) {
    m_period = std::max(seconds, 0.001);
    // A restart must not add a second entry; the driver is just started again with the new period.
    if (!m_running) {
        running_timers().push_back(this);
    }
    m_running = true;
    KRVTimerDriver::inq_driver()->start(this, m_period);
}

void TimedEvent::stop_timer() {
    if (!m_running) {
        return;
    }
    m_running = false;
    std::erase(running_timers(), this);
    KRVTimerDriver::inq_driver()->stop(this);
}

void TimedEvent::fire() {
    if (!m_callback) {
        return;
    }
    // The callback may delete this object; the flag tells us not to touch it.
    bool deleted = false;
    bool* outer = m_deleted_flag;
    m_deleted_flag = &deleted;
    // A copy is run because deleting this object inside the callback would destroy m_callback
    // while it executes. Saving outer lets a nested fire report the deletion to the enclosing one
    // too.
    std::function<void()> callback = m_callback;
    callback();
    if (!deleted) {
        m_deleted_flag = outer;
    } else if (outer != nullptr) {
        *outer = true;
    }
}

void TimedEvent::move_running_timers(KRVTimerDriver* from, KRVTimerDriver* to) {
    for (TimedEvent* t : running_timers()) {
        from->stop(t);
        to->start(t, t->m_period);
    }
}
