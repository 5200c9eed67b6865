/*
 * Two flags, pending and shown, track the panel. delayed_show_panel sets a show time, set_message
 * and inq_user_abort compare it with the timer driver's clock, and hide_panel clears both flags.
 * The Stop flag is kept by the AbortPanel base, and showing the panel resets it.
 */
#include "platform/panelkit/MessageAbortPanel.h"

#include <utility>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVTimerDriver.h"

namespace {

// A function-local static is built on first use, so a pump can be set even during static
// initialisation.
std::function<void()>& event_pump() {
    static std::function<void()> pump;
    return pump;
}

// The panel needs some text to be shown at all.
KRVString shown_text(const KRVString& message) {
    return message.is_null() ? KRVString(" ") : message;
}

}  // namespace

MessageAbortPanel::MessageAbortPanel() = default;

MessageAbortPanel::~MessageAbortPanel() {
    if (m_shown) {
        hide_panel();
    }
}

MessageAbortPanel* MessageAbortPanel::inq_message_abort_panel() {
    static MessageAbortPanel panel;
    return &panel;
}

void MessageAbortPanel::set_message(const KRVString& message) {
    AbortPanel::set_message(message);
    if (m_shown) {
        KRVUIServices::inq_ui_services()->set_abort_panel_message(shown_text(message));
    } else {
        show_if_due();
    }
}

bool MessageAbortPanel::inq_user_abort() {
    const double now = KRVTimerDriver::inq_driver()->inq_now();
    if (event_pump() && (m_last_pump < 0 || now - m_last_pump >= 0.05)) {
        // Noted before the pump runs, so a poll made from inside a pumped event does not pump
        // again within the 50 ms. Polls at 0, 0.03 and 0.06 s pump at 0 and 0.06.
        m_last_pump = now;
        event_pump()();
    }
    show_if_due();
    return AbortPanel::inq_user_abort();
}

void MessageAbortPanel::delayed_show_panel(double seconds) {
    set_user_abort(false);
    m_pending = true;
    m_show_at = KRVTimerDriver::inq_driver()->inq_now() + (seconds > 0 ? seconds : 0);
    show_if_due();
}

void MessageAbortPanel::show_panel() {
    set_user_abort(false);
    m_pending = false;
    m_shown = true;
    KRVUIServices::inq_ui_services()->set_abort_panel_message(shown_text(inq_message()));
}

void MessageAbortPanel::hide_panel() {
    m_pending = false;
    if (m_shown) {
        m_shown = false;
        KRVUIServices::inq_ui_services()->set_abort_panel_message(KRVString());
    }
}

void MessageAbortPanel::show_if_due() {
    if (m_pending && KRVTimerDriver::inq_driver()->inq_now() >= m_show_at) {
        // show_panel clears the Stop flag, but a Stop made during the delay must survive, so it is
        // saved and put back. The base query is used because this class's own would pump events
        // and call back here.
        const bool aborted = AbortPanel::inq_user_abort();
        show_panel();
        set_user_abort(aborted);
    }
}

void MessageAbortPanel::set_event_pump(std::function<void()> pump) {
    event_pump() = std::move(pump);
}
