/*
 * Measures cell texts while sparing repeated calls to the font engine. inq_string_width tries the
 * last text first, then digits_width for strings of digits, and measures the text itself when
 * neither answers. Height and digit widths are tied to the engine that produced them and renewed
 * when another is installed.
 */
#include "xsheet/ui/XSheetFont.h"

#include <algorithm>
#include <string>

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

float XSheetFont::digits_width(std::size_t n) const {
    if (n == 0 || n >= m_digit_widths.size()) {
        return -1.0F;
    }
    const KRVFontEngine* engine = KRVFontEngine::inq_engine();
    if (engine != m_digits_engine) {
        m_digits_engine = engine;
        // -1 marks a length not yet measured. Widths from the former engine must go, and the zeros
        // the array starts with would pass as measured.
        m_digit_widths.fill(-1.0F);
        // Alike when the ten digits have one advance and each of the hundred
        // pairs is twice as wide: then no string of digits differs from
        // zeros (shaping adds advances).
        const double advance = m_font->inq_string_width(KRVString("0"));
        m_digits_alike = advance > 0.0;
        for (char a = '0'; a <= '9' && m_digits_alike; ++a) {
            m_digits_alike = m_font->inq_string_width(KRVString(std::string(1, a))) == advance;
            for (char b = '0'; b <= '9' && m_digits_alike; ++b) {
                const char pair[] = {a, b, '\0'};
                // With an advance of 7 a pair must measure exactly 14; a kerned "11" of 13 ends
                // both loops and turns the shortcut off.
                m_digits_alike = m_font->inq_string_width(KRVString(pair)) == 2.0 * advance;
            }
        }
    }
    if (!m_digits_alike) {
        return -1.0F;
    }
    float& width = m_digit_widths[n];
    if (width < 0.0F) {
        width = static_cast<float>(m_font->inq_string_width(KRVString(std::string(n, '0'))) +
                                   inq_x_border());
    }
    return width;
}

float XSheetFont::inq_string_width(const KRVString& text, GraphicCanvas_PBC*) {
    // m_has_cache keeps an empty first text from matching the initially empty m_cached_text and
    // returning 0 instead of the border.
    if (m_has_cache && text == m_cached_text) {
        return m_cached_width;
    }
    const std::string& s = text.str();
    const bool digits =
        !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const float width = digits_width(s.size());
        if (width >= 0.0F) {
            // The one-entry cache is left alone, so a frame number does not push out the last
            // other text.
            return width;
        }
    }
    m_cached_text = text;
    m_cached_width = static_cast<float>(m_font->inq_string_width(text) + inq_x_border());
    m_has_cache = true;
    return m_cached_width;
}
