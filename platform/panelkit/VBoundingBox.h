#pragma once
// VBoundingBox: a rubber band: the rectangle the user drags out from a
// mouse-down point to the current point, drawn as a thin grey outline.
//
// As it follows the mouse the band repaints, on its canvas (when it has
// one), the outline it leaves and the outline it draws: the four edges, a
// couple of pixels wide, never the area inside.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class KRVMouseEvent;

class VBoundingBox {
  public:
    explicit VBoundingBox(GraphicCanvas_PBC* canvas = nullptr);

    void mouse_down(const KRVMouseEvent* event);
    void mouse_dragged(const KRVMouseEvent* event);
    void mouse_up(const KRVMouseEvent* event);
    void mouse_down(const Vector2& p);
    void mouse_dragged(const Vector2& p);
    void mouse_up(const Vector2& p);

    // True from the mouse-down until the mouse-up.
    bool inq_is_active() const { return m_active; }
    const Vector2& inq_start() const { return m_start; }
    const Vector2& inq_end() const { return m_end; }
    // The band with its corners in order (canvas units).
    KRVRectangle inq_rect() const { return KRVRectangle(m_start, m_end); }
    BoundingBox inq_box() const { return BoundingBox(m_start, m_end); }
    // The area the band's outline covers on screen: the rectangle grown by
    // a couple of pixels.
    KRVRectangle inq_draw_rect() const;
    // Draws the outline (grey 1/3, thinnest line) while the band is active.
    void draw_self(GraphicCanvasPainter_PBC* painter) const;

  private:
    void repaint() const;

    GraphicCanvas_PBC* m_canvas;
    Vector2 m_start;
    Vector2 m_end;
    bool m_active = false;
};
