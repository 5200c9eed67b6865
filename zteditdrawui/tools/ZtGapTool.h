#pragma once
// ZtGapTool: closes gaps in the region lines. A drag from one side of a gap
// to the other, released in gap mode, asks the gap finder for the gaps along
// the dragged segment (at most ten) and draws their pixels as region lines
// in one undo step "Gap Fix". The segment is searched pixel by pixel, then
// within a few drawing pixels (a drag off the line by a screen pixel), then
// along the path traced on the lines between its ends (a drag along a
// curved line, whose ends the straight segment joins inside the curve);
// the gaps come closed as wide as the line, with the line's grey across it
// and its soft edge beside it, so the closing carries the line's ink. With
// modifier flag 4 changed from its state when the tool was made, the tool
// previews instead the path the finder traces from the press to the
// pointer.
//
// A release that fixes nothing draws nothing, records no step, writes a
// line to the error text stream and shows the path from press to release,
// until the pointer moves on (a move over the canvas, leaving it, the next
// press) or the tool is put down: then what it covered is drawn again.
// Nothing reads outside the drawing: ends off the drawing give no gap.
#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "zteditdrawui/tools/ZtTool.h"

class IntPoint2PixList;
class RgnLyrGapFinder;

class ZtGapTool : public ZtTool {
  public:
    // Gaps closed per release at most.
    static constexpr int max_gaps = 10;

    explicit ZtGapTool(ZtDrawToolkit* toolkit);
    ~ZtGapTool() override;

    int inq_id() const override;
    bool inq_gap_mode() const { return m_gap_mode; }
    int inq_creation_flags() const { return m_creation_flags; }
    // The path waiting to be drawn (empty once drawn).
    const IntPoint2PixList& inq_path() const { return *m_path; }
    // The colour the path is drawn in now: green, except in display mode 6
    // where it is a highlight colour that stands out from the lines and the
    // paint under the path's start.
    KRVColour path_colour();
    // The canvas area a path shown after a release still covers; empty
    // when none is left on the canvas.
    const BoundingBox& inq_shown_path_area() const { return m_shown_area; }

    void mouse_moved(const KRVMouseEvent* event) override;
    void mouse_left() override;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void zttool_modifiers_changed(int flags) override;
    void zttool_unselected() override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;
    bool zttool_wants_overlay() const override;
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;

  private:
    void new_finder();
    void update_path(const Vector2& p);
    // Draws again what the path shown after a release covers.
    void wipe_shown_path();
    // Closes up to max_gaps gaps along the dragged segment; true when a
    // step was recorded.
    bool fix_gaps();

    int m_creation_flags = 0;
    bool m_gap_mode = true;
    // The gaps the last fix closed.
    int m_closed = 0;
    std::unique_ptr<RgnLyrGapFinder> m_finder;
    BoundingBox m_path_area;
    // Where paths drawn since the last wipe lie (canvas units).
    BoundingBox m_shown_area;
    bool m_dragged_since_update = false;
    std::unique_ptr<IntPoint2PixList> m_path;
    int m_colour_index = 1;
};
