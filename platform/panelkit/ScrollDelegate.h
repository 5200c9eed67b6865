#pragma once
// ScrollDelegate: the standard scroll handler of a canvas: the bars show
// where the visible area lies in the canvas's scroll extent, and moving a
// bar moves the view over that extent.
//
// The scroll extent is the canvas frame (GraphicCanvas_PBC::set_frame) when
// one is set, else the bounds of all its graphics, in both cases widened to
// hold the visible area. While the user holds a slider the extent stays as
// it was when the slider was taken, so the view does not run away from it.

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/ScrollHandler.h"

class ScrollDelegate : public ScrollHandler {
  public:
    ScrollDelegate(GraphicCanvas_PBC* canvas, ScrollBarHost* view, bool horizontal, bool vertical);
    ~ScrollDelegate() override;

    void did_scroll(double h, double v) override;
    void doing_scroll() override;
    void done_scroll() override;
    void canvas_view_changed(GraphicCanvas_PBC* canvas) override;

    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    // The extent the bars describe now.
    BoundingBox inq_extent() const;

  private:
    GraphicCanvas_PBC* m_canvas;
    bool m_holding = false;
    BoundingBox m_held_extent;
};
