#pragma once
// PrintPalCanvas: the palette canvas of a printed page; the palette's grid
// as the palette window shows it, never on screen.

#include "platform/swatchui/PalCanvas_PBC.h"

class PrintPalCanvas : public PalCanvas_PBC {
  public:
    PrintPalCanvas() = default;
    ~PrintPalCanvas() override;
};
