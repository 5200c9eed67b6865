#include "platform/panelkit/QtTimerDriver_qt.h"

#include <QTimer>
#include <chrono>
#include <cmath>

#include "platform/panelkit/ReaderWaitPump_qt.h"
#include "platform/panelkit/TimedEvent.h"

QtTimerDriver::QtTimerDriver() = default;

QtTimerDriver::~QtTimerDriver() {
    if (inq_driver() == this) {
        set_driver(nullptr);
    }
    for (auto& [event, timer] : m_timers) {
        delete timer;
    }
}

void QtTimerDriver::start(TimedEvent* event, double seconds) {
    QTimer*& timer = m_timers[event];
    if (timer == nullptr) {
        timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        QTimer* fired = timer;
        QObject::connect(timer, &QTimer::timeout, [this, event, fired] {
            // The program's timers act on its models: while an image read
            // waits they wait too, and fire once after it.
            ReaderWaitPump::run_after_wait(fired, [this, event, fired] {
                const auto it = m_timers.find(event);
                if (it != m_timers.end() && it->second == fired) {
                    event->fire();
                }
            });
        });
    }
    const double ms = std::ceil(seconds * 1000.0);
    timer->start(static_cast<int>(ms > 2e9 ? 2e9 : ms));
}

void QtTimerDriver::stop(TimedEvent* event) {
    auto it = m_timers.find(event);
    if (it == m_timers.end()) {
        return;
    }
    // The timer may be the one whose timeout is running the callback that
    // stops it; it goes once control is back in the event loop.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

double QtTimerDriver::inq_now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
