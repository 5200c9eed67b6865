#pragma once
// ParameterGraphScrollHandler: the scroll bars of the parameter graph. The
// bars move the view over the zoomed graph; the handler keeps the vertical
// position as 0 at the top and 1 at the bottom (the bar's own position
// upside down), which the editor's drag scrolling steps from.

#include "platform/panelkit/ScrollHandler.h"

class ParameterFairingEditor;

class ParameterGraphScrollHandler : public ScrollHandler {
  public:
    ParameterGraphScrollHandler(ParameterFairingEditor* editor, ScrollBarHost* view,
                                bool horizontal, bool vertical);
    ParameterGraphScrollHandler(const ParameterGraphScrollHandler&) = default;
    ParameterGraphScrollHandler& operator=(const ParameterGraphScrollHandler&) = default;
    ~ParameterGraphScrollHandler() override;

    // A negative value leaves its direction alone; then everything pending
    // is painted.
    void did_scroll(double h, double v) override;
    void doing_scroll() override;
    void done_scroll() override;

    void set_horiz_scrollbar(double size, double position);
    // position: 0 top, 1 bottom.
    void set_vert_scrollbar(double size, double position);
    void do_horiz_scroll(double p);
    void do_vert_scroll(double p);
    double inq_vertical_scroll_position() const { return m_vertical_position; }

  private:
    ParameterFairingEditor* m_editor;
    double m_vertical_position = 0.0;
};
