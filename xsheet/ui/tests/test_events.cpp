// The undoable edits of the exposure sheet, toggled as undo and redo do.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/SlotList.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/CollapseColumnEvt.h"
#include "xsheet/ui/ColumnOrderEvt.h"
#include "xsheet/ui/ColumnWidthEvt.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/MoveCellsEvt.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

TEST(XSheetEvents, MoveCellsMovesAndMovesBack) {
    ShownSheet s(30, 1, 1);
    for (int f : {5, 6, 7}) {
        s.track(0)->make_key(f);
    }
    s.display->install_contents();
    // Slots 5 to 7 move by 3, to 8 to 10. The event is toggled directly here, without the undo
    // manager: the first toggle does the move, the second reverses it.
    MoveCellsEvt evt(s.track_display(0), new SlotList(5, 7), 3);
    evt.toggle();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{8, 9, 10}));
    // Model and display are checked separately, since moving the keys must also move the cells
    // that show them.
    EXPECT_NE(s.track_display(0)->inq_cell_at(9), nullptr);
    EXPECT_EQ(s.track_display(0)->inq_cell_at(5), nullptr);
    evt.toggle();
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{5, 6, 7}));
    EXPECT_NE(s.track_display(0)->inq_cell_at(5), nullptr);
}

TEST(XSheetEvents, ChangeLengthKeepsTheFirstShownRowInTheScene) {
    struct Case {
        int length;
        int first;
        int new_length;
        int first_after;
    };
    // In the first case 40 lies past the new end of 5 and becomes 1, the lowest row. In the second
    // 120 lies past 100 and becomes 90. In the third 20 is still within 100 frames and stays.
    const Case cases[] = {{50, 40, 5, 1}, {150, 120, 100, 90}, {150, 20, 100, 20}};
    for (const Case& c : cases) {
        // The canvas is just 12 rows of 17 units high, so these sheets are long enough to be
        // scrolled to the rows in the table.
        ShownSheet s(c.length, 1, 1, -1, -1, 17.0 * 12);
        s.display->vertical_scroll_to_line(c.first);
        ChangeLengthEvt evt(s.sheet.get(), c.new_length);
        evt.toggle();
        EXPECT_EQ(s.sheet->inq_scene_length(), c.new_length);
        EXPECT_EQ(s.display->inq_first_shown_row(), c.first_after) << c.new_length;
        // The second toggle must bring back the old length; the scroll position after it is not
        // checked.
        evt.toggle();
        EXPECT_EQ(s.sheet->inq_scene_length(), c.length);
    }
}

TEST(XSheetEvents, UndoingAnInsertedKeyRestoresThePreviousKeysCurve) {
    ShownSheet s(40, 1, 1);
    KeyCell* first = s.track(0)->make_key(1);
    s.track(0)->make_key(21);
    ASSERT_TRUE(first->set_mode(interp_inbetween));
    s.display->install_contents();
    ASSERT_NE(first->inq_fairing(), nullptr);
    // A copy is taken because inserting a key at 11 splits the span from 1 to 21 and may alter or
    // replace the first key's curve.
    Fairing before(*first->inq_fairing());

    DisplaySubColumn* track = s.track_display(0);
    // Row 11 has no key, so the double click makes one there and records the step that undo takes
    // back below.
    ASSERT_TRUE(track->handle_double_click(11, track->inq_bounds_for_row(11).inq_centre()));
    ASSERT_EQ(s.key_frames(s.track(0)), (std::vector<int>{1, 11, 21}));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{1, 21}));
    ASSERT_NE(first->inq_fairing(), nullptr);
    EXPECT_TRUE(first->inq_fairing()->is_same_as(&before));
}

TEST(XSheetEvents, AddColumnRecordsARemovalOrPerformsAnAddition) {
    ShownSheet s(20, 2, 1);
    // Recorded untoggled: the caller removed the column itself.
    Column* removed = s.column(1);
    // The display taken out of the sheet is handed back to the caller, who deletes it; the model
    // column lives on for the event to put back.
    delete s.display->remove_sub_column(removed->inq_display_graphic());
    ASSERT_EQ(s.sheet->remove_column(removed), removed);
    // The column is already out of the sheet, so the event's first toggle, made by undo, has to
    // add it and give it a new display.
    s.sheet->add_change_event(new AddColumnEvt(removed, s.sheet.get(), true));
    s.sheet->end_change("remove column");
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(removed->inq_column(), s.sheet.get());
    ASSERT_NE(removed->inq_display_graphic(), nullptr);
    EXPECT_EQ(removed->inq_display_graphic()->inq_container(), s.display);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(removed->inq_column(), nullptr);
    EXPECT_EQ(s.display->inq_sub_column_list().count(), 1);

    // Toggled once: it adds the column and its display.
    auto* added = new Column();
    added->init_after_construction();
    auto* evt = new AddColumnEvt(added, s.sheet.get(), true);
    // The first toggle is made by hand before recording, so the later undo is the second one and
    // removes the column. As above, the event is made while the column is outside the sheet.
    evt->toggle();
    s.sheet->add_change_event(evt);
    s.sheet->end_change("add column");
    EXPECT_EQ(added->inq_column(), s.sheet.get());
    EXPECT_EQ(s.display->inq_sub_column_list().count(), 2);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(added->inq_column(), nullptr);
    EXPECT_EQ(s.display->inq_sub_column_list().count(), 1);
    // The history deletes what it owns when it goes.
}

TEST(XSheetEvents, AColumnOrderPairRestoresEitherOrder) {
    ShownSheet s(20, 2, 3);
    DisplayColumn* column = s.column_display(1);
    std::vector<SubColumn*> before = {s.track(1, 0), s.track(1, 1), s.track(1, 2)};
    // One event is made before the move, with false, and one after it, with true. Both fall within
    // the same end_change, so a single undo or redo covers the pair.
    s.sheet->add_change_event(new ColumnOrderEvt(column, false));
    DisplaySubColumn* first = s.track_display(1, 0);
    // An x of 1e6 lies far to the right of the tracks, so the first one is dropped beyond the
    // others.
    ASSERT_TRUE(column->move_sub_column_to(first, Vector2(1e6, 0.0)));
    // The column and its display each keep a list of tracks; they are brought into line before the
    // second event is made.
    column->match_column_lists();
    s.sheet->add_change_event(new ColumnOrderEvt(column, true));
    s.sheet->end_change("move columns");
    std::vector<SubColumn*> after = {s.track(1, 0), s.track(1, 1), s.track(1, 2)};
    ASSERT_NE(after, before);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ((std::vector<SubColumn*>{s.track(1, 0), s.track(1, 1), s.track(1, 2)}), before);
    // The display's list must return to the old order too, not just the model's.
    EXPECT_EQ(column->inq_sub_column_list().inq_first(), first);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ((std::vector<SubColumn*>{s.track(1, 0), s.track(1, 1), s.track(1, 2)}), after);
}

TEST(XSheetEvents, CollapsingRestoresTheStateItReplaced) {
    struct Case {
        const char* name;
        // Puts the column into its starting state before the event is made, which is the state
        // that undo must bring back.
        void (DisplaySubColumn::*prepare)();
        bool hidden_after_undo;
        bool collapsed_after_undo;
    };
    const Case cases[] = {
        {"shown", &DisplaySubColumn::set_fully_shown, false, false},
        {"hidden", &DisplaySubColumn::set_hidden, true, false},
        {"collapsed", &DisplaySubColumn::set_collapsed, false, true},
    };
    for (const Case& c : cases) {
        ShownSheet s(20, 2, 1);
        DisplayColumn* column = s.column_display(1);
        (column->*c.prepare)();
        // Made with true while the column is still in its prepared state, so the first toggle
        // collapses it and the second restores what was there. A column that was collapsed already
        // stays collapsed after undo.
        CollapseColumnEvt evt(column, 1, true);
        evt.toggle();
        EXPECT_TRUE(column->inq_is_collapsed()) << c.name;
        evt.toggle();
        EXPECT_EQ(column->inq_is_hidden(), c.hidden_after_undo) << c.name;
        EXPECT_EQ(column->inq_is_collapsed(), c.collapsed_after_undo) << c.name;
        // A third toggle stands for redo: it must collapse the column again whatever state the
        // undo restored.
        evt.toggle();
        EXPECT_TRUE(column->inq_is_collapsed()) << c.name;
    }
    // Recorded after the fact, its first toggle (an undo) shows fully.
    ShownSheet s(20, 2, 1);
    DisplayColumn* column = s.column_display(1);
    column->set_collapsed();
    // By now the column is collapsed and the event is made with false, so its first toggle opens
    // the column instead of collapsing it.
    CollapseColumnEvt recorded(column, 1, false);
    recorded.toggle();
    EXPECT_FALSE(column->inq_is_collapsed());
    EXPECT_FALSE(column->inq_is_hidden());
}

TEST(XSheetEvents, ColumnWidthRemembersTheWidthItReplaced) {
    ShownSheet s(20, 1, 1);
    DisplaySubColumn* track = s.track_display(0);
    track->set_width(30.0);
    // The event is given just the new width, so the 30 that comes back on the second toggle must
    // have been read from the track.
    ColumnWidthEvt evt(track, 55.0);
    evt.toggle();
    EXPECT_DOUBLE_EQ(track->inq_width(), 55.0);
    evt.toggle();
    EXPECT_DOUBLE_EQ(track->inq_width(), 30.0);
}
