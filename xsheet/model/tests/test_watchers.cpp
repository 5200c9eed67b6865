/*
 * Drives a three-level tree of watchers, sheet over column over track, and checks which frames
 * each level collects and which ranges it reports. A change told to a track goes into its track
 * watcher's set and is passed up through the parent links to the column and sheet watchers. The
 * watchers of one tree share a label, and a column or track finds its watcher by that label.
 * Watchers that a test makes itself are registered after the fixture exists and taken off before
 * they go, because the fixture outlives them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/XSheetWatcher.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// A sheet watcher whose column watchers record, and whose track watchers
// record too.
class RecordingSheetWatcher : public XSheetWatcher {
  public:
    RecordingSheetWatcher(XSheet* sheet, unsigned long label) : XSheetWatcher(sheet, label) {}
    void range_changed_notifier(int first, int last) override { calls.emplace_back(first, last); }
    Ranges calls;

  protected:
    // The casts in WatchedSheet rely on this override: the column watchers it makes are
    // RecordingColumnWatchers. The label goes through unchanged, so a lookup by the sheet
    // watcher's label finds them.
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override {
        return new RecordingColumnWatcher(static_cast<Column*>(sub), label, parent);
    }
};

// Sets a sheet watcher up over every column and track, and takes it down.
struct WatchedSheet : SheetFixture {
    WatchedSheet() : SheetFixture(24) {
        watcher =
            std::make_unique<RecordingSheetWatcher>(sheet.get(), allocate_unique_watcher_label());
        sheet->add_watcher(watcher.get());
        // Columns come before tracks: watching columns alone gives the tracks no watcher, as the
        // two-tree test shows.
        watcher->setup_watch_columns();
        watcher->setup_watch_sub_columns();
        // Setting up can itself report frames, so the sheet level starts each test empty. The
        // column and track recorders keep what they heard, and a test that compares their calls
        // must clear them first.
        watcher->clear_all_frames();
        watcher->calls.clear();
    }
    // This body runs before the watcher member and the SheetFixture base are destroyed, so both
    // ends are still alive while they are separated. Without it the sheet would be left holding a
    // pointer to a destroyed watcher.
    ~WatchedSheet() {
        watcher->clear_watch_sub_columns();
        sheet->remove_watcher(watcher.get());
    }
    // Looked up afresh on each call, so the result follows what is registered now. It reads the
    // fixture's column, which the removal test sets to null, so it must not be called after that.
    RecordingColumnWatcher* column_watcher() const {
        return static_cast<RecordingColumnWatcher*>(column->inq_watcher(watcher->inq_label()));
    }
    RecordingWatcher* track_watcher() const {
        return static_cast<RecordingWatcher*>(sub->inq_watcher(watcher->inq_label()));
    }
    std::unique_ptr<RecordingSheetWatcher> watcher;
};

TEST(Watchers, LabelsComeFromOneCounter) {
    unsigned long a = allocate_unique_watcher_label();
    unsigned long b = allocate_unique_watcher_label();
    // Labels start at 1, which leaves 0 free for a watcher that takes its label from its parent,
    // as the silenced-watcher test does.
    EXPECT_GE(a, 1u);
    EXPECT_EQ(b, a + 1);
}

TEST(Watchers, ANoticeClimbsFromTrackToColumnToSheet) {
    WatchedSheet w;
    ASSERT_NE(w.column_watcher(), nullptr);
    ASSERT_NE(w.track_watcher(), nullptr);
    EXPECT_EQ(w.track_watcher()->inq_column_watcher(), w.column_watcher());
    EXPECT_EQ(w.column_watcher()->inq_column_watcher(), w.watcher.get());
    w.column_watcher()->calls.clear();
    w.track_watcher()->calls.clear();
    w.column_watcher()->clear_all_frames();
    w.track_watcher()->clear_all_frames();

    w.sub->tell_watchers_frame_changed(5);
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (SubColumnWatcher* level : {static_cast<SubColumnWatcher*>(w.track_watcher()),
                                    static_cast<SubColumnWatcher*>(w.column_watcher()),
                                    static_cast<SubColumnWatcher*>(w.watcher.get())}) {
        EXPECT_EQ(ranges_of(level->inq_changed_frames()), (Ranges{{5, 5}}));
    }
    EXPECT_EQ(w.track_watcher()->calls, (Ranges{{5, 5}}));
    EXPECT_EQ(w.column_watcher()->calls, (Ranges{{5, 5}}));
    EXPECT_EQ(w.watcher->calls, (Ranges{{5, 5}}));

    // Clearing a frame in a column watcher clears its track watchers only.
    w.column_watcher()->clear_frame(5);
    EXPECT_FALSE(w.track_watcher()->inq_frame_changed(5));
    EXPECT_TRUE(w.column_watcher()->inq_frame_changed(5));
    EXPECT_TRUE(w.watcher->inq_frame_changed(5));
}

TEST(Watchers, AllFramesAreTheWatchedTracksSceneLength) {
    SheetFixture s(24);
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    w.frames_all_changed();
    // The whole length arrives as one range, not as 24 separate calls.
    EXPECT_EQ(w.calls, (Ranges{{1, 24}}));
    EXPECT_EQ(ranges_of(w.inq_changed_frames()), (Ranges{{1, 24}}));
    w.clear_all_frames();
    EXPECT_TRUE(w.inq_changed_frames().is_empty());
    s.sub->remove_watcher(&w);

    // With no track there is no scene length to ask for, so the range shrinks to frame 1 alone.
    // This watcher is never registered, so nothing has to be taken off.
    RecordingWatcher lost(nullptr, 1, nullptr);
    lost.frames_all_changed();
    EXPECT_EQ(lost.calls, (Ranges{{1, 1}}));
}

TEST(Watchers, ASilencedWatcherStillCollectsAndPassesUp) {
    SheetFixture s;
    RecordingColumnWatcher parent(s.column, allocate_unique_watcher_label(), nullptr);
    s.column->add_watcher(&parent);
    RecordingWatcher w(s.sub, 0, &parent);
    s.sub->add_watcher(&w);
    EXPECT_EQ(w.inq_label(), parent.inq_label());
    // Silencing stops only this watcher's own report: frames 3 to 6 still enter its set, and the
    // parent still hears them.
    w.tell = false;
    s.sub->tell_watchers_frame_range_changed(3, 6);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(w.inq_frame_changed(4));
    EXPECT_EQ(parent.calls, (Ranges{{3, 6}}));

    // frames_changed reports every range of the whole set.
    w.tell = true;
    SlotList more;
    more.add_slot(10);
    w.frames_changed(more);
    // Frames 3 to 6 were collected in silence and are reported now along with 10, because the call
    // goes over the merged set and not just the frames passed in.
    EXPECT_EQ(w.calls, (Ranges{{3, 6}, {10, 10}}));
    SlotList some(3, 4);
    w.clear_frames(some);
    EXPECT_FALSE(w.inq_frame_changed(3));
    EXPECT_TRUE(w.inq_frame_changed(5));
    s.sub->remove_watcher(&w);
    s.column->remove_watcher(&parent);
}

TEST(Watchers, AWatcherWithoutParentFindsItsColumnsWatcherOfTheSameLabel) {
    SheetFixture s;
    unsigned long label = allocate_unique_watcher_label();
    ColumnWatcher cw(s.column, label, nullptr);
    s.column->add_watcher(&cw);
    // Never added to the track, since the parent is found through the track's column and the
    // label. The column watcher must already be registered under that label.
    SubColumnWatcher w(s.sub, label, nullptr);
    EXPECT_EQ(w.inq_column_watcher(), &cw);
    s.column->remove_watcher(&cw);
}

TEST(Watchers, SubColumnAddedTwiceGivesTheSameWatcher) {
    SheetFixture s;
    ColumnWatcher cw(s.column, allocate_unique_watcher_label(), nullptr);
    s.column->add_watcher(&cw);
    EXPECT_EQ(cw.sub_column_added(s.sub), nullptr);  // not watching tracks yet
    cw.setup_watch_sub_columns();
    SubColumnWatcher* first = s.sub->inq_watcher(cw.inq_label());
    ASSERT_NE(first, nullptr);
    // A second notice for the same track returns the registered watcher, so a label keeps standing
    // for one watcher per track.
    EXPECT_EQ(cw.sub_column_added(s.sub), first);
    cw.clear_watch_sub_columns();
    EXPECT_EQ(s.sub->inq_watcher(cw.inq_label()), nullptr);
    s.column->remove_watcher(&cw);
}

TEST(Watchers, TwoSheetWatchersEachGetTheirOwnTree) {
    WatchedSheet w;
    RecordingSheetWatcher other(w.sheet.get(), allocate_unique_watcher_label());
    w.sheet->add_watcher(&other);
    // Only columns are set up for this tree, so the track has no watcher under the other label.
    other.setup_watch_columns();
    EXPECT_NE(w.column->inq_watcher(other.inq_label()), nullptr);
    EXPECT_NE(w.column->inq_watcher(other.inq_label()), w.column_watcher());
    EXPECT_EQ(w.sub->inq_watcher(other.inq_label()), nullptr);

    Column* added = new Column();
    added->init_after_construction();
    // The track goes in before the column joins the sheet, so add_column alone has to bring about
    // watchers at both levels.
    added->add_sub_column(new SubColumn(), nullptr);
    w.sheet->add_column(added, nullptr);
    auto* mine = static_cast<RecordingColumnWatcher*>(added->inq_watcher(w.watcher->inq_label()));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(added->inq_watcher(other.inq_label()), nullptr);
    // The new column's watcher heard all frames; its track got a watcher.
    EXPECT_EQ(mine->calls.front(), (std::pair<int, int>{1, 24}));
    auto* track = static_cast<SubColumn*>(added->inq_sub_column_list()->inq_at(0));
    EXPECT_NE(track->inq_watcher(w.watcher->inq_label()), nullptr);
    w.sheet->remove_watcher(&other);
    other.clear_watch_sub_columns();
}

TEST(Watchers, RemovingAWatchedColumnDestroysItsWatchers) {
    WatchedSheet w;
    unsigned long label = w.watcher->inq_label();
    // The removed column is handed back to the caller, who deletes it below.
    Column* col = w.sheet->remove_column(w.column);
    ASSERT_EQ(col, w.column);
    EXPECT_EQ(col->inq_watcher(label), nullptr);
    EXPECT_EQ(w.sub->inq_watcher(label), nullptr);
    EXPECT_EQ(ranges_of(w.watcher->inq_changed_frames()), (Ranges{{1, 24}}));
    delete col;
    // The fixture would otherwise keep a pointer to the deleted column.
    w.column = nullptr;
    w.sub = nullptr;
}

TEST(Watchers, ColumnTellsItsWatchersAboutAddedAndRemovedTracks) {
    SheetFixture s;
    RecordingColumnWatcher cw(s.column, allocate_unique_watcher_label(), nullptr);
    s.column->add_watcher(&cw);
    cw.setup_watch_sub_columns();
    // Drops anything heard during setup, so the 1 to 24 range below can come only from adding the
    // track.
    cw.calls.clear();
    auto* added = new SubColumn();
    s.column->add_sub_column(added, nullptr);
    EXPECT_NE(added->inq_watcher(cw.inq_label()), nullptr);
    EXPECT_EQ(cw.calls, (Ranges{{1, 24}}));
    SubColumn* removed = s.column->remove_sub_column(added);
    EXPECT_EQ(removed->inq_watcher(cw.inq_label()), nullptr);
    delete removed;
    cw.clear_watch_sub_columns();
    s.column->remove_watcher(&cw);
}

TEST(Watchers, AWatcherTakenIntoAnotherListLeavesTheFirst) {
    SheetFixture s;
    auto first =
        std::make_unique<ColumnWatcher>(s.column, allocate_unique_watcher_label(), nullptr);
    auto second =
        std::make_unique<ColumnWatcher>(s.column, allocate_unique_watcher_label(), nullptr);
    auto* w = new SubColumnWatcher(s.sub, 0, first.get());
    first->add_sub_column_watcher(w);
    // Joining the second list detaches the watcher from the first and changes both its parent and
    // its label. A list destroys the watchers it holds, so staying in both would mean destroying
    // this one twice.
    second->add_sub_column_watcher(w);
    EXPECT_EQ(w->inq_column_watcher(), second.get());
    EXPECT_EQ(w->inq_label(), second->inq_label());
    EXPECT_EQ(first->remove_sub_column_watcher(w), nullptr);
    first.reset();  // must not destroy w
    EXPECT_EQ(w->inq_column_watcher(), second.get());
    second.reset();  // destroys w once
}

TEST(Watchers, EditsReportTheFramesTheyTouch) {
    SheetFixture s(24);
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    auto keys = s.keys_at({4, 10});
    w.clear_all_frames();
    // The key at 4 now leads into inbetweens up to the key at 10, so only the frames strictly
    // between them, 5 to 9, change.
    keys[0]->set_mode(interp_inbetween);
    // The new span of inbetweens.
    EXPECT_EQ(ranges_of(w.inq_changed_frames()), (Ranges{{5, 9}}));
    w.clear_all_frames();
    SlotList sel(10);
    // Moving the key from 10 by 2 touches the frame it leaves, the frame it reaches, 12, and frame
    // 11 between them.
    s.sub->move_key_cells_by(sel, 2);
    EXPECT_TRUE(w.inq_frame_changed(10));
    EXPECT_TRUE(w.inq_frame_changed(12));
    EXPECT_TRUE(w.inq_frame_changed(11));
    s.sub->remove_watcher(&w);
}

}  // namespace
