/*
 * Edits a move column through undoable events and rebuilds its tracks when the mode changes.
 * Tracks are found by label, so the labels set_mode gives to new tracks are the ones track_display
 * later searches for. move_to reads the present position and hands over to set_move, which builds
 * two events, applies them with toggle and then either gives them to the sheet or lets them go.
 * set_mode follows the same pattern with a single swap event that holds the outgoing and the
 * incoming tracks.
 */
#include "xsheet/ui/columns/DisplayMoveColumn.h"

#include <memory>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/SwapColumnEvt.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/columns/MoveColumnSubInspector_qt.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

namespace {

constexpr unsigned long kXLabel = 1;
constexpr unsigned long kYLabel = 2;
constexpr unsigned long kTLabel = 3;
constexpr unsigned long kPathLabel = 4;

// A missing key, data that is not numeric and an element past the data's order all read as 0.0, so
// callers need no checks of their own.
double element_of(DisplayKeyCell* key, int element) {
    KeyCell* model = key ? key->inq_key() : nullptr;
    auto* data = model ? dynamic_cast<BaseNumericCellData*>(model->inq_data()) : nullptr;
    return data && element < data->inq_order() ? data->inq_element(element) : 0.0;
}

// A fresh key for track at frame, with fresh data and source's label, its
// interpolation still to be set; null when the track refuses the frame.
KeyCell* make_key_like(SubColumn* track, KeyCell* source, int frame) {
    // The track is asked before anything is allocated, so a refusal leaves nothing to free.
    if (!track->can_insert_key(source, frame)) {
        return nullptr;
    }
    KeyCell* key = track->create_new_key_with_label(source->inq_label());
    if (!key) {
        return nullptr;
    }
    key->set_data(key->create_data());
    return key;
}

void set_values(KeyCell* key, const Vector& values) {
    if (auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data())) {
        data->set_value(values);
    }
}

}  // namespace

DisplayMoveColumn::DisplayMoveColumn(Column* column, DisplayColumn* container)
    : DisplayColumn(column, container) {}

DisplayMoveColumn::~DisplayMoveColumn() = default;

MoveColumn* DisplayMoveColumn::move_column() const {
    // The kind is checked before the static cast; a column of another kind gives null, which the
    // editing methods treat as nothing to do.
    SubColumn* model = inq_sub_column();
    return model && model->is_kind_of("MoveColumn") ? static_cast<MoveColumn*>(model) : nullptr;
}

DisplaySubColumn* DisplayMoveColumn::track_display(unsigned long label) const {
    MoveColumn* column = move_column();
    SubColumn* track = column ? column->find_sub_column(label) : nullptr;
    return track ? track->inq_display_graphic() : nullptr;
}

void DisplayMoveColumn::set_move(int frame, const Vector2& old_value, const Vector2& new_value,
                                 bool record) {
    MoveColumn* column = move_column();
    if (!column) {
        return;
    }
    // The events stay in unique pointers until the sheet takes them, so an early return or an
    // unrecorded move frees them.
    std::unique_ptr<NumericValueChangeEvt> a;
    std::unique_ptr<NumericValueChangeEvt> b;
    if (column->inq_mode() == MoveColumn::COMBINED_MODE) {
        DisplaySubColumn* t = track_display(kTLabel);
        DisplayKeyCell* key = t ? t->get_key_at(frame) : nullptr;
        if (!key) {
            return;
        }
        a = std::make_unique<NumericValueChangeEvt>(key, old_value.x, new_value.x, 0);
        b = std::make_unique<NumericValueChangeEvt>(key, old_value.y, new_value.y, 1);
    } else if (column->inq_mode() == MoveColumn::SEPARATE_MODE) {
        DisplaySubColumn* x = track_display(kXLabel);
        DisplaySubColumn* y = track_display(kYLabel);
        DisplayKeyCell* x_key = x ? x->get_key_at(frame) : nullptr;
        DisplayKeyCell* y_key = y ? y->get_key_at(frame) : nullptr;
        // Both keys are needed before the first toggle, so the position cannot change in x while y
        // stays behind.
        if (!x_key || !y_key) {
            return;
        }
        a = std::make_unique<NumericValueChangeEvt>(x_key, old_value.x, new_value.x, 0);
        b = std::make_unique<NumericValueChangeEvt>(y_key, old_value.y, new_value.y, 0);
    } else {
        // The path is edited through the path's own calls.
        return;
    }
    // Toggling applies the new values. This happens with or without record, which decides only
    // whether the change can be undone.
    a->toggle();
    b->toggle();
    XSheet* xsheet = inq_xsheet();
    if (record && xsheet) {
        // The sheet takes over both events, hence the release. end_change comes after the two of
        // them so that one undo takes back x and y together.
        xsheet->add_change_event(a.release());
        xsheet->add_change_event(b.release());
        xsheet->end_change("Move");
    }
    set_needs_update();
}

void DisplayMoveColumn::move_to(int frame, const Vector2& new_value, bool record) {
    MoveColumn* column = move_column();
    if (!column) {
        return;
    }
    // In path mode this stays at (0, 0), which does no harm because set_move returns there without
    // using it.
    Vector2 old_value(0.0, 0.0);
    if (column->inq_mode() == MoveColumn::COMBINED_MODE) {
        DisplaySubColumn* t = track_display(kTLabel);
        DisplayKeyCell* key = t ? t->get_key_at(frame) : nullptr;
        old_value = Vector2(element_of(key, 0), element_of(key, 1));
    } else if (column->inq_mode() == MoveColumn::SEPARATE_MODE) {
        DisplaySubColumn* x = track_display(kXLabel);
        DisplaySubColumn* y = track_display(kYLabel);
        DisplayKeyCell* x_key = x ? x->get_key_at(frame) : nullptr;
        DisplayKeyCell* y_key = y ? y->get_key_at(frame) : nullptr;
        old_value = Vector2(element_of(x_key, 0), element_of(y_key, 0));
    }
    set_move(frame, old_value, new_value, record);
}

void DisplayMoveColumn::set_mode(int mode) {
    MoveColumn* column = move_column();
    // With no model column the current mode is taken to be the requested one, so the test below
    // returns before column is used.
    const int current = column ? column->inq_mode() : mode;
    if (mode == current) {
        return;
    }
    std::vector<KeyCell*> keys;
    {
        // The list belongs to this block and is deleted at its end; the key pointers are copied
        // out because the conversion below still needs them.
        std::unique_ptr<KRVLinkedList> list(column->key_cells());
        if (list) {
            for (KRVObject* o : *list) {
                keys.push_back(static_cast<KeyCell*>(o));
            }
        }
    }
    // An empty column switches without a question, as it has no keys to lose.
    if (!keys.empty() &&
        run_alert_panel(
            "This operation may damage timing and key information. Do you wish to continue?",
            nullptr, "OK", "Cancel") != 1) {
        return;
    }
    // The first side of the swap holds the tracks in use now, the second side those that replace
    // them. Separate mode fills slots 0 and 1, the other modes slot 0 alone.
    auto* swap = new SwapColumnEvt(2, 2, column, current, mode, true);
    if (current == MoveColumn::PATH_MODE) {
        swap->add_subcolumn_to_first(0, column->find_sub_column(kPathLabel));
    } else if (current == MoveColumn::COMBINED_MODE) {
        swap->add_subcolumn_to_first(0, column->find_sub_column(kTLabel));
    } else {
        swap->add_subcolumn_to_first(0, column->find_sub_column(kXLabel));
        swap->add_subcolumn_to_first(1, column->find_sub_column(kYLabel));
    }
    if (mode == MoveColumn::PATH_MODE) {
        // The new path track gets no keys, so the old ones live on only in the first side of the
        // swap.
        auto* path = new PathSubColumn();
        path->init_after_construction();
        path->set_label(kPathLabel);
        path->set_header_text("PATH");
        swap->add_subcolumn_to_second(0, path);
    } else if (mode == MoveColumn::COMBINED_MODE) {
        auto* t = new NumericTSubColumn();
        t->init_after_construction();
        t->set_label(kTLabel);
        t->set_header_text("E/W - N/S");
        for (KeyCell* old_key : keys) {
            const int frame = old_key->inq_number();
            KeyCell* key = make_key_like(t, old_key, frame);
            // A frame the new track refuses is left out and the remaining keys still carry over.
            if (!key) {
                continue;
            }
            // The column is still in its old mode here, since the swap is toggled only at the end,
            // so this reads the position as the old tracks give it.
            const Vector2 at = column->inq_translation(frame);
            set_values(key, Vector{at.x, at.y});
            key->copy_interp_data_from(old_key);
            t->insert_key(key, frame);
        }
        swap->add_subcolumn_to_second(0, t);
    } else {
        auto* x = new NumericXSubColumn();
        x->init_after_construction();
        x->set_header_text("E/W");
        x->set_label(kXLabel);
        auto* y = new NumericYSubColumn();
        y->init_after_construction();
        y->set_header_text("N/S");
        y->set_label(kYLabel);
        for (KeyCell* old_key : keys) {
            const int frame = old_key->inq_number();
            // Both tracks are asked before either key is made, so a frame ends up with a key in
            // both tracks or in neither.
            if (!x->can_insert_key(old_key, frame) || !y->can_insert_key(old_key, frame)) {
                continue;
            }
            KeyCell* x_key = make_key_like(x, old_key, frame);
            KeyCell* y_key = x_key ? make_key_like(y, old_key, frame) : nullptr;
            if (!y_key) {
                // The x key has not been inserted yet and belongs to nobody else, so it is freed
                // here; if it was null the delete does nothing.
                delete x_key;
                continue;
            }
            // One position is split over the two tracks: (120, -40) gives the E/W key 120 and the
            // N/S key -40. Both take the old key's interpolation.
            const Vector2 at = column->inq_translation(frame);
            set_values(x_key, Vector{at.x});
            set_values(y_key, Vector{at.y});
            x_key->copy_interp_data_from(old_key);
            y_key->copy_interp_data_from(old_key);
            x->insert_key(x_key, frame);
            y->insert_key(y_key, frame);
        }
        swap->add_subcolumn_to_second(0, x);
        swap->add_subcolumn_to_second(1, y);
    }
    // The new tracks are complete by now, so the column changes over in one go; the event then
    // passes to the sheet as a single undo step.
    swap->toggle();
    if (XSheet* xsheet = inq_xsheet()) {
        xsheet->add_change_event(swap);
        xsheet->end_change("change path mode");
    } else {
        delete swap;
    }
}

void DisplayMoveColumn::draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                        const Vector2* offset) {
    DisplayColumn::draw_lower_grid(painter, state, offset);
    const KRVRectangle clip = xsui::painter_clip(painter);
    const double x0 = m_top_point.x + (offset ? offset->x : 0.0);
    const double width = inq_width();
    // With 5 header lines and rows 12 high the line lies (5 - 2) * 12 = 36 below the top, which
    // leaves two header lines beneath it.
    const double y = m_top_point.y - (inq_header_lines() - 2) * inq_row_height();
    if (x0 + width < clip.inq_left() || x0 > clip.inq_right() || y < clip.inq_bottom() ||
        y > clip.inq_top()) {
        return;
    }
    painter->setcolour(KRVColour(0.23, 0.23, 0.38));
    painter->newpath();
    painter->moveto(x0, y);
    painter->lineto(x0 + width, y);
    painter->stroke();
}

const KRVColour& DisplayMoveColumn::inq_vert_grid_border_colour(KRVDrawState state) const {
    return DisplaySubColumn::inq_vert_grid_border_colour(state);
}

ColumnSubInspector* DisplayMoveColumn::inq_column_sub_inspector() {
    return MoveColumnSubInspector::inq_inspector();
}
