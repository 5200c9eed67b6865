#pragma once
// ZtTraceTool: what the trace tools (Trace Brush, Trace Erase, Trace
// Unerase) share: they edit the shown drawing's greyscale with the brush of
// the Traced Line Quality window.
//
// - A drag collects the pointer's path as drawing pixels, clipped to the
//   drawing unless the stroke may grow it (an unprocessed drawing and a tool
//   with grows_unprocessed). Feedback is drawn per new segment.
// - The release renders the stroke: a greyscale copy of the drawing is
//   grown when needed (at most max_side pixels a side; beyond, or without
//   memory, the stroke is clipped to the drawing and the failure reported),
//   the brush is stamped along the path, the tool records before and after
//   events, hands the copy back with set_grayscale mode 1, refreshes the ink
//   owners of the area on a processed drawing and, with the Regions Toggle
//   on, draws the path into the region lines too. The undo step "Trace
//   change" is then closed; a stroke that recorded nothing leaves no step.
// - A brush outline of the brush's size on screen follows the pointer over
//   the canvas and goes when it leaves.
//
// The greyscale copy and the borrowed drawing are released on every path.
#include <memory>

#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVColour.h"
#include "zteditdrawui/tools/TraceOutline.h"
#include "zteditdrawui/tools/ZtTool.h"

class Drawing;
class KRVPixmap;

class ZtTraceTool : public ZtTool {
  public:
    // The largest greyscale side a stroke may grow a drawing to.
    static constexpr int max_side = 65535;
    // The label of every stroke's undo step.
    static constexpr const char* step_label = "Trace change";

    ZtTraceTool(ZtDrawToolkit* toolkit, int id);
    ~ZtTraceTool() override;

    // Whether strokes on processed drawings change the region lines too:
    // the running application's preference (the Regions Toggle); without
    // an application, the value set here (false at start).
    static bool inq_trace_adds_region();
    static void set_trace_adds_region_without_app(bool on);

    void mouse_moved(const KRVMouseEvent* event) override;
    // The pointer left the canvas: the outline goes until it comes back.
    void mouse_left() override;

    // For tests: state of the stroke and the outline.
    const IntPoint2PixList& inq_stroke_points() const { return m_stroke_points; }
    double inq_line_width() const { return m_line_width; }
    double inq_outline_size() const { return m_outline_size; }
    double inq_drawing_dpi() const { return m_drawing_dpi; }
    bool inq_may_grow() const { return m_may_grow; }
    bool inq_adds_region() const { return m_adds_region; }
    const TraceOutline* inq_outline() const { return m_outline.get(); }

    // A canvas point's drawing pixel (rounded down); false without a drawing.
    bool canvas_to_pixel(const Vector2& c, IntVector2* px) const;
    // A drawing pixel's canvas point: its centre for an odd whole line
    // width, else (x, y + 1).
    Vector2 pixel_to_canvas(const IntVector2& px) const;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void zttool_apply_edits() override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;
    bool zttool_wants_overlay() const override { return true; }
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;

    // What one brush stamp does to the target cells under it: pos is the
    // brush's top-left cell in the target (column, row from the top), clip
    // the brush cells inside the target (x columns, y rows).
    virtual void stamp(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& pos,
                       const IntRect& clip, int grey) = 0;
    virtual bool inq_collects_points() const { return false; }
    void draw_preview_segment(GraphicCanvasPainter_PBC* painter, const Vector2& a, const Vector2& b,
                              double width);
    virtual bool draw_pixel_segment(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                                    const IntVector2& b, double width) = 0;
    virtual void render_stroke();
    // Stamps at every position of the pixel line from -> to, both ends
    // included, each once.
    void stamp_line(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& from,
                    const IntVector2& to, int grey);
    // Closes "Trace change" on the drawing drawing_id; false when no step
    // was made (nothing recorded) or the drawing is gone.
    bool end_trace_change();
    // Draws (adds_lines) or erases the pixels in the shown drawing's lines.
    void add_region_lines(const IntPoint2PixList& px);
    virtual void record_before(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) = 0;
    virtual void record_after(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) = 0;

    // Adds the canvas segment a -> b to the stroke (clipped unless growing).
    void add_segment(const Vector2& a, const Vector2& b);
    void place_outline(const Vector2& canvas_point);
    int inq_drawing_id() const { return m_drawing_id; }

    std::unique_ptr<TraceOutline> m_outline;
    Vector2 m_outline_point;
    double m_line_width = 10.0;
    double m_outline_size = 10.0;
    KRVColour m_preview_colour{0, 0, 0};
    double m_drawing_dpi = 60.0;
    bool m_adds_lines = true;
    bool m_show_outline = true;
    bool m_may_grow = false;
    bool m_grows_unprocessed = false;
    bool m_outline_tracking = true;
    // The pointer has not come over the canvas, or left it, since the
    // outline was last placed.
    bool m_outline_away = true;
    int m_drawing_id = -1;
    IntPoint2PixList m_stroke_points;
    IntPoint2PixList m_new_points;
    bool m_adds_region = false;

  private:
    void start_stroke(const Vector2& p);
};
