#pragma once
// CurrLColSource: where a current-attribute editor finds the palette that
// the current colour was picked from, and the selection group that palette
// is shown under.
class PalPalette;

class CurrLColSource {
  public:
    virtual ~CurrLColSource();
    // The palette shown by the source; null when it shows none.
    virtual PalPalette* inq_palette4readwrite() const = 0;
    // The selection group of the source (CurrLColManager); 0 for none.
    virtual int inq_selection_group() const = 0;
};
