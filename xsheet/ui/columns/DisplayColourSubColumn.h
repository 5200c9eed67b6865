#pragma once
// DisplayColourSubColumn: the display of a colour track. It is a numeric
// track display whose value slot stays 30 wide whatever the values (the
// keys draw colour swatches there, not numbers), with one grid line between
// the swatches and the key area, and the colour column inspector.

#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

class DisplayColourSubColumn : public DisplayNumericSubColumn {
  public:
    static constexpr double swatch_width = 30.0;

    DisplayColourSubColumn(SubColumn* sub_column, DisplayColumn* container);
    ~DisplayColourSubColumn() override;

    // Keeps the value slot at swatch_width.
    void update_value_width() override;
    void draw_vertical_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                            const Vector2* offset) override;
    // The colour column inspector (one for the process).
    ColumnSubInspector* inq_column_sub_inspector() override;
};
