#pragma once
// XSheetFont: the font of the exposure sheet's cells, with the text inset of
// a cell, its height kept for the font engine that measured it, and a
// one-entry cache of the last string measured (the sheet asks for the width
// of the same header and cell texts over and over, and for the height with
// every text it draws). A string of digits alone, as a frame-number track
// holds one per frame, is measured once per length where the engine gives
// every digit the same advance and no pair of digits a kerning: its width
// is then that of as many zeros.

#include <array>
#include <memory>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVFont.h"

class GraphicCanvas_PBC;
class KRVFontEngine;

class XSheetFont {
  public:
    // Takes over font (deleted with this object; null gives the default font).
    explicit XSheetFont(KRVFont* font);
    XSheetFont(int type, int size);
    XSheetFont(const XSheetFont&) = delete;
    XSheetFont& operator=(const XSheetFont&) = delete;
    ~XSheetFont();

    const KRVFont& inq_font() const { return *m_font; }
    // The text's inset within a cell.
    Vector2 inq_draw_start() const { return {4.0, 4.0}; }
    double inq_x_border() const { return 10.0; }
    double inq_height(GraphicCanvas_PBC* canvas) const;
    void set_in_canvas(GraphicCanvas_PBC* canvas) const;
    // The text's width plus the x border (the border alone for an empty
    // text), from the cache when the text is the last one measured.
    float inq_string_width(const KRVString& text, GraphicCanvas_PBC* canvas);

  private:
    // The width of n digits (n from 1 to 16) when every string of n
    // digits is as wide as n zeros in the engine in use; negative when it
    // must be measured as it is.
    float digits_width(std::size_t n) const;

    std::unique_ptr<KRVFont> m_font;
    mutable const KRVFontEngine* m_height_engine = nullptr;
    mutable double m_height = 0.0;
    KRVString m_cached_text;
    float m_cached_width = 0.0F;
    bool m_has_cache = false;
    mutable const KRVFontEngine* m_digits_engine = nullptr;
    mutable bool m_digits_alike = false;
    mutable std::array<float, 17> m_digit_widths{};
};
