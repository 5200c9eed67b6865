#pragma once
// ZtColModRefWindow_PBC: the portable part of the reference window, which
// shows the reference drawing of the current colour's model (or the
// previous drawing) beside the painting, on a reference canvas with the
// colour-pick toolkit. The subclass provides the canvas and the toolkit;
// the calls below pass to the canvas and do nothing without one.

#include "platform/pgfvui/ZtWindow_PBC.h"

class DrawingChoiceArray;
class LCol2VisAtt;
class ZtColModRefCanvas_PBC;

class ZtColModRefWindow_PBC : public ZtWindow_PBC {
  public:
    ZtColModRefWindow_PBC();
    ~ZtColModRefWindow_PBC() override;

    virtual ZtColModRefCanvas_PBC* inq_refcanvas() = 0;
    ZtCanvas_PBC* inq_zt_canvas() override;

    // The reference drawings offered (not owned; null for none); the menu
    // is rebuilt and a new array empties the canvas.
    void set_choices(DrawingChoiceArray* choices);
    DrawingChoiceArray* inq_choices();
    // The colour map the previous drawing is shown with (not owned).
    void set_default_map(const LCol2VisAtt* map);
    const LCol2VisAtt* inq_default_map();
    // Both are kept by the window and copied to the canvas at once.
    void set_show_markup(bool on);
    bool inq_show_markup() const { return m_show_markup; }
    void set_allow_prev_frame(bool on);
    bool inq_allow_prev_frame() const { return m_allow_prev; }
    // Empties the canvas; the choices stay.
    void clear();
    KRVString inq_layout_name() const override { return "ZtColModRefWindow"; }

  private:
    bool m_show_markup = false;
    bool m_allow_prev = false;
};
