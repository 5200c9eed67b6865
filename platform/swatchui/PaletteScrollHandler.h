#pragma once
// PaletteScrollHandler: the scroll handler of a palette canvas: the bars
// move the view by whole grid rows, so a row is never shown cut at the top.
#include "platform/panelkit/ScrollDelegate.h"

class PalCanvas_PBC;

class PaletteScrollHandler : public ScrollDelegate {
  public:
    PaletteScrollHandler(PalCanvas_PBC* canvas, ScrollBarHost* view);
    void did_scroll(double h, double v) override;

  private:
    PalCanvas_PBC* m_palette_canvas;
};
