/*
 * Places and paints the name label of a glyph's tag. compute_rect turns the current text, margin,
 * anchor and quadrant into a canvas rectangle, and draw stores that rectangle for inq_rect before
 * painting it. The stored rectangle is therefore only as fresh as the last draw, while
 * compute_rect follows the setters at once.
 */
#include "drawwindow/DWTagLabel.h"

#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVFSFont.h"

DWTagLabel::DWTagLabel() = default;

const KRVFSFont& DWTagLabel::inq_font() {
    static const KRVFSFont* font = new KRVFSFont(0, 10);
    return *font;
}

KRVRectangle DWTagLabel::compute_rect() const {
    const KRVFSFont& font = inq_font();
    // The margin counts on both sides: a text 30 wide with margin 4 gives a box 38 wide.
    const double w = font.inq_string_width(m_text) + 2 * m_margin;
    const double h = font.inq_font_height() + 2 * m_margin;
    Vector2 offset;
    switch (m_quadrant) {
        case 1:
            offset = Vector2(-w, -h);
            break;
        case 2:
            offset = Vector2(w, -h);
            break;
        case 3:
            offset = Vector2(w, h);
            break;
        // Quadrant 0 lands here, and so does a value outside 0 to 3.
        default:
            offset = Vector2(-w, h);
            break;
    }
    return KRVRectangle(m_anchor, m_anchor + offset);
}

void DWTagLabel::draw(GraphicCanvasPainter_PBC* painter) {
    m_rect = compute_rect();
    m_drawn = true;
    // Without a painter the rectangle is still brought up to date and the highlight still ends.
    if (painter == nullptr) {
        m_highlighted = false;
        return;
    }
    bool ok = false;
    Matrix44 inverse = painter->inq_transform().inverse(&ok);
    if (!ok) {
        cerrp << "Invert failed for glyph in DWNodeGlyphTag\n";
        inverse = Matrix44();
    }
    // Each corner is mapped on its own, since the inverse may turn or skew the box.
    const Vector2 corners[4] = {inverse * m_rect.inq_bottom_left(),
                                inverse * m_rect.inq_bottom_right(),
                                inverse * m_rect.inq_top_right(), inverse * m_rect.inq_top_left()};
    auto box_path = [&] {
        painter->newpath();
        painter->moveto(corners[0]);
        for (int i = 1; i < 4; ++i) {
            painter->lineto(corners[i]);
        }
        painter->closepath();
    };
    box_path();
    painter->setcolour(m_highlighted ? KRVColour(1.0) : m_fill_colour);
    painter->fill();
    box_path();
    painter->setcolour(m_highlighted ? m_highlight_frame_colour : m_frame_colour);
    painter->stroke();
    // Highlighted text keeps the highlight frame colour set for the stroke.
    if (!m_highlighted) {
        painter->setcolour(m_text_colour);
    }
    painter->set_font(inq_font());
    painter->string_show(m_text, inverse * m_rect.inq_centre());
    m_highlighted = false;
}
