/*
 * Keeps the running timers in a map, with due times in whole nanoseconds on a clock that only
 * advance() moves. start() enters or replaces a timer, stop() removes it, and advance() repeatedly
 * picks the earliest due entry, sets the clock to that moment and fires it. Callbacks may start or
 * stop timers, so nothing that points into the map is used after a fire.
 */
#include "platform/panelkit/ManualTimerDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/panelkit/TimedEvent.h"

ManualTimerDriver::ManualTimerDriver(bool install) : m_installed(install) {
    if (install) {
        m_previous = set_driver(this);
    }
}

ManualTimerDriver::~ManualTimerDriver() {
    if (m_installed && inq_driver() == this) {
        set_driver(m_previous);
    }
}

std::int64_t ManualTimerDriver::to_ns(double seconds) {
    // Written as a negated test so that NaN, like zero and negative values, gives 0.
    if (!(seconds > 0)) {
        return 0;
    }
    // Capped at about a century: more than any test moves the clock.
    return seconds > 3e9 ? std::int64_t(3e18) : std::llround(seconds * 1e9);
}

void ManualTimerDriver::start(TimedEvent* event, double seconds) {
    // At least 1 ns, so that each fire moves the due time on even for a zero interval.
    const std::int64_t period = std::max<std::int64_t>(to_ns(seconds), 1);
    m_timers[event] = Entry{period, m_now + period, m_next_order++};
}

void ManualTimerDriver::stop(TimedEvent* event) {
    m_timers.erase(event);
}

int ManualTimerDriver::advance(double seconds, int max_fires) {
    // With one 0.5 s timer started at 0, advance(1.2) fires at 0.5 and 1.0, then leaves the clock
    // at 1.2 and the timer due at 1.5.
    const std::int64_t target = m_now + to_ns(seconds);
    int fired = 0;
    while (fired < max_fires) {
        TimedEvent* next = nullptr;
        const Entry* best = nullptr;
        for (const auto& [event, entry] : m_timers) {
            if (entry.due <= target && (best == nullptr || entry.due < best->due ||
                                        (entry.due == best->due && entry.order < best->order))) {
                next = event;
                best = &entry;
            }
        }
        if (next == nullptr) {
            break;
        }
        m_now = best->due;
        // Rescheduled before the callback runs, so a restart inside the
        // callback wins.
        Entry& e = m_timers[next];
        e.due += e.period;
        next->fire();
        ++fired;
    }
    // When max_fires ends the loop, the clock stays at the last fire, so timers still due are met
    // by the next advance().
    if (fired < max_fires) {
        m_now = target;
    }
    return fired;
}

int ManualTimerDriver::fire_all() {
    // A copy of the keys, because callbacks may change the map. They run in the map's key order,
    // not start order, and due times stay as they were.
    std::vector<TimedEvent*> now_running;
    for (const auto& [event, entry] : m_timers) {
        now_running.push_back(event);
    }
    int fired = 0;
    for (TimedEvent* event : now_running) {
        // An earlier callback may have stopped or deleted it.
        if (m_timers.count(event) != 0) {
            event->fire();
            ++fired;
        }
    }
    return fired;
}
