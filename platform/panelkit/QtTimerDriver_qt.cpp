#include "platform/panelkit/QtTimerDriver_qt.h"

#include <QTimer>
#include <chrono>
#include <cmath>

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
        QObject::connect(timer, &QTimer::timeout, [event] { event->fire(); });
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
