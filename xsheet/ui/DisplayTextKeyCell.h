#pragma once
// DisplayTextKeyCell: the display of a text key: its text, then its ring.

#include "xsheet/ui/DisplayKeyCell.h"

class DisplayTextKeyCell : public DisplayKeyCell {
  public:
    DisplayTextKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayTextKeyCell() override;

    void draw_cell_foreground(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                              KRVDrawState state, const Vector2* offset) override;
};
