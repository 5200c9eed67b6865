/*
 * Draws one scribble over a notes track. The line's points and bounds are relative to the notes
 * display's origin, so draw_with adds that origin before testing or drawing anything. It first
 * rejects scribbles outside the area, then cuts each segment at the top of the track's body.
 */
#include "xsheet/ui/columns/DisplayScribbleLine.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"

DisplayScribbleLine::DisplayScribbleLine(ScribbleLine* line, DisplayNotesSubColumn* display)
    : m_line(line), m_display(display) {}

// The display must call forget_display if it goes first; otherwise this would call through a
// dangling pointer.
DisplayScribbleLine::~DisplayScribbleLine() {
    if (m_display != nullptr) {
        m_display->forget_scribble_graphic(this);
    }
}

void DisplayScribbleLine::set_bounds() {
    if (m_line == nullptr) {
        return;
    }
    BoundingBox b(m_line->inq_bounds());
    b.add_border(1.0);
    DisplayGraphic::set_bounds(b);
}

void DisplayScribbleLine::draw_with(GraphicCanvasPainter_PBC* painter,
                                    const KRVRectangle& area) const {
    if (m_line == nullptr || m_display == nullptr) {
        return;
    }
    // Scribbles never cover the header: the area is cut at the body's top.
    const BoundingBox normal{KRVRectangle(area)};
    Vector2 lo = normal.inq_min();
    Vector2 hi = normal.inq_max();
    const double body_top = m_display->inq_body().inq_top();
    hi.y = std::min(hi.y, body_top);
    // The area lies wholly above the body, so nothing of it may be drawn on.
    if (hi.y < lo.y) {
        return;
    }
    const Vector2 origin = m_display->inq_origin();
    BoundingBox mine = inq_bounds();
    if (mine.is_empty()) {
        return;
    }
    mine = BoundingBox(mine.inq_min() + origin, mine.inq_max() + origin);
    if ((mine & BoundingBox(lo, hi)).is_empty()) {
        return;
    }
    const KRVColour& c = m_line->inq_colour();
    painter->setrgbcolor(c.inq_red(), c.inq_green(), c.inq_blue());
    const KRVLinkedList& points = m_line->inq_points();
    if (points.count() == 1) {
        ControlPoint::get_cp(18)->draw(painter,
                                       *static_cast<Vector2*>(points.inq_first()) + origin);
        return;
    }
    const double top = hi.y;
    bool first = true;
    Vector2 prev;
    for (KRVObject* obj : points) {
        const Vector2 p = *static_cast<Vector2*>(obj) + origin;
        if (first) {
            first = false;
            prev = p;
            continue;
        }
        Vector2 a = prev;
        Vector2 b = p;
        // Keeps the uncut point, because the next segment must start from the scribble's real
        // position and not from the cut.
        prev = p;
        if (a.y > top && b.y > top) {
            continue;
        }
        if (a.y > top || b.y > top) {
            Vector2 cut;
            // A nearly level segment would divide by almost zero below, so it shrinks to its lower
            // end.
            if (std::fabs(a.y - b.y) < 1e-10) {
                cut = a.y > top ? b : a;
            } else {
                // With top 100, a (0, 90) and b (10, 110), t is 0.5 and the cut (5, 100) replaces
                // b.
                const double t = (top - a.y) / (b.y - a.y);
                cut = Vector2(a.x + t * (b.x - a.x), top);
            }
            (a.y > top ? a : b) = cut;
        }
        painter->moveto(a);
        painter->lineto(b);
    }
    painter->stroke();
}
