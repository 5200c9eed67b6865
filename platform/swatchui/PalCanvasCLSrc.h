#pragma once
// PalCanvasCLSrc: a colour source on a palette canvas (not owned; it must
// outlive the source).
#include "platform/swatchui/CurrLColSource.h"

class PalCanvas_PBC;

class PalCanvasCLSrc : public CurrLColSource {
  public:
    explicit PalCanvasCLSrc(PalCanvas_PBC* canvas) : m_canvas(canvas) {}
    PalPalette* inq_palette4readwrite() const override;
    int inq_selection_group() const override;
    PalCanvas_PBC* inq_canvas() const { return m_canvas; }

  private:
    PalCanvas_PBC* m_canvas;
};
