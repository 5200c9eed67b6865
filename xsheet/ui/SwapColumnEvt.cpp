/*
 * Exchanges two sets of tracks in a column, with doing and undoing sharing one routine that takes
 * the sets in opposite roles. Both arrays must be filled before the event is first done or undone.
 * The undone flag tells the destructor which set is out and has to be deleted.
 */
#include "xsheet/ui/SwapColumnEvt.h"

#include "xsheet/model/MoveColumn.h"
#include "xsheet/ui/DisplayColumn.h"

SwapColumnEvt::SwapColumnEvt(int count_first, int count_second, Column* column, int undo_mode,
                             int do_mode, bool starts_undone)
    : ChangeEvt(nullptr, starts_undone),
      m_first(count_first > 0 ? count_first : 0, nullptr),
      m_second(count_second > 0 ? count_second : 0, nullptr),
      m_do_mode(do_mode),
      m_undo_mode(undo_mode),
      m_column(column) {}

SwapColumnEvt::~SwapColumnEvt() {
    // The set that is out of the column belongs to the event.
    const std::vector<SubColumn*>& out = inq_undone() ? m_second : m_first;
    for (SubColumn* sub : out) {
        // A track that still names m_column as its column is left alone, even when it is listed in
        // the outgoing set.
        if (sub && sub->inq_column() != m_column) {
            // The display is reached through the track, so it has to be deleted first.
            delete sub->inq_display_graphic();
            delete sub;
        }
    }
}

void SwapColumnEvt::add_subcolumn_to_first(int index, SubColumn* sub_column) {
    if (index >= 0 && index < static_cast<int>(m_first.size())) {
        m_first[index] = sub_column;
    }
}

void SwapColumnEvt::add_subcolumn_to_second(int index, SubColumn* sub_column) {
    if (index >= 0 && index < static_cast<int>(m_second.size())) {
        m_second[index] = sub_column;
    }
}

void SwapColumnEvt::do_action() {
    exchange(m_first, m_second, m_do_mode);
}

void SwapColumnEvt::do_opp_action() {
    exchange(m_second, m_first, m_undo_mode);
}

void SwapColumnEvt::exchange(const std::vector<SubColumn*>& remove,
                             const std::vector<SubColumn*>& add, int mode) {
    if (!m_column) {
        return;
    }
    auto* display = dynamic_cast<DisplayColumn*>(m_column->inq_display_graphic());
    // The new tracks go in before the old ones leave, so the mode change and the watchers' notice
    // below happen while the column holds both sets.
    for (SubColumn* sub : add) {
        if (!sub) {
            continue;
        }
        m_column->add_sub_column(sub, nullptr);
        if (display) {
            // A track that was shown before keeps its display through undo and redo; only one
            // without a display is passed to the column's display as a bare track.
            if (DisplaySubColumn* existing = sub->inq_display_graphic()) {
                display->add_sub_column(existing, false, nullptr);
            } else {
                display->add_sub_column(sub, nullptr);
            }
        }
    }
    if (m_column->is_kind_of("MoveColumn")) {
        static_cast<MoveColumn*>(m_column)->really_set_mode(mode);
    }
    m_column->tell_watchers_all_frames_changed();
    for (SubColumn* sub : remove) {
        if (!sub) {
            continue;
        }
        // Watchers are told and the display is detached while the track is still in the column.
        sub->inform_watchers_column_being_removed();
        if (display && sub->inq_display_graphic()) {
            display->remove_sub_column(sub->inq_display_graphic());
        }
        m_column->remove_sub_column(sub);
    }
    if (display) {
        // Positions and widths are recalculated once, after both sets have changed places.
        if (DisplayColumn* container = display->inq_container()) {
            container->recalc_column_positions_and_width();
            container->set_needs_update();
        }
    }
}
