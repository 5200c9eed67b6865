// The remaining edits: hold lengths, retiming, track swaps and frame
// formats, and that no event can be copied.

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/krvlib/IntArray.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/ColumnTimingEvt.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/FrameFormatEvt.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/KeyInterpChngEvt.h"
#include "xsheet/ui/SwapColumnEvt.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

// Events hold what they own by pointer; a copy would share it and delete it
// twice.
static_assert(!std::is_copy_constructible_v<AddColumnEvt>);
static_assert(!std::is_copy_constructible_v<InsertKeyCellEvt>);
static_assert(!std::is_copy_constructible_v<ChangeLengthEvt>);
static_assert(!std::is_copy_constructible_v<KeyInterpChngEvt>);
static_assert(!std::is_copy_constructible_v<SwapColumnEvt>);

TEST(XSheetEvents, MovingAHoldLineIsOneStep) {
    ShownSheet s(40, 1, 1);
    KeyCell* key = s.track(0)->make_key(3);
    s.track(0)->make_key(20);
    s.display->install_contents();
    auto* cell = static_cast<DisplayKeyCell*>(key->inq_display_cell());
    const int before = key->inq_interp_len();
    // The keys on 3 and 20 leave frames 4 to 19 between them, so the untouched hold is 20 - 3 - 1
    // = 16 long.
    ASSERT_EQ(before, 16);
    // The argument is a length and not a row: 4 frames after the key on 3 puts the end of the hold
    // on row 7, whose rectangle is used below.
    cell->move_hold_line(4);
    EXPECT_EQ(key->inq_interp_len(), 4);
    EXPECT_EQ(s.undo_label(), KRVString("change hold length"));
    // The handle sits at the end of the hold.
    KRVRectangle end = s.track_display(0)->inq_bounds_for_row(7);
    // The handle reaches a little below the row's bottom edge: 2 units below hits it, 9 units
    // below does not. The track, asked about the same hit point, answers with the cell that owns
    // the handle.
    EXPECT_TRUE(cell->inq_chose_hold_control(Vector2(end.inq_centre().x, end.inq_bottom() + 2)));
    EXPECT_FALSE(cell->inq_chose_hold_control(Vector2(end.inq_centre().x, end.inq_bottom() + 9)));
    EXPECT_EQ(s.track_display(0)->inq_chose_hold_control(
                  Vector2(end.inq_centre().x, end.inq_bottom() + 2)),
              cell);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(key->inq_interp_len(), before);
}

TEST(XSheetEvents, RetimingMovesKeysToNewFramesAndBack) {
    ShownSheet s(40, 1, 1);
    for (int f : {2, 5, 9}) {
        s.track(0)->make_key(f);
    }
    s.display->install_contents();
    // The two arrays run in parallel: entry i of one is a key's old frame and entry i of the other
    // its new frame, here 2 to 4, 5 to 10 and 9 to 18. Both are handed to the event, and the test
    // does not delete them.
    auto* old_frames = new IntArray();
    auto* new_frames = new IntArray();
    for (int f : {2, 5, 9}) {
        old_frames->add(f);
        new_frames->add(f * 2);
    }
    ColumnTimingEvt evt(s.track_display(0), old_frames, new_frames);
    // The event is driven directly, without the undo manager. The first toggle applies the change
    // and the second reverses it, which is why the original frames are expected after two calls.
    evt.toggle();
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{4, 10, 18}));
    // The display is asked as well as the model, since the retiming has to move both.
    EXPECT_NE(s.track_display(0)->inq_cell_at(18), nullptr);
    evt.toggle();
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{2, 5, 9}));
    EXPECT_NE(s.track_display(0)->inq_cell_at(9), nullptr);
}

TEST(XSheetEvents, SwappingTracksKeepsWhicheverSetIsOut) {
    ShownSheet s(20, 2, 2);
    Column* column = s.column(1);
    SubColumn* first = s.track(1, 1);
    auto* second = new SubColumn();
    second->init_after_construction();
    {
        // The inner block ends the event's life before the last count is taken, so that count also
        // covers what its destructor does.
        SwapColumnEvt evt(1, 1, column, 0, 0, true);
        evt.add_subcolumn_to_first(0, first);
        evt.add_subcolumn_to_second(0, second);
        // Out of range: ignored.
        evt.add_subcolumn_to_second(3, first);
        // The second track goes into the column and the first comes out with no column at all. The
        // next toggle exchanges them again, so the set that is out changes each time.
        evt.toggle();
        EXPECT_EQ(second->inq_column(), column);
        EXPECT_EQ(first->inq_column(), nullptr);
        ASSERT_NE(second->inq_display_graphic(), nullptr);
        EXPECT_EQ(second->inq_display_graphic()->inq_container(), s.column_display(1));
        evt.toggle();
        EXPECT_EQ(first->inq_column(), column);
        EXPECT_EQ(second->inq_column(), nullptr);
        EXPECT_EQ(s.column_display(1)->inq_sub_column_list().count(), 2);
        // Undone, it owns the second set and deletes it.
    }
    EXPECT_EQ(column->inq_sub_column_list()->count(), 2);
}

TEST(XSheetEvents, FrameFormatsChangeAndWidenTheTrack) {
    ShownSheet s(30, 1, 0);
    auto* frames = new FrameNumberSubColumn();
    frames->init_after_construction();
    s.column(0)->add_sub_column(frames, nullptr);
    // Run before update_display_columns is called for the new track, so this pair of toggles
    // checks the model's format alone: frames to time and back.
    FrameFormatEvt model_only(frames, frame_format_time);
    model_only.toggle();
    EXPECT_EQ(frames->inq_format(), frame_format_time);
    model_only.toggle();
    EXPECT_EQ(frames->inq_format(), frame_format_frames);

    s.column_display(0)->update_display_columns();
    DisplaySubColumn* display = frames->inq_display_graphic();
    ASSERT_NE(display, nullptr);
    // Made narrower than the new format needs. Left at a generous width, the track would give the
    // event no reason to widen it.
    display->set_width(1.0);
    FrameFormatEvt shown(frames, frame_format_feet_frames);
    shown.toggle();
    EXPECT_EQ(frames->inq_format(), frame_format_feet_frames);
    EXPECT_DOUBLE_EQ(display->inq_width(), display->calc_minimum_required_width());
}

TEST(XSheetEvents, RemovingASelectedTrackLeavesTheColumnSelection) {
    ShownSheet s(20, 2, 2);
    SubColumn* track = s.track(1, 0);
    track->inq_display_graphic()->set_selected(true);
    ASSERT_EQ(s.display->inq_column_selection_list()->count(), 1);
    // The removed track is handed back to the caller and not deleted, so it can still be asked for
    // its display below. The test then deletes it.
    SubColumn* removed = s.column_display(1)->remove_sub_column(track);
    ASSERT_EQ(removed, track);
    EXPECT_EQ(s.display->inq_column_selection_list()->count(), 0);
    EXPECT_EQ(track->inq_display_graphic(), nullptr);
    delete removed;
}
