/*
 * Draws a text key cell by painting the text first and the ring second, so the ring lies over the
 * text where the two overlap.
 */
#include "xsheet/ui/DisplayTextKeyCell.h"

DisplayTextKeyCell::DisplayTextKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : DisplayKeyCell(key, display, row) {}

DisplayTextKeyCell::~DisplayTextKeyCell() = default;

void DisplayTextKeyCell::draw_cell_foreground(GraphicCanvasPainter_PBC* painter,
                                              const KRVRectangle& rect, KRVDrawState state,
                                              const Vector2* offset) {
    draw_text(painter, rect, state, offset);
    draw_ring(painter, rect, offset);
}
