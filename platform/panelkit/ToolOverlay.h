#pragma once
// ToolOverlay: the area a tool's feedback (a brush outline, a dragged
// copy, a marker) covers on a canvas, so that moving the feedback repaints
// what it covered and what it now covers, and nothing else.
//
// The bounds are in canvas units; a couple of screen pixels are added on
// every side for lines drawn on their edge. Without a canvas nothing is
// repainted, but the bounds are still kept.

#include "platform/krvlib/BoundingBox.h"

class GraphicCanvas_PBC;

class ToolOverlay {
  public:
    explicit ToolOverlay(GraphicCanvas_PBC* canvas = nullptr) : m_canvas(canvas) {}

    void set_canvas(GraphicCanvas_PBC* canvas) { m_canvas = canvas; }
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }

    // The feedback now covers bounds: its old and its new area are
    // repainted. Nothing happens when the bounds did not change.
    void move_to(const BoundingBox& bounds);
    // The feedback goes: its area is repainted and the bounds emptied.
    void hide();
    const BoundingBox& inq_bounds() const { return m_bounds; }
    bool inq_is_shown() const { return !m_bounds.is_empty(); }

  private:
    void repaint(const BoundingBox& area) const;

    GraphicCanvas_PBC* m_canvas;
    BoundingBox m_bounds;
};
