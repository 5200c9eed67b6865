#include "xsheet/ui/XSheetFont.h"

#include "platform/panelkit/KRVFontEngine.h"

XSheetFont::XSheetFont(KRVFont* font) : m_font(font ? font : new KRVFont()) {}

XSheetFont::XSheetFont(int type, int size) : m_font(new KRVFont(type, size)) {}

XSheetFont::~XSheetFont() = default;

double XSheetFont::inq_height(GraphicCanvas_PBC*) const {
    // Asking the window system's fonts costs far more than drawing a short
    // text; another engine installed measures again.
    const KRVFontEngine* engine = KRVFontEngine::inq_engine();
    if (engine != m_height_engine) {
        m_height = m_font->inq_font_height();
        m_height_engine = engine;
    }
    return m_height;
}

void XSheetFont::set_in_canvas(GraphicCanvas_PBC* canvas) const {
    if (canvas) {
        m_font->set_in_canvas(canvas);
    }
}

float XSheetFont::inq_string_width(const KRVString& text, GraphicCanvas_PBC*) {
    if (m_has_cache && text == m_cached_text) {
        return m_cached_width;
    }
    m_cached_text = text;
    m_cached_width = static_cast<float>(m_font->inq_string_width(text) + inq_x_border());
    m_has_cache = true;
    return m_cached_width;
}
