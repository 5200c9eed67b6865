// Numeric value changes from outside the sheet (NumericChangeEvtHandler)
// and the move column's display: moves in each mode and switching modes,
// each checked through the model and the undo history.

#include <gtest/gtest.h>

#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// Sends numeric changes into the tracks of a move column and checks the outcome through key
// values, undo labels, and undo and redo. These constants are the labels by which find_sub_column
// looks up a track, and the column's mode decides which are present: kX and kY in separate mode,
// kT in combined mode, kPath in path mode. A recorded change with a label closes its undo step,
// while one with a null label stays open until end_change names it. A mode switch replaces the
// tracks, so they have to be looked up again after it and after its undo.
constexpr unsigned long kX = 1, kY = 2, kT = 3, kPath = 4;

// The column starts in SEPARATE_MODE, and building the sheet leaves nothing to undo, which the
// can_undo checks below rely on.
struct MoveSheet : ShownSheet {
    MoveSheet() : ShownSheet(30, 1, 1) {
        move = new MoveColumn();
        move->init_after_construction();
        sheet->add_column(move, nullptr);
        // Gives the new column its display object, which move_display() needs.
        display->update_display_columns();
    }
    DisplayMoveColumn* move_display() const {
        return dynamic_cast<DisplayMoveColumn*>(move->inq_display_graphic());
    }
    // Null when the present mode has no track under that label, or when the track is not a numeric
    // one.
    NumericSubColumn* track_of(unsigned long label) const {
        return dynamic_cast<NumericSubColumn*>(move->find_sub_column(label));
    }
    MoveColumn* move = nullptr;
};

// Element i of the key at frame, or -999 when the frame holds no key.
double value_at(SubColumn* track, int frame, int element = 0) {
    // A null track also gives -999, so a missing track shows up as a failed comparison instead of
    // a crash. The cell type is checked as well, because a cell that is not a key must not pass
    // for one.
    BaseCell* cell = track ? track->inq_cell(frame) : nullptr;
    if (!cell || track->inq_celltype(frame) != cell_type_key) {
        return -999.0;
    }
    auto* data = dynamic_cast<BaseNumericCellData*>(cell->inq_data());
    return data ? data->inq_element(element) : -999.0;
}

}  // namespace

TEST(NumericChangeHandler, OneValueMakesTheKeyAndClosesTheCallersStep) {
    MoveSheet s;
    NumericSubColumn* x = s.track_of(kX);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(s.move_display(), nullptr);

    // Frame 12 has no key yet, so the call creates one and then changes it from 0 to 5. Both
    // belong to the step labelled "Rotate", which is why one undo removes the key itself and not
    // just its value.
    NumericChangeEvtHandler::apply_change(x, 12, 0.0, 5.0, true, "Rotate");
    EXPECT_EQ(s.key_frames(x), std::vector<int>{12});
    EXPECT_DOUBLE_EQ(value_at(x, 12), 5.0);
    EXPECT_EQ(s.undo_label(), KRVString("Rotate"));

    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(s.key_frames(x).empty());
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_DOUBLE_EQ(value_at(x, 12), 5.0);
}

TEST(NumericChangeHandler, UnrecordedChangesLeaveNoHistory) {
    MoveSheet s;
    NumericSubColumn* x = s.track_of(kX);
    x->make_key(4);
    // The key was made straight in the model, so the display contents are installed again before
    // the change.
    s.display->install_contents();
    // With recording off the value is still written, but the label has no step to name.
    NumericChangeEvtHandler::apply_change(x, 4, 0.0, 7.5, false, "Rotate");
    EXPECT_DOUBLE_EQ(value_at(x, 4), 7.5);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(NumericChangeHandler, NullLabelLeavesTheStepOpenForTheCaller) {
    MoveSheet s;
    NumericSubColumn* x = s.track_of(kX);
    NumericChangeEvtHandler::apply_change(x, 3, 0.0, 1.0, true, nullptr);
    NumericChangeEvtHandler::apply_change(x, 3, 1.0, 2.0, true, nullptr);
    // Closes the step that both calls left open. One undo then takes the value from 2 back through
    // 1 to 0 and removes the key.
    s.sheet->end_change("Scale");
    EXPECT_EQ(s.undo_label(), KRVString("Scale"));
    ASSERT_TRUE(s.mngr.undo());
    // Both changes and the key they made went back together.
    EXPECT_TRUE(s.key_frames(x).empty());
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(NumericChangeHandler, TwoValuesAreOneStep) {
    MoveSheet s;
    s.move_display()->set_mode(MoveColumn::COMBINED_MODE);
    NumericSubColumn* t = s.track_of(kT);
    ASSERT_NE(t, nullptr);
    t->make_key(6);
    s.display->install_contents();
    NumericChangeEvtHandler::apply_change(t, 6, Vector2(0, 0), Vector2(1, 0), true, "first");
    // Each labelled call closes a step of its own, so one undo goes from (3, 4) to (1, 0), both
    // elements together, and not as far as (0, 0).
    NumericChangeEvtHandler::apply_change(t, 6, Vector2(1, 0), Vector2(3, 4), true, "Move");
    EXPECT_DOUBLE_EQ(value_at(t, 6, 0), 3.0);
    EXPECT_DOUBLE_EQ(value_at(t, 6, 1), 4.0);
    EXPECT_EQ(s.undo_label(), KRVString("Move"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_DOUBLE_EQ(value_at(t, 6, 0), 1.0);
    EXPECT_DOUBLE_EQ(value_at(t, 6, 1), 0.0);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_DOUBLE_EQ(value_at(t, 6, 1), 4.0);
}

TEST(MoveColumnDisplay, SetMoveWritesTheTracksOfTheMode) {
    struct Case {
        int mode;
        bool changes;
    };
    for (const Case& c :
         {Case{MoveColumn::SEPARATE_MODE, true}, Case{MoveColumn::COMBINED_MODE, true},
          Case{MoveColumn::PATH_MODE, false}}) {
        SCOPED_TRACE(c.mode);
        MoveSheet s;
        s.move_display()->set_mode(c.mode);
        // Kept so that the path mode case can show that set_move added no step on top of the
        // existing history.
        const KRVString before = s.undo_label();
        // Separate mode splits the move, 2 into the kX track and -3 into the kY track. Combined
        // mode stores both as elements 0 and 1 of one kT key.
        NumericChangeEvtHandler::set_move(s.move, 8, Vector2(0, 0), Vector2(2, -3), true);
        if (!c.changes) {
            EXPECT_EQ(s.undo_label(), before);
            EXPECT_TRUE(s.key_frames(s.move->find_sub_column(kPath)).empty());
            // The top step is still the switch of mode.
            ASSERT_TRUE(s.mngr.undo());
            EXPECT_EQ(s.move->inq_mode(), MoveColumn::SEPARATE_MODE);
            continue;
        }
        EXPECT_EQ(s.undo_label(), KRVString("Move"));
        if (c.mode == MoveColumn::SEPARATE_MODE) {
            EXPECT_DOUBLE_EQ(value_at(s.track_of(kX), 8), 2.0);
            EXPECT_DOUBLE_EQ(value_at(s.track_of(kY), 8), -3.0);
        } else {
            EXPECT_DOUBLE_EQ(value_at(s.track_of(kT), 8, 0), 2.0);
            EXPECT_DOUBLE_EQ(value_at(s.track_of(kT), 8, 1), -3.0);
        }
        // move_to starts from what the keys hold.
        s.move_display()->move_to(8, Vector2(5, 6), true);
        EXPECT_TRUE(s.mngr.undo());
        // Going back to (2, -3) and not to (0, 0) shows that move_to recorded the old position
        // from the keys. inq_translation gives the position in either mode, so one check serves
        // both.
        const Vector2 back = s.move->inq_translation(8);
        EXPECT_DOUBLE_EQ(back.x, 2.0);
        EXPECT_DOUBLE_EQ(back.y, -3.0);
    }
}

TEST(MoveColumnDisplay, SwitchingModesAsksWhenKeysExist) {
    // The answer is not an index into the choices: 1 goes ahead with the switch, although "OK"
    // stands at index 0.
    struct Case {
        int answer;
        bool switched;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        MoveSheet s;
        // The two tracks are keyed on different frames so that the merge into one track can be
        // seen.
        s.track_of(kX)->make_key(2);
        s.track_of(kY)->make_key(5);
        s.display->install_contents();
        // Unrecorded, so the history stays empty and a refused switch can be checked with
        // can_undo.
        NumericChangeEvtHandler::apply_change(s.track_of(kX), 2, 0.0, 10.0, false, nullptr);
        NumericChangeEvtHandler::apply_change(s.track_of(kY), 5, 0.0, 20.0, false, nullptr);
        // Nothing hands this object to the column, so it must exist, with its answer queued,
        // before set_mode asks.
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(c.answer);
        s.move_display()->set_mode(MoveColumn::COMBINED_MODE);
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("This operation may damage timing and key information. Do you "
                            "wish to continue?"));
        ASSERT_GE(ui.inq_questions()[0].choices.size(), 2U);
        EXPECT_EQ(ui.inq_questions()[0].choices[0], KRVString("OK"));
        EXPECT_EQ(ui.inq_questions()[0].choices[1], KRVString("Cancel"));
        if (!c.switched) {
            EXPECT_EQ(s.move->inq_mode(), MoveColumn::SEPARATE_MODE);
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
            continue;
        }
        EXPECT_EQ(s.undo_label(), KRVString("change path mode"));
        EXPECT_EQ(s.move->inq_mode(), MoveColumn::COMBINED_MODE);
        NumericSubColumn* t = s.track_of(kT);
        ASSERT_NE(t, nullptr);
        // The separate tracks leave the column once they are merged.
        EXPECT_EQ(s.track_of(kX), nullptr);
        // One key per frame keyed in either track, holding the position there.
        EXPECT_EQ(s.key_frames(t), (std::vector<int>{2, 5}));
        EXPECT_DOUBLE_EQ(value_at(t, 2, 0), 10.0);
        // The x track has no key at frame 5, so the merged key takes the value x has there, 10
        // from its key at frame 2, beside the 20 keyed in y.
        EXPECT_DOUBLE_EQ(value_at(t, 5, 0), 10.0);
        EXPECT_DOUBLE_EQ(value_at(t, 5, 1), 20.0);
        // The switch itself gives the new track a display, with no update_display_columns call
        // from the test.
        EXPECT_NE(t->inq_display_graphic(), nullptr);

        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.move->inq_mode(), MoveColumn::SEPARATE_MODE);
        // Undo restores the two old tracks with their own keys, not the merged frames 2 and 5 in
        // each.
        EXPECT_EQ(s.track_of(kT), nullptr);
        EXPECT_EQ(s.key_frames(s.track_of(kX)), std::vector<int>{2});
        EXPECT_EQ(s.key_frames(s.track_of(kY)), std::vector<int>{5});
        EXPECT_DOUBLE_EQ(value_at(s.track_of(kX), 2), 10.0);
        ASSERT_TRUE(s.mngr.redo());
        EXPECT_EQ(s.key_frames(s.track_of(kT)), (std::vector<int>{2, 5}));
    }
}

TEST(MoveColumnDisplay, SwitchingWithoutKeysAsksNothingAndPathModeStartsEmpty) {
    MoveSheet s;
    // No answer is queued, because a column without keys must switch without asking.
    KRVScriptedUIServices ui;
    s.move_display()->set_mode(MoveColumn::PATH_MODE);
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_EQ(s.move->inq_mode(), MoveColumn::PATH_MODE);
    ASSERT_NE(s.move->find_sub_column(kPath), nullptr);
    ASSERT_NE(s.move->find_sub_column(kPath)->inq_header_text(), nullptr);
    EXPECT_EQ(*s.move->find_sub_column(kPath)->inq_header_text(), KRVString("PATH"));
    // The same mode again is no step: one undo goes back to the first mode.
    s.move_display()->set_mode(MoveColumn::PATH_MODE);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.move->inq_mode(), MoveColumn::SEPARATE_MODE);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}
