// Links between the sheet, its tracks, their keys and the watchers of other
// parts of the program must never be left pointing at something destroyed,
// whichever side goes first.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/XSheetWatcher.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

TEST(Lifetimes, AWatcherDestroyedWhileRegisteredLeavesItsTrack) {
    SheetFixture s;
    auto w = std::make_unique<RecordingWatcher>(s.sub, allocate_unique_watcher_label(), nullptr);
    unsigned long label = w->inq_label();
    s.sub->add_watcher(w.get());
    // Destroyed without remove_watcher, so the destructor has to take it off the track's list.
    w.reset();
    EXPECT_EQ(s.sub->inq_watcher(label), nullptr);
    EXPECT_EQ(s.sub->inq_watcher_list()->count(), 0);
    s.sub->make_key(3);  // notices go nowhere, safely
}

TEST(Lifetimes, AWatcherOutlivingItsTrackHearsClosingOnceAndLetsGo) {
    RecordingWatcher w(nullptr, allocate_unique_watcher_label(), nullptr);
    RecordingWatcher unregistered(nullptr, allocate_unique_watcher_label(), nullptr);
    {
        SheetFixture s(30);
        // Handed to the column and destroyed with the fixture at the end of the block, while w,
        // declared outside, lives on.
        auto* track = new SubColumn();
        s.column->add_sub_column(track, nullptr);
        track->add_watcher(&w);
        EXPECT_EQ(w.inq_sub_column(), track);
        RecordingWatcher other(track, allocate_unique_watcher_label(), nullptr);
        (void)other;
        // A watcher made for the track but never registered.
        SubColumnWatcher* made = new SubColumnWatcher(track, 0, nullptr);
        delete made;
    }
    // One notice, although the track, its column and the sheet are all torn down.
    EXPECT_EQ(w.closings, 1);
    EXPECT_EQ(w.inq_sub_column(), nullptr);
    w.frames_all_changed();
    // With no track left the call must still work; it is recorded as the pair 1, 1.
    EXPECT_EQ(w.calls.back(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(unregistered.closings, 0);
}

TEST(Lifetimes, AnUnregisteredWatcherOfADestroyedTrackLetsGoToo) {
    auto track = std::make_unique<SubColumn>();
    RecordingWatcher w(track.get(), allocate_unique_watcher_label(), nullptr);
    track.reset();
    // The closing notice goes to registered watchers. This one is not told, yet its pointer to the
    // track is cleared.
    EXPECT_EQ(w.closings, 0);
    EXPECT_EQ(w.inq_sub_column(), nullptr);
    w.frames_all_changed();
}

// Destroys itself when told its track is closing.
class SelfDestroyingWatcher : public SubColumnWatcher {
  public:
    SelfDestroyingWatcher(SubColumn* sub, int* deleted)
        : SubColumnWatcher(sub, allocate_unique_watcher_label(), nullptr), m_deleted(deleted) {}
    ~SelfDestroyingWatcher() override { ++*m_deleted; }
    // After this no member may be touched, neither here nor by the track that made the call.
    void scene_closing() override { delete this; }

  private:
    int* m_deleted;
};

TEST(Lifetimes, AWatcherMayDestroyItselfWhenTheTrackCloses) {
    int deleted = 0;
    {
        SheetFixture s;
        auto* a = new SelfDestroyingWatcher(s.sub, &deleted);
        auto* b = new SelfDestroyingWatcher(s.sub, &deleted);
        // With two registered, the track has to reach the second after the first has vanished in
        // the middle of the round.
        s.sub->add_watcher(a);
        s.sub->add_watcher(b);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Lifetimes, AColumnWatcherDestroyedWithoutClearingTakesItsTrackWatchersAlong) {
    SheetFixture s;
    auto cw = std::make_unique<ColumnWatcher>(s.column, allocate_unique_watcher_label(), nullptr);
    unsigned long label = cw->inq_label();
    s.column->add_watcher(cw.get());
    // Puts a watcher with the column watcher's own label on the track, which is how the test finds
    // it.
    cw->setup_watch_sub_columns();
    ASSERT_NE(s.sub->inq_watcher(label), nullptr);
    cw.reset();
    EXPECT_EQ(s.sub->inq_watcher(label), nullptr);
    EXPECT_EQ(s.column->inq_watcher(label), nullptr);
    // A watcher left behind in the list would be called here after its destruction.
    s.sub->tell_watchers_frame_changed(2);
}

TEST(Lifetimes, AChildFoundByLabelLosesItsParentWhenTheParentGoes) {
    SheetFixture s;
    unsigned long label = allocate_unique_watcher_label();
    auto cw = std::make_unique<ColumnWatcher>(s.column, label, nullptr);
    s.column->add_watcher(cw.get());
    // Built with a null parent; the shared label ties it to the column watcher once it is added.
    RecordingWatcher child(s.sub, label, nullptr);
    s.sub->add_watcher(&child);
    ASSERT_EQ(child.inq_column_watcher(), cw.get());
    cw.reset();
    EXPECT_EQ(child.inq_column_watcher(), nullptr);
    s.sub->tell_watchers_frame_changed(4);
    EXPECT_TRUE(child.inq_frame_changed(4));
    s.sub->remove_watcher(&child);
}

TEST(Lifetimes, DestroyingAWatchedSheetThenItsWatcherIsSafe) {
    auto sheet_fixture = std::make_unique<SheetFixture>(24);
    XSheet* sheet = sheet_fixture->sheet.get();
    auto watcher = std::make_unique<XSheetWatcher>(sheet, allocate_unique_watcher_label());
    sheet->add_watcher(watcher.get());
    watcher->setup_watch_columns();
    watcher->setup_watch_sub_columns();
    // The sheet goes first, so the links set up to its columns and tracks must be undone before
    // the watcher is used and destroyed below.
    sheet_fixture.reset();
    EXPECT_EQ(watcher->inq_sub_column(), nullptr);
    watcher->frames_all_changed();
    watcher.reset();
}

TEST(Lifetimes, ATrackDestroyedDirectlyLeavesItsColumn) {
    SheetFixture s;
    auto* extra = new SubColumn();
    s.column->add_sub_column(extra, nullptr);
    ASSERT_EQ(s.column->inq_sub_column_list()->count(), 2);
    // The column has to drop the track from its list now, or it would destroy it a second time
    // with the fixture.
    delete extra;
    EXPECT_EQ(s.column->inq_sub_column_list()->count(), 1);
    EXPECT_EQ(s.column->inq_sub_column_list()->inq_at(0), s.sub);
}

TEST(Lifetimes, ARemovedKeyMayOutliveItsSheet) {
    KeyCell* kept = nullptr;
    {
        SheetFixture s;
        auto keys = s.keys_at({2, 9});
        keys[0]->set_mode(interp_inbetween);
        s.sub->inq_cell(5);
        // Removal hands the key to the caller, so the end of the fixture does not destroy it.
        kept = s.sub->remove_key(keys[0]);
        ASSERT_EQ(kept, keys[0]);
    }
    // As an undo step holding a removed key would, long after.
    delete kept;
}

}  // namespace
