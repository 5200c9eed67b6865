/*
 * Copies the selected keys of an exposure sheet into a two-level tree, columns holding tracks, and
 * pastes them at the sheet display's current row. A paste runs three steps whose order matters:
 * check_targets points the bundles at live columns and tracks, make_room opens frames on those
 * targets, and insert_keys puts duplicates of the keys there. The steps share the sub-column
 * stored on each track bundle, and m_sub_column, which check_targets sets to the receiving sheet
 * and make_room reads back. check_targets changes just the bundles; the two later steps change the
 * sheet.
 */
#include "xsheet/ui/XSheetKeyBundle.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ColumnWidthEvt.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/InsertKeysEvt.h"
#include "xsheet/ui/MoveCellsEvt.h"

KRV_DEFINE_PERSISTENT(XSheetKeyBundle, "ColumnKeyBundle", -1)

XSheetKeyBundle::XSheetKeyBundle(XSheet* sheet) : ColumnKeyBundle(sheet, false) {
    // Collecting waits for this body, where a virtual call to make_child_bundle reaches the
    // override below. Made while the base constructor runs, the same call would still reach the
    // base version.
    collect(true);
}

XSheetKeyBundle::XSheetKeyBundle(KRVIStream& is) : ColumnKeyBundle(is) {
    // Children of another type are dropped, because the rest of the class casts them to
    // ColumnKeyBundle without a check. Counting down keeps the indices still to be visited valid
    // after a removal.
    for (int i = m_children.count() - 1; i >= 0; --i) {
        if (dynamic_cast<ColumnKeyBundle*>(m_children.inq_at(i)) == nullptr) {
            m_children.remove_at(i);
        }
    }
}

XSheetKeyBundle::~XSheetKeyBundle() = default;

SubColKeyBundle* XSheetKeyBundle::make_child_bundle(SubColumn* column) {
    return new ColumnKeyBundle(column, true);
}

// Visits the tracks column by column in stored order. A return inside fn ends only that track's
// turn, which the callers below use to skip one.
template <typename Fn>
void XSheetKeyBundle::for_each_track_bundle(Fn fn) const {
    for (KRVObject* c : m_children) {
        for (KRVObject* s : static_cast<ColumnKeyBundle*>(c)->inq_children()) {
            fn(static_cast<SubColKeyBundle*>(s));
        }
    }
}

bool XSheetKeyBundle::paste(DisplayXSheet* sheet) {
    if (sheet == nullptr || !check_targets(sheet, true)) {
        return false;
    }
    // The span counts both ends: keys copied from frames 10 to 14 need 14 - 10 + 1 = 5 free
    // frames.
    if (!make_room(m_last_frame - m_first_frame + 1, sheet->inq_current_row())) {
        return false;
    }
    return insert_keys(sheet);
}

bool XSheetKeyBundle::check_targets(DisplayXSheet* sheet, bool allow_retarget) {
    XSheet* xsheet = sheet != nullptr ? sheet->inq_xsheet() : nullptr;
    // Stored even when null, so that make_room works on the sheet this check ran on and refuses if
    // there was none.
    m_sub_column = xsheet;
    std::string message;
    if (m_children.is_empty() || xsheet == nullptr) {
        message = "No keys to insert.";
    } else if (m_children.count() == 1 && allow_retarget) {
        // A lone column bundle goes by what is current, not by its own label. With one track, that
        // track takes the current sub-column whatever its label; with several, only the column is
        // replaced and the tracks are still matched by label inside it.
        auto* column_bundle = static_cast<ColumnKeyBundle*>(m_children.inq_first());
        DisplaySubColumn* current = sheet->inq_current_sub_col();
        SubColumn* target = current != nullptr ? current->inq_sub_column() : nullptr;
        if (column_bundle->inq_children().is_empty()) {
            message = "No keys to insert.";
        } else if (column_bundle->inq_children().count() == 1) {
            auto* track = static_cast<SubColKeyBundle*>(column_bundle->inq_children().inq_first());
            if (target == nullptr) {
                message = "No sub-column selected selected to paste copied keys into.";
            } else {
                track->set_sub_column(target);
                column_bundle->set_sub_column(target->inq_column());
                if (!track->can_insert()) {
                    message = "Wrong type of key for this column.";
                }
            }
        } else {
            Column* column = nullptr;
            if (target != nullptr) {
                column = target->is_column() ? static_cast<Column*>(target) : target->inq_column();
            }
            if (!check_column(column, column_bundle)) {
                message = "Cannot insert keys here.";
            }
        }
    } else {
        for (KRVObject* o : m_children) {
            auto* column_bundle = static_cast<ColumnKeyBundle*>(o);
            // The cast also turns away a label that finds a sub-column which is not a column: it
            // counts as missing.
            auto* column =
                dynamic_cast<Column*>(xsheet->find_sub_column(column_bundle->inq_label()));
            if (column == nullptr) {
                ui_run_alert_panel("One or more columns are missing.");
                return false;
            }
            if (!check_column(column, column_bundle)) {
                // The loop goes on after this, so a later missing column still gives its own alert
                // instead and returns at once.
                message = "Cannot insert keys here.";
            }
        }
    }
    if (!message.empty()) {
        ui_run_alert_panel(message.c_str());
        return false;
    }
    return true;
}

// Bundles are repointed as the walk goes, so a false return can leave some tracks on new targets
// and the rest on their old ones. Rely on the targets only after true.
bool XSheetKeyBundle::check_column(Column* column, ColumnKeyBundle* bundle) {
    if (column == nullptr || bundle == nullptr) {
        return false;
    }
    bundle->set_sub_column(column);
    for (KRVObject* o : bundle->inq_children()) {
        auto* track = static_cast<SubColKeyBundle*>(o);
        SubColumn* target = column->find_sub_column(track->inq_label());
        if (target == nullptr) {
            return false;
        }
        track->set_sub_column(target);
        if (!track->can_insert()) {
            return false;
        }
    }
    return true;
}

bool XSheetKeyBundle::make_room(int span, int row) {
    auto* xsheet = static_cast<XSheet*>(m_sub_column);
    if (xsheet == nullptr) {
        return false;
    }
    // The tightest target decides, with the scene length as the upper limit. For a span of 5 and
    // tracks offering 8 and 2 free frames, free is 2 and needed becomes 3.
    int free = xsheet->inq_scene_length();
    for_each_track_bundle([&](SubColKeyBundle* track) {
        if (track->inq_sub_column() != nullptr) {
            free = std::min(free, track->inq_sub_column()->inq_space_at(row));
        }
    });
    if (free >= span) {
        return true;
    }
    const int needed = span - free;
    bool possible = true;
    // Each track is asked before the user is and before anything moves, so a refusal by one cannot
    // leave others already shifted.
    for_each_track_bundle([&](SubColKeyBundle* track) {
        SubColumn* sub = track->inq_sub_column();
        if (sub != nullptr && !sub->can_make_space_at(row, span, needed)) {
            possible = false;
        }
    });
    if (!possible) {
        ui_run_alert_panel("There is not enough space to insert these keyframes.");
        return false;
    }
    const std::string question =
        "There is not enough room to insert the keys.  Do you want to move the keys on the "
        "affected columns along by " +
        std::to_string(needed) + (needed > 1 ? " frames" : " frame") + " to make room?";
    if (ui_run_alert_panel(question.c_str(), "Inserting Keys", "Yes", "No") != 1) {
        return false;
    }
    // Targets move by the same count, even one that had room enough, which keeps the moved keys of
    // different tracks in step.
    for_each_track_bundle([&](SubColKeyBundle* track) {
        SubColumn* sub = track->inq_sub_column();
        DisplaySubColumn* display = sub != nullptr ? sub->inq_display_graphic() : nullptr;
        if (display == nullptr) {
            return;
        }
        auto* slots = new SlotList();
        for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k; k = k->inq_next()) {
            if (k->inq_number() >= row) {
                slots->add_slot(k->inq_number());
            }
        }
        display->about_to_change();
        auto* evt = new MoveCellsEvt(display, slots, needed);
        evt->toggle();
        xsheet->add_change_event(evt);
    });
    return true;
}

bool XSheetKeyBundle::insert_keys(DisplayXSheet* sheet) {
    XSheet* xsheet = sheet->inq_xsheet();
    const int row = sheet->inq_current_row();
    for_each_track_bundle([&](SubColKeyBundle* track) {
        SubColumn* sub = track->inq_sub_column();
        DisplaySubColumn* display = sub != nullptr ? sub->inq_display_graphic() : nullptr;
        if (display == nullptr || track->inq_keys().is_empty()) {
            return;
        }
        std::vector<KeyCell*> keys;
        for (KRVObject* o : track->inq_keys()) {
            // The bundle keeps its own keys and gives away duplicates, so the same copy can be
            // pasted again.
            auto* copy = static_cast<KeyCell*>(static_cast<KeyCell*>(o)->duplicate());
            copy->set_label(0);
            keys.push_back(copy);
        }
        // Worked out before the vector is moved into the event below. With m_first_frame 10, a
        // track whose first key is at 14 and a current row of 30, the track starts at 14 - 10 + 30
        // = 34 and keeps its offset of 4.
        const int frame = keys.front()->inq_number() - m_first_frame + row;
        const double width_before = display->inq_width();
        display->about_to_change();
        auto* insert = new InsertKeysEvt(display, std::move(keys), frame);
        insert->toggle();
        // The required width is asked for only after the insertion, so that the new keys count,
        // while the old width is set to the one read before it.
        auto* width = new ColumnWidthEvt(display, display->calc_minimum_required_width());
        width->toggle();
        width->set_old_width(width_before);
        xsheet->add_change_event(width);
        xsheet->add_change_event(insert);
    });
    sheet->set_needs_update();
    return true;
}

namespace {

// The bundles register with the class registry when the library loads, so
// a stream naming them can be read before any bundle was made.
[[maybe_unused]] const bool registered = [] {
    SubColKeyBundle::inq_class_descriptor_s();
    ColumnKeyBundle::inq_class_descriptor_s();
    XSheetKeyBundle::inq_class_descriptor_s();
    return true;
}();

}  // namespace
