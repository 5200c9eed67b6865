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

  private:
    JogCallback* m_jog = nullptr;
    DrawDescCallback* m_desc = nullptr;
};
