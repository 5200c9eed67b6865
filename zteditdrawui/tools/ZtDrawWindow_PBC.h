#pragma once
// ZtDrawWindow_PBC: the portable part of the painting window: the undo
// manager and toolkit mode every painting window shares, the jogging and
// drawing-description controls (passed to the callbacks the application
// installs), and what the window does when the ink-and-paint service is
// switched on or off. The subclass provides the canvas and the toolkit.
//
// The callbacks are borrowed: whoever installs one takes it out (null)
// before destroying it. With none installed the controls do nothing.

#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtWindow_PBC.h"

class ChangeMngr;
class DrawDescCallback;
class JogCallback;
class ZtDrawCanvas;

class ZtDrawWindow_PBC : public ZtWindow_PBC {
  public:
    ZtDrawWindow_PBC();
    ~ZtDrawWindow_PBC() override;

    // The undo manager of the canvas's own recorder: a painting window that
    // exists gets a new recorder on it at once. Whoever sets a manager
    // takes it out (null) before destroying it.
    static void set_changemngr(ChangeMngr* undo);
    static ChangeMngr* inq_changemngr();
    // The painting toolkit fixed to the window (true) or floating.
    static void set_fixed_toolkit(bool fixed);
    static bool inq_fixed_toolkit();
    static bool our_toolkit_is_fixed() { return inq_fixed_toolkit(); }

    virtual ZtDrawCanvas* inq_drawcanvas() = 0;
    ZtCanvas_PBC* inq_zt_canvas() override;
    KRVString inq_layout_name() const override { return "ZtDrawWindow"; }

    void set_jog_callback(JogCallback* callback) { m_jog = callback; }
    JogCallback* inq_jog_callback() const { return m_jog; }
    void set_draw_desc_callback(DrawDescCallback* callback) { m_desc = callback; }
    DrawDescCallback* inq_draw_desc_callback() const { return m_desc; }
    void jog_fwd();
    void jog_bwd();
    void jog_stop();
    // A rate of 0 or less is ignored (it would give the timer no period).
    void set_jog_speed(int fps);
    void set_draw_desc(const KRVString& description);

    // The autofill check (update_autofill), then the canvas's update.
    void update() override;
    // Applies the canvas's pending edits before the focus goes elsewhere.
    void resigned_active() override;

    // What the canvas reports for the user interface; nothing here.
    // The zoom factor (1.0 for 100 %).
    virtual void set_ui_zoom_factor(double) {}
    // The shown drawing's short description.
    virtual void set_ui_draw_desc(const KRVString&) {}
    // The number of unpainted regions of the shown drawing.
    virtual void set_ui_unfilled_areas(int) {}
    virtual void set_ui_display_mode(int) {}
    // What the last command or tool did, for the painter to read; it stays
    // until the next message or until another drawing is shown.
    virtual void set_ui_message(const KRVString&) {}
    // set_ui_message for what an edit did to the drawing ("Gap Fix closed
    // 1 gap"): the message is also taken back at the first update after
    // the undo history moves on (an undo, a redo or another edit), when it
    // may no longer be true.
    void report_edit_message(const KRVString& text);

    // Brings the window to the front and makes it key.
    virtual void service_activated();
    // Empties the canvas (the document it showed is going).
    virtual void service_deactivated();
    // Gives every region of the canvas's current reg layer (ink index k > 0,
    // drawing layer k + 1) the colour, as one undoable step "Reg-to Ink
    // Reset" on the drawing's undo manager. False, changing and recording
    // nothing, on the line layer (index 0), without a shown editable
    // processed drawing, or when every region has the colour already.
    bool set_all_reg_to_ink(zt_lcolour colour);

    // --- Autofill -------------------------------------------------------------
    // Fills the current drawing's unpainted regions from the source (the
    // previous drawing, or the one chosen with "From") as one step
    // "Autofill"; answers the number of regions filled (0 when unavailable)
    // and tells the painter that number, none included.
    int autofill();
    // What Autofill tells the painter after filling that many regions.
    static KRVString autofill_message(int filled);
    // "From": the current drawing becomes the source.
    void set_autofill_source_to_current();
    int inq_autofill_source() const { return m_autofill_source; }
    // True: the source is the previous drawing.
    void set_autofill_mode(bool from_previous) { m_autofill_from_previous = from_previous; }
    bool inq_autofill_mode() const { return m_autofill_from_previous; }
    // Decides whether Autofill can run now (a current editable processed
    // drawing and a source other than it that exists) and tells the user
    // interface; a chosen source that has gone falls back to the previous
    // drawing. Run with every window update.
    bool update_autofill();
    // Hooks telling the user interface whether Autofill and its "From"
    // choice can be used; nothing here.
    virtual void set_enable_autofill(bool) {}
    virtual void set_enable_autofill_from_mode(bool) {}
    // Whether the user interface offers Autofill now; false here.
    virtual bool inq_autofill_enabled() const { return false; }

  protected:
    // Gives the canvas a new recorder on the class-wide undo manager.
    void init_change_rec();
    // The subclass's set_ui_message calls this: a message shown other than
    // by report_edit_message does not go with the undo history.
    void message_shown() { m_message_history = nullptr; }

  private:
    int m_autofill_source = -1;
    // The current drawing the status message was left for.
    int m_message_drawing = -2;
    // The undo history an edit's message speaks of (compared, never used),
    // and its serial when the message was shown.
    const ChangeMngr* m_message_history = nullptr;
    unsigned long m_message_serial = 0;
    bool m_autofill_from_previous = true;
    JogCallback* m_jog = nullptr;
    DrawDescCallback* m_desc = nullptr;
};
