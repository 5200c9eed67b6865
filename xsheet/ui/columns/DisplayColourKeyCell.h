#pragma once
// DisplayColourKeyCell: the display of a key of a colour track. It draws
// colour swatches where a numeric key draws numbers: the key's colour framed
// on its own row, the blended colour on each sample row below it, and hold
// line pieces on the rows between samples (a held key shows only the hold
// line). Colour keys are not typed into: a double click opens no editor;
// the colour key inspector recolours them.

#include "platform/krvlib/KRVColour.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"

class DisplayColourKeyCell : public DisplayNumericKeyCell {
  public:
    DisplayColourKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayColourKeyCell() override;

    using DisplayNumericKeyCell::do_double_click;
    // Always false: colours are not edited as text.
    bool do_double_click(const Vector2& point) override;
    // The colour key inspector (one for the process).
    KeyCellSubInspector* inq_sub_inspector() const override;
    void draw_inbetween_values(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                               KRVDrawState state, const Vector2* offset, int element) override;
    void draw_hold_mark(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect, bool last,
                        bool scene_end) override;
    void draw_key_value(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                        KRVDrawState state, const Vector2* offset, int element) override;
    void draw_key_values(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                         KRVDrawState state, const Vector2* offset) override;
    void draw_data_values(GraphicCanvasPainter_PBC* painter, BaseNumericCellData* data,
                          const KRVRectangle& rect, KRVDrawState state,
                          const Vector2* offset) override;

    // ---- New virtual operations.
    // colour filling rect a little inside its grid lines; framed (key rows)
    // adds an outline, grey 0.7 (white when dimmed).
    virtual void draw_colour_swatch(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                    const KRVColour& colour, KRVDrawState state,
                                    const Vector2* offset, bool framed);
    // One row's piece of the hold line, as the numeric key draws it.
    virtual void draw_hold_piece(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                 bool last, bool scene_end);

    // The key's colour (mid grey without colour data).
    KRVColour inq_key_colour() const;
};
