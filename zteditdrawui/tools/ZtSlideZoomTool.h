#pragma once
// ZtSlideZoomTool: zooms about the press point as the pointer moves: every
// 100 screen pixels of (dx + dy) from the press halve the zoom of the press
// and every -100 double it; the zoom follows the pointer's position, not
// its path, and stays within the canvas's limits. A drag puts the view of
// the press on the zoom stack once, so Zoom Out goes back to it.
#include "platform/krvlib/ScaleVector2.h"
#include "zteditdrawui/tools/ZtTool.h"

class ZtSlideZoomTool : public ZtTool {
  public:
    explicit ZtSlideZoomTool(ZtDrawToolkit* toolkit);

    const ScaleVector2& inq_start_zoom() const { return m_start_zoom; }
    // The zoom factor for a pointer offset from the press (screen pixels).
    static double zoom_factor(const Vector2& offset);

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;

  private:
    ScaleVector2 m_start_zoom;
    bool m_pushed = false;
};
