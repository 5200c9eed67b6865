#pragma once
// FixedPalWin_PBC: the portable part of an extra palette window, fixed to
// the one palette it was opened on whatever palette becomes current. It
// has a colour map of its own over that palette and a selection group of
// its own, so its selection is independent of every other palette window.
// It belongs to the browser window that made it: it is on that browser's
// owned list while it lives, so display-option changes reach it, and the
// browser deletes it with itself.

#include <vector>

#include "pigmora/app/VPalWin_PBC.h"

class KRVWindow;

class FixedPalWin_PBC : public VPalWin_PBC {
  public:
    // Removes the window from its owner's list; deletes the colour map.
    ~FixedPalWin_PBC() override;

    KRVString inq_layout_name() const override { return "FixedPalWin"; }
    int inq_own_selection_group() const { return m_group; }
    std::vector<KRVWindow*>* inq_owner_list() const { return m_owners; }

  protected:
    // Adds the window to owners (may be null) and takes a new selection
    // group from the process's colour manager.
    FixedPalWin_PBC(std::vector<KRVWindow*>* owners,
                    std::unique_ptr<AttributeEditor_PBC> editor = nullptr);
    // After the canvas is given (init): the attribute editor follows the
    // canvas; the window shows palette (null: an empty window) through a
    // colour map of its own, in its own selection group.
    void init_palette(PalPalette* palette);

  private:
    std::vector<KRVWindow*>* m_owners = nullptr;
    int m_group = 0;
    std::unique_ptr<LCol2VisAtt> m_map;
};
