/*
 * Sets a scene length and the cover sheet's trims together, for do and undo alike, through one
 * routine. The constructor captures the old values, so the event must be built before the length
 * changes. When applied, the display hears of the change first and drops the key displays past the
 * new end, then the model is resized, the trims are stored, and the first row, bounds, scroll bar
 * and window follow. Without a display only the model and the trims change.
 */
#include "xsheet/ui/ChangeLengthEvt.h"

#include <algorithm>

#include "app/UIKRVScene.h"
#include "coversheet/CoverSheet.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

CoverSheet* cover_sheet_of(XSheet* xsheet) {
    KRVScene* scene = xsheet ? xsheet->inq_scene() : nullptr;
    return scene ? scene->inq_cover_sheet() : nullptr;
}

// Tracks whose keys follow the scene length (frame numbers) lose the keys
// past a shorter length; their displays must not outlive them.
void drop_key_displays_past(DisplaySubColumn* display, int length) {
    // A column only passes the call on to its children; cells are dropped at the tracks below it.
    if (auto* column = dynamic_cast<DisplayColumn*>(display)) {
        for (KRVObject* o : column->inq_sub_column_list()) {
            drop_key_displays_past(static_cast<DisplaySubColumn*>(o), length);
        }
        return;
    }
    SubColumn* sub = display->inq_sub_column();
    // Only the display cell is deleted, so the key stays linked and the walk can go on from it.
    // With length 24, the key at 24 keeps its display and the key at 25 loses it.
    for (KeyCell* key = sub ? sub->inq_first_key() : nullptr; key; key = key->inq_next_key()) {
        if (key->inq_number() <= length) {
            continue;
        }
        if (BaseDisplayCell* cell = key->inq_display_cell()) {
            display->remove_cell(cell);
            delete cell;
        }
    }
}

// The frame-number tracks under column.
long long frame_number_tracks(const Column* column) {
    long long tracks = 0;
    // Nested columns add the tracks they contain and are not counted themselves.
    for (KRVObject* o : *column->inq_sub_column_list()) {
        if (auto* inner = dynamic_cast<const Column*>(o)) {
            tracks += frame_number_tracks(inner);
        } else if (dynamic_cast<const FrameNumberSubColumn*>(o) != nullptr) {
            ++tracks;
        }
    }
    return tracks;
}

}  // namespace

ChangeLengthEvt::ChangeLengthEvt(XSheet* xsheet, int new_length)
    : ChangeEvt(nullptr, true),
      m_xsheet(xsheet),
      m_cover_sheet(cover_sheet_of(xsheet)),
      m_new_length(new_length) {
    m_old_length = xsheet ? xsheet->inq_scene_length() : 0;
    if (m_cover_sheet) {
        // Old and new start out equal, so an event given only a length puts back the same trims in
        // both directions.
        m_old_start_trim = m_new_start_trim = m_cover_sheet->inq_start_trim_frames();
        m_old_end_trim = m_new_end_trim = m_cover_sheet->inq_end_trim_frames();
    }
}

ChangeLengthEvt::ChangeLengthEvt(XSheet* xsheet, int new_length, int new_start_trim,
                                 int new_end_trim)
    : ChangeLengthEvt(xsheet, new_length) {
    // The constructor called above has already stored the old trims, so only the new ones are
    // replaced here.
    m_new_start_trim = new_start_trim;
    m_new_end_trim = new_end_trim;
}

ChangeLengthEvt::~ChangeLengthEvt() = default;

bool ChangeLengthEvt::inq_may_take_long() const {
    if (m_xsheet == nullptr) {
        return false;
    }
    // An undone event goes to the new length at its next toggle, a done one back to the old. The
    // cost is the distance in frames times the tracks: from 1000 to 6000 frames with 10 tracks
    // gives 50000, which just reaches the limit.
    const long long to = inq_undone() ? m_new_length : m_old_length;
    const long long frames = to > m_xsheet->inq_scene_length() ? to - m_xsheet->inq_scene_length()
                                                               : m_xsheet->inq_scene_length() - to;
    return frames * frame_number_tracks(m_xsheet) >= long_change_frames;
}

void ChangeLengthEvt::do_action() {
    apply(m_new_length, m_new_start_trim, m_new_end_trim);
}

void ChangeLengthEvt::do_opp_action() {
    apply(m_old_length, m_old_start_trim, m_old_end_trim);
}

void ChangeLengthEvt::apply(int length, int start_trim, int end_trim) {
    if (!m_xsheet) {
        return;
    }
    auto* display = dynamic_cast<DisplayXSheet*>(m_xsheet->inq_display_graphic());
    if (display) {
        display->about_to_change_length(length);
        // Both the test and the key walk need the model as it was, so they come before set_length.
        if (length < m_xsheet->inq_scene_length()) {
            drop_key_displays_past(display, length);
        }
    }
    m_xsheet->set_length(length);
    if (display) {
        display->have_changed_length();
    }
    if (m_cover_sheet) {
        // Compared before the setters run; afterwards the values would be equal and the save mark
        // would be lost.
        const bool trims_change = start_trim != m_cover_sheet->inq_start_trim_frames() ||
                                  end_trim != m_cover_sheet->inq_end_trim_frames();
        m_cover_sheet->set_start_trim_frames(start_trim);
        m_cover_sheet->set_end_trim_frames(end_trim);
        // The trims are stored with the cover sheet: put back by an undo
        // after a save, they must be written again at the next.
        if (trims_change) {
            m_cover_sheet->set_trims_need_saving();
        }
    }
    if (display) {
        // Keeps rows in view when the sheet ends above the first shown one: length 50 scrolls to
        // row 40, length 5 to row 1.
        if (display->inq_first_shown_row() > length) {
            display->set_first_shown_row(std::max(length - 10, 1));
        }
        display->set_bounds();
        // Undo and redo reach here without the window: its bar and its
        // Footage field follow the length from here.
        auto* canvas = dynamic_cast<XSheetCanvas*>(display->inq_canvas());
        if (XSheetScrollHandler* scroll =
                canvas != nullptr ? canvas->inq_xsheet_scroll_handler() : nullptr) {
            scroll->set_vert_slider(display->inq_vert_scroll_bar_position());
        }
        if (XSheetWindow_PBC* window = display->inq_xsheet_window()) {
            window->update_length(length);
            // So does the cover sheet, on whichever of its pages shows.
            if (UIKRVScene* ui = window->inq_ui_scene()) {
                ui->lengths_changed();
            }
        }
    }
}
