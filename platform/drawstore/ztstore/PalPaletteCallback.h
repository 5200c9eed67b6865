#pragma once
// PalPaletteCallback: told when a palette's mappings or name change, so a
// view showing the palette can redraw. Not owned by the palette.

class PalPalette;

class PalPaletteCallback {
  public:
    virtual ~PalPaletteCallback();
    // A mapping or the name changed (also by undo and redo).
    virtual void palette_changed(PalPalette* p) = 0;
};
