/*
 * Works out grid points from an origin and a spacing, for snapping points and for drawing the grid
 * over an area. Both uses divide by the spacing, so set_spacing keeps it above 0.
 */
#include "platform/panelkit/DisplayGrid.h"

#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

DisplayGrid::DisplayGrid() = default;

DisplayGrid::~DisplayGrid() = default;

// A step of 0 would divide by zero in nearest_grid_point and keep the loops in draw_self from
// ending.
void DisplayGrid::set_spacing(const Vector2& spacing) {
    m_spacing.x = spacing.x > 0 ? spacing.x : 1;
    m_spacing.y = spacing.y > 0 ? spacing.y : 1;
}

// With origin 0 and spacing 8, 13 is 1.625 steps, rounds to 2 and gives 16. Halves go away from
// zero: 12 gives 16 and -12 gives -16.
Vector2 DisplayGrid::nearest_grid_point(const Vector2& p) const {
    return {m_origin.x + std::round((p.x - m_origin.x) / m_spacing.x) * m_spacing.x,
            m_origin.y + std::round((p.y - m_origin.y) / m_spacing.y) * m_spacing.y};
}

Vector2 DisplayGrid::snap(const Vector2& p) const {
    return inq_snaps() ? nearest_grid_point(p) : p;
}

void DisplayGrid::draw_self(GraphicCanvasPainter_PBC* painter, const KRVRectangle& area) const {
    if (!painter || (m_mode & (ShowLines | ShowDots)) == 0 || area.is_empty()) {
        return;
    }
    double zoom = painter->inq_zoom();
    if (m_spacing.x * zoom < 4 || m_spacing.y * zoom < 4) {
        return;
    }
    // The first grid point at or after the edge of the area: a left edge of 13 with spacing 8
    // gives 16.
    double x0 = m_origin.x + std::ceil((area.inq_left() - m_origin.x) / m_spacing.x) * m_spacing.x;
    double y0 =
        m_origin.y + std::ceil((area.inq_bottom() - m_origin.y) / m_spacing.y) * m_spacing.y;
    painter->gsave();
    painter->setcolour(m_colour);
    painter->setlinewidth(0);
    // Lines win when both bits are set, as the dots would lie on them.
    if (m_mode & ShowLines) {
        painter->newpath();
        for (double x = x0; x <= area.inq_right(); x += m_spacing.x) {
            painter->moveto(x, area.inq_bottom());
            painter->lineto(x, area.inq_top());
        }
        for (double y = y0; y <= area.inq_top(); y += m_spacing.y) {
            painter->moveto(area.inq_left(), y);
            painter->lineto(area.inq_right(), y);
        }
        painter->stroke();
    } else {
        // One screen pixel in canvas units. A zoom of 0 cannot get here, since the spacing test
        // above turns it away.
        double dot = 1.0 / zoom;
        for (double x = x0; x <= area.inq_right(); x += m_spacing.x) {
            for (double y = y0; y <= area.inq_top(); y += m_spacing.y) {
                painter->rectfill(x, y, dot, dot);
            }
        }
    }
    painter->grestore();
}
