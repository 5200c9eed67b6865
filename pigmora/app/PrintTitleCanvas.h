#pragma once
// PrintTitleCanvas: a canvas holding one line of text for a printed page
// (the page title or the palette's name). Setting the text puts the
// canvas's frame at the origin, as large as the text.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GlyphCanvas.h"

class PrintTitleGlyph;

class PrintTitleCanvas : public GlyphCanvas {
  public:
    PrintTitleCanvas();
    ~PrintTitleCanvas() override;

    void set_title(const KRVString& text);
    const KRVString& inq_title() const;
    PrintTitleGlyph* inq_glyph() const { return m_glyph; }

  private:
    PrintTitleGlyph* m_glyph;  // owned
};
