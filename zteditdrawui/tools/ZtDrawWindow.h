#pragma once
// ZtDrawWindow: the painting window, one per program, made on first use.
// This is its interface towards the application; the window's canvas,
// toolkit and controls arrive with the painting work. Until then the window
// keeps the state the application hands it, so the wiring can be checked.
//
// The jog and description callbacks are borrowed: whoever installs them
// removes them (null) before they are destroyed.

class BrowserDrawDescCallback;
class BrowserJogCallback;
class ChangeMngr;

class ZtDrawWindow {
  public:
    // The window, made when there is none.
    static ZtDrawWindow* inq_window();
    // The window when one was made, else null.
    static ZtDrawWindow* inq_curr_window();
    // Deletes the window (at the end of the program).
    static void delete_window();

    static void set_changemngr(ChangeMngr* undo);
    static ChangeMngr* inq_changemngr();
    // The toolkit fixed to the window (true) or floating.
    static void set_fixed_toolkit(bool fixed);
    static bool our_toolkit_is_fixed();

    void set_jog_callback(const BrowserJogCallback* callback) { m_jog = callback; }
    const BrowserJogCallback* inq_jog_callback() const { return m_jog; }
    void set_draw_desc_callback(const BrowserDrawDescCallback* callback) { m_desc = callback; }
    const BrowserDrawDescCallback* inq_draw_desc_callback() const { return m_desc; }

    // The service shows the window while a document is open.
    void service_activated() { m_active = true; }
    void service_deactivated() { m_active = false; }
    bool inq_service_active() const { return m_active; }

  private:
    ZtDrawWindow() = default;

    const BrowserJogCallback* m_jog = nullptr;
    const BrowserDrawDescCallback* m_desc = nullptr;
    bool m_active = false;
};
