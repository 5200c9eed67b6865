/*
 * Collects the frames reported as changed on one track and relays each notice up a chain of parent
 * watchers. A notice first enters this watcher's own set, then goes to the parent, and last
 * reaches the hook, if the hook is not silenced. Links to the track and to the parent are
 * two-sided, so both setters undo the old link before making the new one. Collected frames stay
 * until a clear call takes them out.
 */
#include "xsheet/model/SubColumnWatcher.h"

#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnWatcher.h"
#include "xsheet/model/SubColumn.h"

// Counting starts at 1, which leaves 0 free for the constructor to read as "use the parent's
// label".
unsigned long allocate_unique_watcher_label() {
    static unsigned long next = 1;
    return next++;
}

SubColumnWatcher::SubColumnWatcher(SubColumn* sub, unsigned long label, ColumnWatcher* parent)
    : m_label(label) {
    set_sub_column(sub);
    if (parent != nullptr) {
        if (m_label == 0) {
            m_label = parent->inq_label();
        }
        set_column_watcher(parent);
    } else if (m_label != 0 && sub != nullptr && sub->inq_column() != nullptr) {
        // The cast gives null when no watcher has this label or it is not a ColumnWatcher; the
        // watcher then simply stays without a parent.
        auto* found = dynamic_cast<ColumnWatcher*>(sub->inq_column()->inq_watcher(m_label));
        set_column_watcher(found);
    }
}

SubColumnWatcher::~SubColumnWatcher() {
    if (m_column_watcher != nullptr) {
        m_column_watcher->remove_sub_column_watcher(this);
        // Tested again because the call above may already have reset the link through
        // set_column_watcher.
        if (m_column_watcher != nullptr) {
            set_column_watcher(nullptr);
        }
    }
    set_sub_column(nullptr);
}

void SubColumnWatcher::set_sub_column(SubColumn* sub) {
    if (sub == m_sub_column) {
        return;
    }
    // Unlinking must come before the pointer changes, since the old track is reachable only
    // through it.
    if (m_sub_column != nullptr) {
        m_sub_column->unlink_watcher(this);
    }
    m_sub_column = sub;
    if (m_sub_column != nullptr) {
        m_sub_column->link_watcher(this);
    }
}

void SubColumnWatcher::set_column_watcher(ColumnWatcher* parent) {
    if (parent == m_column_watcher) {
        return;
    }
    if (m_column_watcher != nullptr) {
        m_column_watcher->unlink_child(this);
    }
    m_column_watcher = parent;
    if (m_column_watcher != nullptr) {
        m_column_watcher->link_child(this);
    }
}

void SubColumnWatcher::frame_changed(int frame) {
    m_changed.add_slot(frame);
    if (m_column_watcher != nullptr) {
        m_column_watcher->frame_changed(frame);
    }
    if (inq_tell_notifier()) {
        range_changed_notifier(frame, frame);
    }
}

void SubColumnWatcher::range_changed_notifier(int, int) {}

bool SubColumnWatcher::inq_tell_notifier() {
    return true;
}

void SubColumnWatcher::scene_closing() {}

void SubColumnWatcher::subcolumn_being_removed() {}

void SubColumnWatcher::frame_range_changed(int first, int last) {
    m_changed.add_range(first, last);
    if (m_column_watcher != nullptr) {
        m_column_watcher->frame_range_changed(first, last);
    }
    if (inq_tell_notifier()) {
        range_changed_notifier(first, last);
    }
}

void SubColumnWatcher::frames_changed(const SlotList& frames) {
    m_changed.add_slots(frames);
    if (m_column_watcher != nullptr) {
        m_column_watcher->frames_changed(frames);
    }
    // The hook hears about older uncleared frames too: with 3 to 5 still held and 10 reported, it
    // gets (3, 5) and (10, 10).
    if (inq_tell_notifier()) {
        // Copied: the hook may clear frames while it is told.
        std::vector<SlotList::Range> ranges = m_changed.inq_ranges();
        for (const SlotList::Range& r : ranges) {
            range_changed_notifier(r.first, r.second);
        }
    }
}

void SubColumnWatcher::frames_all_changed() {
    int first = 1;
    int last = 1;
    inq_all_range(&first, &last);
    frame_range_changed(first, last);
}

void SubColumnWatcher::clear_frame(int frame) {
    m_changed.clear_slot(frame);
}

void SubColumnWatcher::clear_frame_range(int first, int last) {
    m_changed.clear_range(first, last);
}

void SubColumnWatcher::clear_frames(const SlotList& frames) {
    m_changed.clear_slots(frames);
}

void SubColumnWatcher::clear_all_frames() {
    int first = 1;
    int last = 1;
    inq_all_range(&first, &last);
    m_changed.clear_range(first, last);
}

bool SubColumnWatcher::inq_frame_changed(int frame) const {
    return m_changed.contains_slot(frame);
}

// The length is asked for on every call, so the range follows the scene: 120 frames give (1, 120).
void SubColumnWatcher::inq_all_range(int* first, int* last) const {
    const SubColumn* sub = m_sub_column;
    if (sub == nullptr && m_column_watcher != nullptr) {
        sub = m_column_watcher->inq_sub_column();
    }
    *first = 1;
    *last = sub != nullptr ? sub->inq_scene_length() : 1;
}
