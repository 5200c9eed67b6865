#pragma once
// PrintTitleGlyph: one line of text for a printed page, in an 18-point sans
// serif font. Its bounds run from (0, 0) to the text's width and the font's
// height; the text's baseline sits at the font's descent, so nothing of it
// drops below y 0.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/KRVFSFont.h"

class PrintTitleGlyph : public GlyphGroup {
  public:
    PrintTitleGlyph();
    ~PrintTitleGlyph() override;

    void set_text(const KRVString& text);
    const KRVString& inq_text() const { return m_text; }
    const KRVFSFont& inq_title_font() const { return m_font; }

    void set_bounds() override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;

  private:
    KRVString m_text;
    KRVFSFont m_font;
};
