/*
 * Draws a colour key and the rows it governs as swatches and hold line pieces. The key's own row
 * and colour data passed in directly go straight to draw_colour_swatch(), while
 * draw_inbetween_values() walks the rows below and picks a swatch or a hold piece for each.
 */
#include "xsheet/ui/columns/DisplayColourKeyCell.h"

#include <algorithm>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/ColourKeyCellSubInspector_qt.h"

DisplayColourKeyCell::DisplayColourKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : DisplayNumericKeyCell(key, display, row) {}

DisplayColourKeyCell::~DisplayColourKeyCell() = default;

bool DisplayColourKeyCell::do_double_click(const Vector2&) {
    return false;
}

KeyCellSubInspector* DisplayColourKeyCell::inq_sub_inspector() const {
    return ColourKeyCellSubInspector::inq_inspector();
}

// Missing or non-colour data gives grey, so the methods that draw the key's own row need no check.
KRVColour DisplayColourKeyCell::inq_key_colour() const {
    KeyCell* key = inq_key();
    auto* data = key ? dynamic_cast<ColourCellData*>(key->inq_data()) : nullptr;
    return data ? data->inq_colour() : KRVColour(0.5, 0.5, 0.5);
}

// The element index is ignored, since a single swatch stands for red, green and blue together.
void DisplayColourKeyCell::draw_key_value(GraphicCanvasPainter_PBC* painter,
                                          const KRVRectangle& rect, KRVDrawState state,
                                          const Vector2* offset, int) {
    draw_colour_swatch(painter, rect, inq_key_colour(), state, offset, true);
}

void DisplayColourKeyCell::draw_key_values(GraphicCanvasPainter_PBC* painter,
                                           const KRVRectangle& rect, KRVDrawState state,
                                           const Vector2* offset) {
    draw_colour_swatch(painter, rect, inq_key_colour(), state, offset, true);
}

void DisplayColourKeyCell::draw_data_values(GraphicCanvasPainter_PBC* painter,
                                            BaseNumericCellData* data, const KRVRectangle& rect,
                                            KRVDrawState state, const Vector2* offset) {
    if (auto* colour = dynamic_cast<ColourCellData*>(data)) {
        draw_colour_swatch(painter, rect, colour->inq_colour(), state, offset, false);
    }
}

void DisplayColourKeyCell::draw_colour_swatch(GraphicCanvasPainter_PBC* painter,
                                              const KRVRectangle& rect, const KRVColour& colour,
                                              KRVDrawState state, const Vector2* offset,
                                              bool framed) {
    KRVRectangle r = rect;
    if (offset) {
        r.move_by(*offset);
    }
    // Clear of the row's right and lower grid lines.
    r.move_by(Vector2(-1.0, 1.0));
    // Taking add_border(-1) as one unit in from every side, with y growing upward, a cell of x 0
    // to 20 and y 0 to 12 gets its outline at x 0 to 18, y 2 to 12, and its fill at x 1 to 17, y 2
    // to 10.
    r.add_border(-1.0);
    if (framed) {
        painter->setgray(state == KRVDrawDimmed ? 1.0 : 0.7);
        painter->rectstroke(r);
    }
    r.add_border(-1.0);
    r.move_by(Vector2(0.0, -1.0));
    // A very small cell can shrink to nothing here; a framed one has its outline already.
    if (r.is_empty()) {
        return;
    }
    painter->setcolour(colour);
    painter->rectfill(r);
}

void DisplayColourKeyCell::draw_hold_piece(GraphicCanvasPainter_PBC* painter,
                                           const KRVRectangle& rect, bool last, bool scene_end) {
    // The qualified call matters: draw_hold_mark() is overridden below to come here, so an
    // unqualified call would recurse without end.
    DisplayNumericKeyCell::draw_hold_mark(painter, rect, last, scene_end);
}

void DisplayColourKeyCell::draw_hold_mark(GraphicCanvasPainter_PBC* painter,
                                          const KRVRectangle& rect, bool last, bool scene_end) {
    draw_hold_piece(painter, rect, last, scene_end);
}

void DisplayColourKeyCell::draw_inbetween_values(GraphicCanvasPainter_PBC* painter,
                                                 const KRVRectangle& rect, KRVDrawState state,
                                                 const Vector2* offset, int) {
    KeyCell* key = inq_key();
    if (!key || !m_display || key->inq_mode() == interp_hold) {
        return;
    }
    const int frame = key->inq_number();
    const int length = key->inq_interp_len();
    // At least 1, because the rate is a divisor below.
    const int rate = std::max(1, key->inq_sample_rate());
    const int first_shown = m_display->inq_first_shown_row();
    const int scene_length = m_display->inq_scene_length();
    for (int i = 1; i <= length; ++i) {
        if (m_row + i < first_shown) {
            continue;
        }
        KRVRectangle row = m_display->inq_bounds_for_row(m_row + i);
        // Rows wholly above or below rect are skipped, and a row that merely touches its edge
        // counts as outside.
        if (row.inq_top() <= rect.inq_bottom() || row.inq_bottom() >= rect.inq_top()) {
            continue;
        }
        row.set_left(std::max(row.inq_left(), rect.inq_left()));
        row.set_right(std::min(row.inq_right(), rect.inq_right()));
        // Rows at multiples of the rate are samples. With rate 4 and length 10, swatches fall on i
        // = 4 and 8 and hold pieces on the rest, with the last flag set at 3, 7 and 10. The scene
        // end flag is set where the frame equals the scene length: a key on frame 5 with scene
        // length 12 has it at i = 7.
        if (i % rate == 0) {
            BaseCell* cell = key->inq_cell(frame + i);
            if (auto* data = cell ? dynamic_cast<ColourCellData*>(cell->inq_data()) : nullptr) {
                draw_colour_swatch(painter, row, data->inq_colour(), state, offset, false);
            }
        } else {
            draw_hold_piece(painter, row, (i + 1) % rate == 0 || i == length,
                            frame + i == scene_length);
        }
    }
}
