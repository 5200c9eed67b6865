// The key and column selection lists of the sheet display.

#include <gtest/gtest.h>

#include "platform/splinelib/Fairing.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// Selects cells and columns through their display objects and checks what the sheet display's two
// selection lists then report. The key list sums up its keys as one common mode, sample rate and
// curve, with special answers when they differ or when there are none; the column list holds the
// model objects behind the selected displays. A key has to have its display cell before it can be
// selected, so the tests make their keys first, then lay out the display, then select. The helper
// marks each cell selected and also adds it to the canvas's selection.
void select_keys_selection_lists(ShownSheet& s, std::initializer_list<KeyCell*> keys) {
    for (KeyCell* k : keys) {
        k->inq_display_cell()->set_selected(true);
        s.canvas->add_selection(k->inq_display_cell());
    }
}

}  // namespace

TEST(KeyCellSelectionList, AnEmptySelectionHasNoCommonState) {
    ShownSheet s(20, 1, 1);
    KeyCellSelectionList* list = s.display->inq_key_selection_list();
    // The display answers the same list each time, so a test may hold the pointer while the
    // selection changes.
    EXPECT_EQ(list, s.display->inq_key_selection_list());
    // 3 stands for no common mode, both for an empty selection and for keys that differ.
    EXPECT_EQ(list->inq_interp_state(), 3);
    EXPECT_EQ(list->inq_sample_rate(), 0);
    EXPECT_EQ(list->inq_fairing(), nullptr);
    EXPECT_FALSE(list->can_set_interp_state(1));
}

TEST(KeyCellSelectionList, TheCommonStateOfTheSelectedKeys) {
    struct Case {
        InterpMode a;
        InterpMode b;
        int state;
    };
    const Case cases[] = {
        {interp_inbetween, interp_inbetween, 0},       {interp_hold, interp_hold, 1},
        {interp_single_frame, interp_single_frame, 2}, {interp_inbetween, interp_hold, 3},
        {interp_inbetween, interp_single_frame, 3},
    };
    for (const Case& c : cases) {
        ShownSheet s(30, 1, 1);
        KeyCell* a = s.track(0)->make_key(2);
        KeyCell* b = s.track(0)->make_key(9);
        // Gives the key at 9 a next key as well. It is not selected, so its own mode must not
        // affect the answer.
        s.track(0)->make_key(20);
        s.display->install_contents();
        ASSERT_TRUE(a->set_mode(c.a));
        ASSERT_TRUE(b->set_mode(c.b));
        select_keys_selection_lists(s, {a, b});
        EXPECT_EQ(s.display->inq_key_selection_list()->inq_interp_state(), c.state)
            << c.a << " " << c.b;
    }
    // Unselecting takes a key out of the list again.
    ShownSheet s(30, 1, 1);
    KeyCell* a = s.track(0)->make_key(2);
    s.display->install_contents();
    select_keys_selection_lists(s, {a});
    EXPECT_EQ(s.display->inq_key_selection_list()->count(), 1);
    // Clearing the mark on the cell is enough; the canvas's selection is not touched here.
    a->inq_display_cell()->set_selected(false);
    EXPECT_EQ(s.display->inq_key_selection_list()->count(), 0);
    EXPECT_EQ(s.display->inq_key_selection_list()->inq_interp_state(), 3);
}

TEST(KeyCellSelectionList, InbetweenKeysShareAnAveragedCurve) {
    ShownSheet s(40, 1, 1);
    // Keys 5, 6 and 7 frames before their next ones: 4, 5 and 6 between.
    std::vector<KeyCell*> keys;
    for (int f : {1, 6, 12, 19}) {
        keys.push_back(s.track(0)->make_key(f));
    }
    s.display->install_contents();
    // The key at 19 is left out: it only ends the third interval.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(keys[i]->set_mode(interp_inbetween));
        ASSERT_NE(keys[i]->inq_fairing(), nullptr);
    }
    select_keys_selection_lists(s, {keys[0], keys[1], keys[2]});
    KeyCellSelectionList* list = s.display->inq_key_selection_list();
    Fairing* shared = list->inq_fairing();
    ASSERT_NE(shared, nullptr);
    // Adding 1 before dividing by 3 rounds the average to the nearest whole number. Here (4 + 5 +
    // 6 + 1) / 3 gives 5; a sum of 14 would also give 5, and 13 would give 4.
    const int expected = (keys[0]->inq_fairing()->inq_number_between() +
                          keys[1]->inq_fairing()->inq_number_between() +
                          keys[2]->inq_fairing()->inq_number_between() + 1) /
                         3;
    EXPECT_EQ(shared->inq_number_between(), expected);
    EXPECT_TRUE(shared->inq_multiple());
    // One key alone gives its own curve, not marked multiple.
    keys[1]->inq_display_cell()->set_selected(false);
    keys[2]->inq_display_cell()->set_selected(false);
    // The curve is asked for again because the earlier answer described three keys.
    shared = list->inq_fairing();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->inq_number_between(), keys[0]->inq_fairing()->inq_number_between());
    EXPECT_FALSE(shared->inq_multiple());
}

TEST(KeyCellSelectionList, SampleRatesAreSetAsOneStep) {
    ShownSheet s(30, 1, 1);
    KeyCell* a = s.track(0)->make_key(2);
    KeyCell* b = s.track(0)->make_key(9);
    s.display->install_contents();
    select_keys_selection_lists(s, {a, b});
    KeyCellSelectionList* list = s.display->inq_key_selection_list();
    EXPECT_EQ(list->inq_sample_rate(), 1);
    // Rates below 1 are refused twice over: the query says no, and the setter itself changes
    // nothing and leaves no undo step.
    for (int rate : {0, -2}) {
        EXPECT_FALSE(list->can_set_sample_rate(rate));
        list->set_sample_rate(rate);
        EXPECT_EQ(a->inq_sample_rate(), 1);
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
    list->set_sample_rate(3);
    EXPECT_EQ(a->inq_sample_rate(), 3);
    EXPECT_EQ(b->inq_sample_rate(), 3);
    EXPECT_EQ(s.undo_label(), KRVString("change sample rate"));
    // One undo must bring back both keys, so the change may not be recorded key by key.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(a->inq_sample_rate(), 1);
    EXPECT_EQ(b->inq_sample_rate(), 1);
    // Differing rates have no common one.
    a->set_sample_rate(2);
    // 0 can mean "no common rate" without confusion because it can never be set as a rate.
    EXPECT_EQ(list->inq_sample_rate(), 0);
}

TEST(KeyCellSelectionList, FrameNumberKeysNeverEnterTheKeyList) {
    ShownSheet s(30, 1, 0);
    auto* frames = new FrameNumberSubColumn();
    frames->init_after_construction();
    s.column(0)->add_sub_column(frames, nullptr);
    // A frame-number track holds a key on every frame.
    BaseCell* cell = frames->inq_cell(4);
    // Checked before the cast below, which would otherwise treat a cell that is no key as one.
    ASSERT_TRUE(cell && cell->is_a_key());
    auto* key = static_cast<KeyCell*>(cell);
    // The track was added after the sheet was first shown, so the column display has to be brought
    // up to date before the key has a display cell.
    s.column_display(0)->update_display_columns();
    ASSERT_NE(key->inq_display_cell(), nullptr);
    key->inq_display_cell()->set_selected(true);
    // The cell does accept the selection, so the empty list below comes from leaving such keys out
    // and not from a failed select.
    EXPECT_TRUE(key->inq_display_cell()->is_selected());
    EXPECT_EQ(s.display->inq_key_selection_list()->count(), 0);
}

TEST(ColumnSelectionList, SelectingDisplaysListsTheirTracks) {
    ShownSheet s(20, 2, 2);
    ColumnSelectionList* list = s.display->inq_column_selection_list();
    // The second column's track is selected before the first column, to show that the list keeps
    // the order of selection and not that of the sheet.
    s.track_display(1, 1)->set_selected(true);
    s.column_display(0)->set_selected(true);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->inq_list().inq_at(0), s.track(1, 1));
    // Tracks and whole columns share one list, and the entries are model objects, not their
    // displays.
    EXPECT_EQ(list->inq_list().inq_at(1), s.column(0));
    // Selecting again adds nothing; unselecting something not listed only
    // tells the inspectors.
    s.track_display(1, 1)->set_selected(true);
    EXPECT_EQ(list->count(), 2);
    // This track was never selected, so the call must leave the two entries alone.
    list->object_unselected(s.track(0, 0));
    EXPECT_EQ(list->count(), 2);
    s.track_display(1, 1)->set_selected(false);
    EXPECT_EQ(list->count(), 1);
}
