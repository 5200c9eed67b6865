#pragma once
// DisplayFrameNumberKeyCell: the display of one frame's number in a
// frame-number track. It can be selected (also in a hidden track) but not
// edited, moved or dragged; a double click starts no text edit. Selecting
// numbers in the sheet's first column picks the frames of the drawing
// window's light box, and a selected number is drawn dark blue when its
// frame is in the light-box list, light blue otherwise.

#include "xsheet/ui/DisplayTextKeyCell.h"

class DisplayFrameNumberKeyCell : public DisplayTextKeyCell {
  public:
    DisplayFrameNumberKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayFrameNumberKeyCell() override;

    void draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    // Selects as a key does, then, in the sheet's first column, has the
    // window rebuild its light-box frame list.
    void set_selected(bool selected) override;
    bool is_selectable() const override { return true; }
    bool is_editable() const override { return false; }
    bool is_movable() const override { return false; }
    bool start_text_edit(const KRVString* text) override;
    // One font for every number (type 0, size 8), made on first use.
    XSheetFont* inq_font() const override;
};
