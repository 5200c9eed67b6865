/*
 * Records path elements in call order and tracks the current point and the start of the sub-path.
 * A drawing call without a current point first supplies a move, so a path never begins with a line
 * or curve. The stored points mean something only while m_has_current is set.
 */
#include "platform/panelkit/PainterPath.h"

void PainterPath::clear() {
    m_elements.clear();
    m_has_current = false;
}

void PainterPath::move_to(const Vector2& p) {
    m_elements.push_back({MoveTo, {p, {}, {}}});
    m_current = m_start = p;
    m_has_current = true;
}

void PainterPath::line_to(const Vector2& p) {
    if (!m_has_current) {
        move_to(p);
        return;
    }
    m_elements.push_back({LineTo, {p, {}, {}}});
    m_current = p;
}

void PainterPath::curve_to(const Vector2& c1, const Vector2& c2, const Vector2& end) {
    if (!m_has_current) {
        // The first control point doubles as the start of the curve.
        move_to(c1);
    }
    m_elements.push_back({CurveTo, {c1, c2, end}});
    m_current = end;
}

void PainterPath::close() {
    if (!m_has_current) {
        return;
    }
    m_elements.push_back({Close, {}});
    // The current point returns to the sub-path's start and stays valid, so a following line_to
    // starts there without a new MoveTo.
    m_current = m_start;
}

BoundingBox PainterPath::inq_bounds() const {
    BoundingBox b;
    for (const Element& e : m_elements) {
        switch (e.type) {
            case MoveTo:
            case LineTo:
                b.add(e.p[0]);
                break;
            case CurveTo:
                // The curve lies within the hull of its control points, so this box holds it but
                // may be larger than needed.
                b.add(e.p[0]);
                b.add(e.p[1]);
                b.add(e.p[2]);
                break;
            case Close:
                break;
        }
    }
    return b;
}

// For (0, 0) and (4, 2) the corners run (0, 0), (4, 0), (4, 2), (0, 2), then Close.
PainterPath PainterPath::rectangle(const Vector2& a, const Vector2& b) {
    PainterPath path;
    path.move_to(a);
    path.line_to({b.x, a.y});
    path.line_to(b);
    path.line_to({a.x, b.y});
    path.close();
    return path;
}
