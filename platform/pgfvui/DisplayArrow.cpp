/*
 * Draws one arrow of a note as a red line from the note's position to the arrow's point, finished
 * with a two-stroke head. Note and arrow are looked up afresh through the slot for bounds and
 * drawing alike, and a missing one gives empty bounds and no strokes.
 */
#include "platform/pgfvui/DisplayArrow.h"

#include <cmath>

#include "platform/drawstore/ztstore/Note.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

DisplayArrow::DisplayArrow(DisplayNote::NoteSlot slot, int index)
    : m_slot(std::move(slot)), m_index(index) {}

DisplayArrow::~DisplayArrow() = default;

Arrow* DisplayArrow::inq_arrow() const {
    const Note* n = m_slot ? *m_slot : nullptr;
    return n ? n->inq_arrow(m_index) : nullptr;
}

BoundingBox DisplayArrow::inq_bounds() const {
    const Arrow* a = inq_arrow();
    if (!a) {
        return BoundingBox();
    }
    BoundingBox b(a->inq_position(), (*m_slot)->inq_position());
    // Leaves room for the head, whose strokes reach at most 0.04 to the side.
    b.add_border(0.1);
    return b;
}

void DisplayArrow::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    const Arrow* a = inq_arrow();
    if (!painter || !a) {
        return;
    }
    const Vector2 from = (*m_slot)->inq_position();
    const Vector2 tip = a->inq_position();
    const Vector2 d = tip - from;
    const double len = std::hypot(d.x, d.y);
    painter->gsave();
    painter->setrgbcolor(0.85, 0.1, 0.1);
    painter->setlinewidth(0);
    painter->newpath();
    painter->moveto(from);
    painter->lineto(tip);
    if (len > 0) {
        // A head of two short strokes back from the tip.
        const Vector2 u = d / len;
        const Vector2 side(-u.y, u.x);
        const double h = std::min(0.08, len / 3);
        painter->moveto(tip);
        painter->lineto(tip - u * h + side * (h / 2));
        painter->moveto(tip);
        painter->lineto(tip - u * h - side * (h / 2));
    }
    painter->stroke();
    painter->grestore();
}
