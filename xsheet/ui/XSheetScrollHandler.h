#pragma once
// XSheetScrollHandler: the exposure-sheet canvas's scroll bars. Vertical
// scrolling moves the sheet's first shown row by whole rows (the canvas
// itself never scrolls vertically); horizontal scrolling pans the canvas by
// whole units while the first column stays pinned at the left edge. Bar
// positions run from 0 to 1; vertical 1 is the top, as in panelkit.
//
// Every call needs a sheet on the canvas and does nothing without one. A
// horizontal pan asked for while the canvas lays itself out
// (scroll_horiz_to_show) waits for the canvas's next update.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/ScrollHandler.h"

class XSheetCanvas;

class XSheetScrollHandler : public ScrollHandler {
  public:
    XSheetScrollHandler(XSheetCanvas* canvas, ScrollBarHost* view, bool horizontal, bool vertical);
    ~XSheetScrollHandler() override;

    XSheetCanvas* inq_canvas() const { return m_canvas; }

    // A pending horizontal position (0..1) for the canvas's next update.
    void set_needs_to_horiz_scroll_to(double target);
    void set_done_horiz_scroll();
    bool inq_needs_horiz_scroll() const { return m_needs_horiz_scroll; }
    double inq_horiz_scroll_target() const { return m_horiz_scroll_target; }
    double inq_horiz_position() const { return m_horiz_position; }
    double inq_vert_position() const { return m_vert_position; }

    // Asks for a pan that brings r (canvas units) into view horizontally;
    // nothing when it already lies strictly inside the visible area.
    void scroll_horiz_to_show(const KRVRectangle& r);

    // position 0 is the top: the window's about_to_scroll ends any cell
    // edit, the sheet moves its first shown row, the cell editor follows.
    void do_vert_scroll(double position);
    // Pans to position (0..1) of the width the sheet has beyond the view,
    // in whole units; a sheet that fits pans to 0. Nothing changes, not even
    // the bar, when the pan lands where the canvas already is.
    void do_horiz_scroll(double position);
    // Sets both bars from the sheet; a sheet narrower than the view goes
    // back to the left edge.
    void setup_scrollbars();
    // position 0 is the top.
    void set_vert_slider(double position);
    void set_horiz_slider(double position);

    // The user moved a bar (-1 for the one that did not move).
    void did_scroll(double horizontal, double vertical) override;
    void doing_scroll() override {}
    void done_scroll() override {}

  private:
    XSheetCanvas* m_canvas;
    double m_horiz_scroll_target = 0.0;
    bool m_needs_horiz_scroll = false;
    double m_horiz_position = 0.0;
    double m_vert_position = 0.0;
};
