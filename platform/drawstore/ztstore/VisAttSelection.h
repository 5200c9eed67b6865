#pragma once
// VisAttSelection: some colours of a palette, as a palette paste or import
// carries them into another palette.
#include "platform/drawstore/ztstore/PalLColSet.h"

class PalPalette;

class VisAttSelection {
  public:
    // colours are indices of source's template; source is not owned.
    VisAttSelection(const PalPalette* source, const PalLColSet& colours)
        : m_source(source), m_colours(colours) {}

    const PalPalette* inq_palette() const { return m_source; }
    const PalLColSet& inq_colours() const { return m_colours; }

    // Merges the selected colours that the source maps into target, by name:
    // a colour whose name a colour of target_set carries (target's whole
    // template when target_set is null; the lowest such index) gives that
    // colour the source's attribute (out_replaced); an unmatched one, when
    // can_create and the target's template can create colours, becomes a new
    // colour of that template with the source's name and ability, placed in
    // the first free cell of target's arrangement (out_added); otherwise it
    // is skipped. Template and arrangement edits are undoable; palette edits
    // are undoable when in_place (a new palette is simply dropped on undo).
    // Answers whether anything was merged; false, changing nothing, when
    // target is null or not editable or nothing matched or could be made.
    bool merge_selection_into_target(PalPalette* target, const PalLColSet* target_set,
                                     PalLColSet* out_added, PalLColSet* out_replaced,
                                     bool can_create, bool in_place) const;

  private:
    const PalPalette* m_source;
    PalLColSet m_colours;
};
