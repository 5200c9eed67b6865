#pragma once
// PainterPath: the outline a painter builds with moveto, lineto, curveto and
// closepath, held as a list of elements in canvas units.

#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"

class PainterPath {
  public:
    enum ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo and LineTo use p[0]; CurveTo uses p[0] and p[1] as control
        // points and p[2] as the end point; Close uses none.
        Vector2 p[3];
    };

    void clear();
    void move_to(const Vector2& p);
    // A line from the current point; without a current point it starts a
    // new sub-path at p.
    void line_to(const Vector2& p);
    void curve_to(const Vector2& c1, const Vector2& c2, const Vector2& end);
    // Closes the current sub-path; nothing when there is none.
    void close();

    bool is_empty() const { return m_elements.empty(); }
    bool inq_has_current_point() const { return m_has_current; }
    const Vector2& inq_current_point() const { return m_current; }
    const std::vector<Element>& inq_elements() const { return m_elements; }
    // The box around every point of the path, control points included.
    BoundingBox inq_bounds() const;

    // The closed axis-aligned rectangle path through the four corners of r.
    static PainterPath rectangle(const Vector2& a, const Vector2& b);

  private:
    std::vector<Element> m_elements;
    Vector2 m_current;
    Vector2 m_start;
    bool m_has_current = false;
};
