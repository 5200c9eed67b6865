#pragma once
// ZtTraceBrushTool: Trace Brush: darkens the greyscale toward the Traced
// Line Quality window's grey value along the stroke. With Control held the
// stroke is a straight line from where Control went down; letting it go
// commits the line and goes on freehand. On an unprocessed drawing a stroke
// beyond the edge grows the drawing.
#include "zteditdrawui/tools/ZtTraceTool.h"

class ZtTraceBrushTool : public ZtTraceTool {
  public:
    static constexpr int tool_id = 65201;
    // The modifier bit that draws straight lines (Control).
    static constexpr int line_flag = 4;

    explicit ZtTraceBrushTool(ZtDrawToolkit* toolkit);
    ~ZtTraceBrushTool() override;

    // 0 no stroke, 1 freehand, 2 straight line.
    int inq_stroke_mode() const { return m_stroke_mode; }
    // The brush's rule for one cell: b the brush cell, t the target, g the
    // grey value; cells as dark as g or darker never lighten.
    static int darken(int t, int b, int g);

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void zttool_modifiers_changed(int flags) override;
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;
    bool inq_collects_points() const override { return m_stroke_mode != 2; }
    bool draw_pixel_segment(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                            const IntVector2& b, double width) override;
    void stamp(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& pos,
               const IntRect& clip, int grey) override;
    void record_before(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) override;
    void record_after(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) override;

  private:
    int m_stroke_mode = 0;
    Vector2 m_anchor;
};
