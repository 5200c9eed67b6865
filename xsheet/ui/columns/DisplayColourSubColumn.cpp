/*
 * Holds a numeric track display to a fixed slot width and rules one extra grid line where its
 * value slots end.
 */
#include "xsheet/ui/columns/DisplayColourSubColumn.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/columns/ColourColumnSubInspector_qt.h"

DisplayColourSubColumn::DisplayColourSubColumn(SubColumn* sub_column, DisplayColumn* container)
    : DisplayNumericSubColumn(sub_column, container) {
    set_value_width(swatch_width);
    m_width = inq_minimum_width();
}

DisplayColourSubColumn::~DisplayColourSubColumn() = default;

// Doing nothing keeps the constructor's width when a caller asks for a refit, as
// DisplayNumericKeyCell::draw_ratioed_values does.
void DisplayColourSubColumn::update_value_width() {}

void DisplayColourSubColumn::draw_vertical_grid(GraphicCanvasPainter_PBC* painter,
                                                KRVDrawState state, const Vector2* offset) {
    painter->setgray(0.8);
    NumericSubColumn* track = inq_numeric_sub_column();
    if (inq_display_type() == 111 && inq_contents_visible() && track) {
        // Between the swatches and the key area.
        const double left = m_top_point.x + (offset ? offset->x : 0.0);
        // The line sits after one slot per element: an order of 3 with slots 30 wide puts it 90
        // right of the left edge.
        draw_vertical_grid_line(painter, left + track->inq_order() * inq_value_width(), 0);
    }
    DisplaySubColumn::draw_vertical_grid(painter, state, offset);
}

ColumnSubInspector* DisplayColourSubColumn::inq_column_sub_inspector() {
    return ColourColumnSubInspector::inq_inspector();
}
