/*
 * Measures text by passing the font's type and size to KRVFontEngine, and sets the font on a
 * canvas by handing itself over.
 */
#include "platform/panelkit/KRVFont.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFontEngine.h"

// A size of zero, below zero or NaN becomes 1; 0.5 stays 0.5.
KRVFont::KRVFont(int type, double size) : m_type(type), m_size(size > 0 ? size : 1) {}

KRVFont::~KRVFont() = default;

double KRVFont::inq_ascent() const {
    return KRVFontEngine::inq_engine()->inq_ascent(m_type, m_size);
}

double KRVFont::inq_descent() const {
    return KRVFontEngine::inq_engine()->inq_descent(m_type, m_size);
}

double KRVFont::inq_font_height() const {
    return inq_ascent() + inq_descent();
}

double KRVFont::inq_string_width(const KRVString& text) const {
    return KRVFontEngine::inq_engine()->inq_string_width(m_type, m_size, text);
}

// The height does not depend on text, so an empty string still gets ascent plus descent.
Vector2 KRVFont::inq_string_dimensions(const KRVString& text) const {
    return {inq_string_width(text), inq_font_height()};
}

// Does nothing when canvas is null.
void KRVFont::set_in_canvas(GraphicCanvas_PBC* canvas) const {
    if (canvas) {
        canvas->set_font(*this);
    }
}
