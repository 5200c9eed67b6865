#pragma once
// ZtLineTool: the base of the tools that draw or remove region lines. A
// stroke collects drawing pixels (the segments cut at the drawing's edge);
// they show as one-pixel feedback and are written to the drawing only when
// the pending edit is applied (apply_edits, a tool change, a modifier tool
// taking over), all strokes since the last apply as one undo step.
//
// Strokes start only on a processed, editable drawing; elsewhere the tool
// collects nothing. An apply with nothing collected writes nothing and
// opens no step.
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "zteditdrawui/tools/ZtTool.h"

class Drawing;

class ZtLineTool : public ZtTool {
  public:
    ZtLineTool(ZtDrawToolkit* toolkit, int id);

    // Every pixel collected since the last apply.
    const IntPoint2PixList& inq_line_points() const { return m_line_points; }
    // The pixels whose feedback has not been asked for yet.
    const IntPoint2PixList& inq_new_points() const { return m_new_points; }
    virtual KRVColour inq_line_colour() const = 0;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;
    void zttool_apply_edits() override;
    // The step label while pixels are collected, else null.
    KRVString zttool_pending_edit_label() const override;
    // The label of the tool's undo step ("Pencil", "Erase").
    virtual const char* inq_step_label() const = 0;
    void zttool_unselected() override;

    // Writes the pixels to the drawing (lent for writing) and closes the
    // undo step.
    virtual void apply_line(Drawing* d, const IntPoint2PixList& points) = 0;

    // Adds the pixel line a -> b (or a list) to the pending pixels and asks
    // for its feedback.
    void add_line(const IntVector2& a, const IntVector2& b);
    void add_points(const IntPoint2List& points);
    // Whether the current press started on an editable drawing.
    bool inq_stroke_allowed() const { return m_stroke_allowed; }

  private:
    void request_feedback();

    IntPoint2PixList m_line_points;
    IntPoint2PixList m_new_points;
    bool m_stroke_allowed = false;
};
