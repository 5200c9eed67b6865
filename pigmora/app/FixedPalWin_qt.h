#pragma once
// FixedPalWin: an extra palette window on screen ("New Palette Window..."
// of a browser): a frame titled "Palette" with the palette canvas and the
// attribute editor, shown at once. Closing the frame hides it; the window
// goes with its owner or when deleted.

#include <memory>

#include "pigmora/app/FixedPalWin_PBC.h"

class MFCPalWin;
class PalCanvas;

class FixedPalWin : public FixedPalWin_PBC {
  public:
    // owners: the owned list of the browser that makes the window (may be
    // null); palette: the palette the window stays on (null: empty).
    FixedPalWin(std::vector<KRVWindow*>* owners, PalPalette* palette);
    ~FixedPalWin() override;

    void set_scroller(int row_height) override { m_row_height = row_height; }
    int inq_scroller_row_height() const { return m_row_height; }
    MFCPalWin* inq_pal_frame() const { return m_frame; }

  private:
    std::unique_ptr<PalCanvas> m_canvas;
    MFCPalWin* m_frame = nullptr;
    int m_row_height = 0;
};
