#pragma once
// MoveColumnSubInspector_PBC: the portable part of the "Path" tab of move
// columns: the column mode (separate E/W and N/S tracks, one combined
// track, or a path), switched for every inspected move column.

#include "xsheet/ui/ColumnSubInspector.h"

class MoveColumnSubInspector_PBC : public ColumnSubInspector {
  public:
    MoveColumnSubInspector_PBC() = default;
    ~MoveColumnSubInspector_PBC() override;

    // DisplayMoveColumn::set_mode on every move column of the path list
    // whose display answers this inspector (each its own step, each asking
    // when it has keys), then flags the page for a refresh.
    void set_mode(int mode);
    // The first column's mode when it is such a move column, else 0.
    int inq_mode() const;
};
