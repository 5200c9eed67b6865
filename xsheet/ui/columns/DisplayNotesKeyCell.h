#pragma once
// DisplayNotesKeyCell: the display of a note key: a key cell with its text.
// Note keys have no key inspector.

#include "xsheet/ui/DisplayTextKeyCell.h"

class DisplayNotesKeyCell : public DisplayTextKeyCell {
  public:
    DisplayNotesKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayNotesKeyCell() override;
};
