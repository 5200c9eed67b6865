#pragma once
// PaletteCorrectionInformant: feeds the colour correction window with what
// the program is showing: the main palette window's palette and colour
// selection, the current browser's colour map, the current drawing and the
// background image shown behind it. One lives for the whole process
// (inq_informant); the window asks refresh on its idle passes, and the
// informant hands the window new data only when one of those changed
// since it last looked, and all of it only when there is a palette, a
// selection, a colour map and a drawing (else it clears the window).

#include "platform/huefixui/PixModUpdateInformant_qt.h"

class KRVPixmap;
class LCol2VisAtt;
class PalPalette;

class PaletteCorrectionInformant : public PixModUpdateInformant {
  public:
    static PaletteCorrectionInformant* inq_informant();

    ~PaletteCorrectionInformant() override;
    // Not owned; null removes it. The next refresh hands it over.
    void set_background(KRVPixmap* pixmap);
    KRVPixmap* inq_background() const { return m_background; }
    // Asks the program's state now (what the window's idle pass does).
    void refresh_now() { refresh(); }

  protected:
    void refresh() override;

  private:
    PaletteCorrectionInformant() = default;

    PalPalette* m_palette = nullptr;
    int m_selection_count = 0;
    const LCol2VisAtt* m_map = nullptr;
    int m_drawing = -1;
    KRVPixmap* m_background = nullptr;
    bool m_changed = false;
};
