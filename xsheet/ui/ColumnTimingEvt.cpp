/*
 * Moves a track's keys between two sets of frames, passing the same two arrays forwards to do and
 * swapped to undo. Both directions then mark the display for update and renew its cell rows.
 */
#include "xsheet/ui/ColumnTimingEvt.h"

#include "platform/krvlib/IntArray.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"

ColumnTimingEvt::ColumnTimingEvt(DisplaySubColumn* display, IntArray* old_frames,
                                 IntArray* new_frames)
    : ChangeEvt(nullptr, true),
      m_display(display),
      m_new_frames(new_frames),
      m_old_frames(old_frames) {}

ColumnTimingEvt::~ColumnTimingEvt() = default;

void ColumnTimingEvt::do_action() {
    if (m_display && m_display->inq_sub_column()) {
        // Keys move from old to new frames in one call, so frames that appear in both arrays are
        // handled together.
        m_display->inq_sub_column()->move_keys_to_slots(m_old_frames.get(), m_new_frames.get());
        refresh();
    }
}

void ColumnTimingEvt::do_opp_action() {
    if (m_display && m_display->inq_sub_column()) {
        m_display->inq_sub_column()->move_keys_to_slots(m_new_frames.get(), m_old_frames.get());
        refresh();
    }
}

void ColumnTimingEvt::refresh() {
    m_display->set_needs_update();
    m_display->update_cell_rows();
}
