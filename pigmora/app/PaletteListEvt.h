#pragma once
// PaletteListEvt: the undo event of adding a palette to, or removing one
// from, a colour model's palette list. It is built after the change is
// made, holding the document's palette references and the template's
// palette list as they were before it, and the palettes-list flag of the
// document then. Each toggle swaps those copies with the document's
// present ones, so undo and redo put back exactly the lists they replace,
// and then lets the browser's colour map follow: a palette going out of
// the list is no longer shown (the first remaining palette is), one coming
// in is shown.
//
// A palette that is out of the list when the event is destroyed (a removal
// that stands, or an addition undone) is given back to the palette store
// (PalPalette::release_palette): the event holds the list's reference
// while the palette is out. The browser window and its document must
// outlive the event; the document's recorder deletes its events first.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"

class KRVFileReferenceList;
class PGBrowserWindow_PBC;
class PalPalette;
class PaletteList;

class PaletteListEvt : public ChangeEvt {
  public:
    // palette_in: the change made put the palette into the list (true) or
    // took it out (false). The copies are of the lists before the change.
    PaletteListEvt(PGBrowserWindow_PBC* window, PalPalette* palette, bool palette_in,
                   const KRVFileReferenceList& saved_refs, const PaletteList& saved_list,
                   bool saved_dirty);
    ~PaletteListEvt() override;

    bool inq_palette_out() const;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    // Swaps the saved copies with the document's present lists.
    void swap_lists();
    void palette_went_out();
    void palette_came_in();

    PGBrowserWindow_PBC* m_window;
    PalPalette* m_palette;
    bool m_palette_in;
    std::unique_ptr<KRVFileReferenceList> m_refs;
    std::unique_ptr<PaletteList> m_list;
    bool m_dirty;
};
