#pragma once
// SubColumnWatcher: an observer of one track of the exposure sheet.
//
// It collects the frames reported changed (until the user clears them) and
// passes every notice up to its parent watcher (the watcher of the track's
// column, then the sheet's), each level adding the frames to its own set and
// calling its notifier hook. All watchers of one tree share a label
// (allocate_unique_watcher_label); a track has at most one watcher per label.
//
// Users derive from it and react in range_changed_notifier. A watcher is
// registered with its track by the creator (SubColumn::add_watcher). When
// the track is destroyed the watcher hears scene_closing and is left without
// a track; when the watcher is destroyed it leaves its track and its parent.
// Not stored.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/SlotList.h"

class ColumnWatcher;
class SubColumn;

// The next label of the process-wide counter, starting at 1.
unsigned long allocate_unique_watcher_label();

class SubColumnWatcher : public KRVObject {
  public:
    // Watches sub under label. A label of 0 with a parent takes the parent's
    // label; with no parent, a track in a column is given as parent that
    // column's watcher with the same label. Not registered with the track.
    SubColumnWatcher(SubColumn* sub, unsigned long label, ColumnWatcher* parent);
    SubColumnWatcher(const SubColumnWatcher&) = delete;
    SubColumnWatcher& operator=(const SubColumnWatcher&) = delete;
    ~SubColumnWatcher() override;

    // ---- Virtual operations, in slot order.
    // Adds frame to the changed set, passes it up, and calls the notifier
    // with (frame, frame) when inq_tell_notifier() allows.
    virtual void frame_changed(int frame);
    // The hook users replace; nothing here.
    virtual void range_changed_notifier(int first, int last);
    // True; answer false to silence the hook (frames are still collected
    // and passed up).
    virtual bool inq_tell_notifier();
    // The watched track is being destroyed; the watcher must not use it any
    // more (inq_sub_column() answers null afterwards).
    virtual void scene_closing();
    // The track is being taken out of its column.
    virtual void subcolumn_being_removed();

    unsigned long inq_label() const { return m_label; }
    void set_label(unsigned long label) { m_label = label; }
    // The watched track; null once it has been destroyed.
    SubColumn* inq_sub_column() const { return m_sub_column; }
    ColumnWatcher* inq_column_watcher() const { return m_column_watcher; }
    void set_column_watcher(ColumnWatcher* parent);
    const SlotList& inq_changed_frames() const { return m_changed; }

    // ---- Notices (from the track and from child watchers).
    void frame_range_changed(int first, int last);
    // Merges frames in and passes them up; the notifier is called once for
    // every range of the whole changed set.
    void frames_changed(const SlotList& frames);
    // Frames 1 to the scene length of the watched track (or the parent's
    // track), (1, 1) when there is neither.
    void frames_all_changed();

    // ---- Clearing, once the user has dealt with the frames.
    void clear_frame(int frame);
    void clear_frame_range(int first, int last);
    void clear_frames(const SlotList& frames);
    void clear_all_frames();
    bool inq_frame_changed(int frame) const;

  protected:
    // Changes the watched track (leaving the old one's list of watchers).
    void set_sub_column(SubColumn* sub);

  private:
    friend class SubColumn;
    friend class ColumnWatcher;

    void inq_all_range(int* first, int* last) const;

    SlotList m_changed;
    unsigned long m_label;
    SubColumn* m_sub_column = nullptr;
    ColumnWatcher* m_column_watcher = nullptr;
};
