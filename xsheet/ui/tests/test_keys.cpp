// Key edits through the displays: making keys by double-clicking, emptying
// the sheet, ringing and the Blank, Hold and Inbetween commands, each as
// one undo step.

#include <gtest/gtest.h>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "xsheet/model/CellData.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A selected key is recorded in two places, the cell's own flag and the canvas's selection, and
// this helper sets both. The double-click test below expects the same pair after the tool-free
// path has run.
void select_cell_keys(BaseDisplayCell* cell, GraphicCanvas_PBC* canvas) {
    cell->set_selected(true);
    canvas->add_selection(cell);
}

}  // namespace

TEST(DisplayKeys, DoubleClickingAnEmptyFrameMakesAKeyInOneStep) {
    ShownSheet s(30, 1, 1);
    DisplaySubColumn* track = s.track_display(0);
    // Narrower than a key needs, so the new key also widens the track.
    track->set_width(2.0);
    // Taken before the click so the later checks compare against a difference of one and need not
    // assume how many cells the track starts with.
    const int cells_before = track->inq_cell_count();
    const Vector2 point = track->inq_bounds_for_row(5).inq_centre();

    ASSERT_TRUE(track->handle_double_click(5, point));
    ASSERT_EQ(s.key_frames(s.track(0)), std::vector<int>{5});
    BaseDisplayCell* cell = track->inq_cell_at(5);
    ASSERT_NE(cell, nullptr);
    // The display cell and the model must refer to the same key object, so pointers are compared,
    // not frames.
    EXPECT_EQ(cell->inq_cell(), s.track(0)->inq_cell(5));
    EXPECT_TRUE(cell->is_selected());
    EXPECT_TRUE(s.canvas->inq_is_in_selection(cell));
    EXPECT_EQ(track->inq_cell_count(), cells_before + 1);
    // The width goes from 2.0 to 4.0 with the key. The undo below expects 2.0 again, so the
    // widening has to be part of the same step as the key.
    EXPECT_DOUBLE_EQ(track->inq_width(), 4.0);
    EXPECT_EQ(s.undo_label(), KRVString("create key"));
    // Double-clicking the key itself does nothing.
    EXPECT_FALSE(track->handle_double_click(5, point));

    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(s.key_frames(s.track(0)).empty());
    EXPECT_EQ(track->inq_cell_at(5), nullptr);
    EXPECT_EQ(track->inq_cell_count(), cells_before);
    EXPECT_DOUBLE_EQ(track->inq_width(), 2.0);
    // With nothing left to undo, the single undo above took back the key, its display cell and the
    // width together.
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(s.key_frames(s.track(0)), std::vector<int>{5});
    EXPECT_NE(track->inq_cell_at(5), nullptr);
    EXPECT_DOUBLE_EQ(track->inq_width(), 4.0);
}

TEST(DisplayKeys, KeysAtAndRemovedThroughTheDisplay) {
    ShownSheet s(30, 1, 1);
    DisplaySubColumn* track = s.track_display(0);
    DisplayKeyCell* made = track->get_key_at(8);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inq_row(), 8);
    // The same key again, nothing new.
    EXPECT_EQ(track->get_key_at(8), made);
    // Neither call closes a step: the caller does.
    EXPECT_EQ(s.undo_label(), KRVString(""));
    // The change made by get_key_at stays open until end_change closes it and gives it a name.
    // Without this call the making and the removal could not be undone separately below.
    s.sheet->end_change("make");
    // Row 9 has no key, so the call reports false and leaves the key on row 8 for the next line to
    // remove.
    EXPECT_FALSE(track->remove_key_at(9));
    EXPECT_TRUE(track->remove_key_at(8));
    EXPECT_TRUE(s.key_frames(s.track(0)).empty());
    s.sheet->end_change("remove");
    // Steps come back in reverse order: this undo returns the key on row 8, the next one takes
    // back its making.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.key_frames(s.track(0)), std::vector<int>{8});
    EXPECT_NE(track->inq_cell_at(8), nullptr);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(s.key_frames(s.track(0)).empty());
}

TEST(DisplayKeys, EmptyingTheSheetAsksAndIsOneStep) {
    struct Case {
        int answer;
        bool emptied;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        ShownSheet s(30, 2, 1);
        s.track(0)->make_key(3);
        s.track(1)->make_key(4);
        s.track(1)->make_key(9);
        // The keys were made straight on the model, so the displays are brought in line with it
        // before the command runs.
        s.display->install_contents();
        KRVScriptedUIServices ui;
        // The answer has to be queued first, because remove_contents asks its question while it
        // runs. The answer is not an index into choices: 1 empties the sheet although "Yes" stands
        // at index 0.
        ui.queue_alert_answer(c.answer);
        s.display->remove_contents();
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        const auto& q = ui.inq_questions()[0];
        EXPECT_EQ(q.message, KRVString("Remove All KeyCells?"));
        EXPECT_EQ(q.title, KRVString("Emptying XSheet"));
        ASSERT_GE(q.choices.size(), 2U);
        EXPECT_EQ(q.choices[0], KRVString("Yes"));
        EXPECT_EQ(q.choices[1], KRVString("Cancel"));
        // A refused question must leave the keys alone and record no step. It also shows that the
        // keys made during setup recorded none themselves.
        if (!c.emptied) {
            EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{4, 9}));
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
            continue;
        }
        EXPECT_TRUE(s.key_frames(s.track(0)).empty());
        EXPECT_TRUE(s.key_frames(s.track(1)).empty());
        EXPECT_EQ(s.track_display(1)->inq_cell_at(9), nullptr);
        EXPECT_EQ(s.undo_label(), KRVString("empty"));
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.key_frames(s.track(0)), std::vector<int>{3});
        EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{4, 9}));
        EXPECT_NE(s.track_display(1)->inq_cell_at(9), nullptr);
        // Three keys on two tracks came back with one undo, and nothing remains behind it.
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
}

TEST(DisplayKeys, RingingTheSelectedKeysIsOneStep) {
    ShownSheet s(30, 1, 1);
    KeyCell* a = s.track(0)->make_key(2);
    KeyCell* b = s.track(0)->make_key(6);
    for (KeyCell* k : {a, b}) {
        // The ring is read from the key's data, so each key is given data before inq_data() is
        // dereferenced below.
        k->set_data(k->create_data());
    }
    s.display->install_contents();
    // Only a is selected; b stays out as the control that must not become ringed.
    select_cell_keys(a->inq_display_cell(), s.canvas.get());
    s.display->ring_unring_selected_cells();
    EXPECT_TRUE(a->inq_data()->inq_cell_ringed());
    EXPECT_FALSE(b->inq_data()->inq_cell_ringed());
    EXPECT_EQ(s.undo_label(), KRVString("ring"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_FALSE(a->inq_data()->inq_cell_ringed());
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_TRUE(a->inq_data()->inq_cell_ringed());
}

TEST(DisplayKeys, BlankHoldAndInbetweenEachCloseTheirOwnStep) {
    struct Case {
        // A pointer to member lets one loop body run all three commands. In each case start
        // differs from result, so the command has something to change and to record.
        void (DisplayXSheet::*command)();
        InterpMode start;
        InterpMode result;
    };
    const Case cases[] = {
        {&DisplayXSheet::set_selected_cells_hold, interp_inbetween, interp_hold},
        {&DisplayXSheet::set_selected_cells_blank, interp_hold, interp_single_frame},
        {&DisplayXSheet::set_selected_cells_inbetween, interp_hold, interp_inbetween},
    };
    for (const Case& c : cases) {
        ShownSheet s(30, 1, 1);
        KeyCell* a = s.track(0)->make_key(2);
        KeyCell* b = s.track(0)->make_key(8);
        // This key is never selected. It gives b a following key, so neither selected key is the
        // last on the track.
        s.track(0)->make_key(20);
        s.display->install_contents();
        for (KeyCell* k : {a, b}) {
            // The start mode is set directly on the key and must not leave a step of its own, or
            // the can_undo check after the undo would fail.
            ASSERT_TRUE(k->set_mode(c.start));
            select_cell_keys(k->inq_display_cell(), s.canvas.get());
        }
        (s.display->*c.command)();
        EXPECT_EQ(a->inq_mode_actual(), c.result);
        EXPECT_EQ(b->inq_mode_actual(), c.result);
        EXPECT_EQ(s.undo_label(), KRVString("interp changed"));
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(a->inq_mode_actual(), c.start);
        EXPECT_EQ(b->inq_mode_actual(), c.start);
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
        // The same command on keys already there records nothing.
        ASSERT_TRUE(s.mngr.redo());
        (s.display->*c.command)();
        // Had the repeated command left a change open, this call would close it as "later" and the
        // label would change. The old label shows there was nothing to close.
        s.sheet->end_change("later");
        EXPECT_EQ(s.undo_label(), KRVString("interp changed"));
    }
}
