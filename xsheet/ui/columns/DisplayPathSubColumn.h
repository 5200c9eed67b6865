#pragma once
// DisplayPathSubColumn: the display of a path track (a move along motion
// paths). It is a numeric track display in every respect but one: a
// whole-track curve edited in the parameter graph is written back as the
// keys' distances along the path and their ease curves.

#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

class DisplayPathSubColumn : public DisplayNumericSubColumn {
  public:
    DisplayPathSubColumn(SubColumn* sub_column, DisplayColumn* container);
    ~DisplayPathSubColumn() override;

    // Heights span the track's last minimum to maximum distance (as
    // PathSubColumn::extract_column_fairing set them). Walking the curve's
    // key points in order, each change is an undo step of its own, closed
    // here: "interp changed" when a held key (or one whose next key runs on
    // another path) gets a slope, "move bead" when a key's distance moves,
    // "interp change" for the new ease curve of every segment that is not
    // flat. On a one-frame scene only the distances are written. Without a
    // sheet, or with no curve, nothing changes.
    void apply_fairing(Fairing* column_curve) override;
};
