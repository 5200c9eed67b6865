#pragma once
// PixModUpdateInformant: what a program derives to feed the colour
// correction window. The window ("Color Correct Palette") is made on the
// first initiate_inquiry; while it is shown, refresh() runs on every idle
// pass of the application (KRVAutoUpdate), and the program answers by
// calling reset with the palette, selection, colour map, drawing and
// background to correct (nulls and -1 for none).
#include <memory>

class ColourCorrectPanel;
class KRVPixmap;
class LCol2VisAtt;
class PalLColSet;
class PalPalette;

class PixModUpdateInformant {
  public:
    PixModUpdateInformant();
    virtual ~PixModUpdateInformant();
    PixModUpdateInformant(const PixModUpdateInformant&) = delete;
    PixModUpdateInformant& operator=(const PixModUpdateInformant&) = delete;

    // Shows the window (modal when modal is true: it then blocks input to
    // the program's other windows while shown) and asks refresh at once.
    void initiate_inquiry(bool modal);
    void reset(PalPalette* palette, const PalLColSet* selection, const LCol2VisAtt* map,
               int drawing_id, const KRVPixmap* background);
    // Deletes the window (a later initiate_inquiry makes a new one).
    void delete_ui();
    // The window's portable side; null before the first initiate_inquiry.
    ColourCorrectPanel* inq_panel() const { return m_panel.get(); }
    bool inq_is_shown() const;

    // One idle pass: refresh while the window is shown.
    void idle();

  protected:
    virtual void refresh() = 0;

  private:
    struct Updater;
    std::unique_ptr<ColourCorrectPanel> m_panel;
    std::unique_ptr<Updater> m_updater;
};
