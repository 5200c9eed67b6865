#pragma once
// ZtPencilTool: draws region lines. A drag draws freehand; with Control
// (modifier flag 4) held it shows a straight line from the anchor (where
// the last freehand segment ended, or the press) to the pointer, committed
// as pixels when the button or the modifier is released; after a modifier
// release the next straight line starts where this one ended. A straight
// line whose clipped ends are one pixel is neither shown nor added.
// Feedback is red in display mode 4 (where the lines themselves are drawn
// black) and black otherwise; an apply is one undo step "Pencil".
#include "platform/krvlib/Vector2.h"
#include "zteditdrawui/tools/ZtLineTool.h"

class ZtPencilTool : public ZtLineTool {
  public:
    explicit ZtPencilTool(ZtDrawToolkit* toolkit);

    KRVColour inq_line_colour() const override;
    bool inq_straight() const { return m_straight; }
    const Vector2& inq_anchor() const { return m_anchor; }

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void zttool_modifiers_changed(int flags) override;
    void zttool_apply_edits() override;
    void zttool_update() override;
    bool zttool_wants_overlay() const override;
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;
    void apply_line(Drawing* d, const IntPoint2PixList& points) override;
    KRVString zttool_pending_edit_label() const override;
    const char* inq_step_label() const override { return "Pencil"; }

  private:
    void commit_straight();
    BoundingBox straight_area() const;

    Vector2 m_anchor{-99999, -99999};
    // The pointer's canvas point at the last drag event.
    Vector2 m_end;
    bool m_straight = false;
    bool m_show_straight = false;
};
