#pragma once
// MessageAbortPanel: the shared progress panel with a message and a Stop
// button (inq_message_abort_panel). A long operation on the user-interface
// thread sets its message, asks for the panel to appear only if the
// operation is still running after a delay (delayed_show_panel), polls
// inq_user_abort between steps and hides the panel at the end.
//
// The panel itself is shown through the installed user-interface services
// (their abort-panel message; an empty message hides it). The delay is
// measured on the timer driver's clock, so tests move it without waiting;
// the panel appears at the first message or abort query after the delay.
// Polling lets the program handle its pending events first (the Qt
// application installs the event pump), which is how a click on Stop
// arrives while the operation runs; the pump runs at most every 50 ms.
//
// User-interface thread only (use krvlib's AbortPanel on other threads).

#include <functional>

#include "platform/krvlib/AbortPanel.h"

class MessageAbortPanel : public AbortPanel {
  public:
    MessageAbortPanel();
    ~MessageAbortPanel() override;

    // The process-wide panel.
    static MessageAbortPanel* inq_message_abort_panel();

    void set_message(const KRVString& message) override;
    // Polls (see above); true once the user pressed Stop.
    bool inq_user_abort() override;

    // Show the panel once seconds have passed (0: at the next poll). Clears
    // an earlier Stop.
    void delayed_show_panel(double seconds);
    // Show it now; clears an earlier Stop.
    void show_panel();
    void hide_panel();
    bool inq_is_shown() const { return m_shown; }

    // The function that handles pending events while an operation polls;
    // none by default.
    static void set_event_pump(std::function<void()> pump);

  private:
    void show_if_due();

    bool m_shown = false;
    bool m_pending = false;
    double m_show_at = 0;
    double m_last_pump = -1;
};
