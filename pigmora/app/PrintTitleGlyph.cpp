/*
 * Measures a line of text in its own font and draws it in black, remeasuring at each text change
 * and each draw.
 */
#include "pigmora/app/PrintTitleGlyph.h"

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

PrintTitleGlyph::PrintTitleGlyph() : m_text("Untitled"), m_font(KRVFont::SansSerif, 18) {
    set_bounds();
}

PrintTitleGlyph::~PrintTitleGlyph() = default;

void PrintTitleGlyph::set_text(const KRVString& text) {
    m_text = text;
    set_bounds();
}

void PrintTitleGlyph::set_bounds() {
    // The base's name is needed because the override without arguments hides the base's setter.
    Glyph::set_bounds(BoundingBox(
        Vector2(0, 0), Vector2(m_font.inq_string_width(m_text), m_font.inq_font_height())));
}

void PrintTitleGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    set_bounds();
    painter->set_font(m_font);
    painter->setrgbcolor(0, 0, 0);
    painter->string_show(m_text, 0, m_font.inq_descent());
}
