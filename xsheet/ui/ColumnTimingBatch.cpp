/*
 * Collects the retimings of several tracks and carries them out as one undo step. A file-wide
 * pointer names the one open batch, which the tracks look up to hand over their frames. record
 * closes the batch, settles the scene length for the latest frame, then builds and toggles one
 * event per track.
 */
#include "xsheet/ui/ColumnTimingBatch.h"

#include <algorithm>

#include "platform/krvlib/IntArray.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/ColumnTimingEvt.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

struct ColumnTimingBatch::Retiming {
    DisplaySubColumn* target;
    std::unique_ptr<IntArray> old_rows;
    std::unique_ptr<IntArray> new_rows;
};

namespace {

ColumnTimingBatch* open_batch = nullptr;

}  // namespace

ColumnTimingBatch::ColumnTimingBatch() : m_open(open_batch == nullptr) {
    if (m_open) {
        open_batch = this;
    }
}

ColumnTimingBatch::~ColumnTimingBatch() {
    if (open_batch == this) {
        open_batch = nullptr;
    }
}

ColumnTimingBatch* ColumnTimingBatch::inq_open() {
    return open_batch;
}

void ColumnTimingBatch::gather(DisplaySubColumn* target, IntArray* old_rows, IntArray* new_rows) {
    // Ownership is taken before the checks, so a refused retiming still frees both arrays.
    std::unique_ptr<IntArray> old_owned(old_rows);
    std::unique_ptr<IntArray> new_owned(new_rows);
    if (target == nullptr || target->inq_xsheet() == nullptr || !old_rows || !new_rows ||
        new_rows->is_empty()) {
        return;
    }
    m_retimings.push_back({target, std::move(old_owned), std::move(new_owned)});
}

void ColumnTimingBatch::record() {
    if (!m_open) {
        return;
    }
    // Closed before the tracks change, so nothing done below is gathered again and a second record
    // does nothing.
    m_open = false;
    if (open_batch == this) {
        open_batch = nullptr;
    }
    std::vector<Retiming> retimings = std::move(m_retimings);
    m_retimings.clear();
    if (retimings.empty()) {
        return;
    }
    XSheet* sheet = retimings.front().target->inq_xsheet();
    int last = 0;
    for (const Retiming& r : retimings) {
        // The last entry counts as the track's latest, so new_rows must ascend; gather has already
        // refused empty arrays. Tracks ending at 40 and 52 in a scene of 48 frames ask for 52.
        last = std::max(last, r.new_rows->inq(r.new_rows->count() - 1));
    }
    if (last > sheet->inq_scene_length()) {
        if (ui_run_alert_panel("In order to change column timing, the scene length must be "
                               "increased",
                               "Change column timing", "Continue", "Cancel") != 1) {
            return;
        }
        if (XSheetWindow_PBC* window = retimings.front().target->inq_xsheet_window()) {
            window->change_length(last);
        } else if (sheet->can_set_length(last)) {
            // A sheet shown without a window lengthens itself the same way.
            auto* length = new ChangeLengthEvt(sheet, last);
            sheet->add_change_event(length);
            length->toggle();
            sheet->end_change("Change length");
        }
        // If the scene did not reach the needed length, no track is moved at all.
        if (last > sheet->inq_scene_length()) {
            return;
        }
    }
    for (Retiming& r : retimings) {
        r.target->about_to_change();
        // The event takes over both arrays and starts undone, so the toggle makes the move.
        auto* evt = new ColumnTimingEvt(r.target, r.old_rows.release(), r.new_rows.release());
        evt->toggle();
        sheet->add_change_event(evt);
    }
    sheet->end_change("Column Timing");
}
