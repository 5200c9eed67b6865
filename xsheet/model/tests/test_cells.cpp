/*
 * Checks how the cells of an exposure-sheet track are stored, walked, shown and searched. The list
 * tests work on bare cells numbered 2, 5 and 9, while the KeyCells tests build a sheet through
 * SheetFixture and read its frames back through the track. There a key's mode, its target length
 * and the place of the next key decide what the frames after it show. Inbetweens are numbered by
 * their offset from their key, not by frame, so with a key at 1 frame 5 is offset 4.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/splinelib/Fairing.h"
#include "xsheet/model/BaseCellIterator.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/KeyCellIterator.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// A list holding plain cells numbered 2, 5 and 9.
struct ListFixture {
    ListFixture() {
        for (int n : {2, 5, 9}) {
            cells[n] = new BaseCell(n, 0);
            list.add_cell(cells[n]);
        }
    }
    BaseCellList list;
    // Finds a cell by its number. Entries stay behind when a test deletes a cell, so the entry of
    // a deleted cell must not be used again.
    std::map<int, BaseCell*> cells;
};

TEST(CellList, FrameSearchAnswersTheSameWhereverTheCursorStands) {
    ListFixture f;
    // number -> expected at-or-before, before (0 = null)
    const std::vector<std::tuple<int, int, int>> cases = {
        {1, 0, 0}, {2, 2, 0}, {3, 2, 2}, {5, 5, 2}, {8, 5, 5}, {9, 9, 5}, {40, 9, 9}};
    // Zero can stand for null because no cell of the fixture has that number.
    auto cell = [&](int n) { return n == 0 ? nullptr : f.cells[n]; };
    // Every query after every other one, so the cursor starts everywhere.
    for (const auto& [before_n, b1, b2] : cases) {
        for (const auto& [n, at_or_before, before] : cases) {
            // Moves the cursor to the answer for before_n, so that the next query starts from
            // there. It is repeated below because the first query has moved the cursor again.
            f.list.find_cell_at_or_before(before_n);
            EXPECT_EQ(f.list.find_cell_at_or_before(n), cell(at_or_before)) << n;
            f.list.find_cell_at_or_before(before_n);
            EXPECT_EQ(f.list.find_cell_before(n), cell(before)) << n;
            // The exact search succeeds only where the at-or-before answer has the number itself:
            // 5 finds its cell, while 8 gives null although 5 lies before it.
            EXPECT_EQ(f.list.find_cell(n), at_or_before == n ? cell(n) : nullptr) << n;
        }
    }
    // Orders count from 1, so the cell numbered 5 is second among 2, 5 and 9.
    EXPECT_EQ(f.list.inq_key_order(f.cells[5]), 2);
    BaseCell stranger(5, 0);
    // A cell is looked up by identity: the stranger is also numbered 5, yet it has no order in
    // this list.
    EXPECT_EQ(f.list.inq_key_order(&stranger), -1);
    BaseCellList empty;
    EXPECT_EQ(empty.find_cell_at_or_before(3), nullptr);
    EXPECT_EQ(empty.inq_key_order(f.cells[2]), -1);
}

TEST(CellList, CellsOfEqualNumberKeepTheirOrderAndRemovalRelinks) {
    ListFixture f;
    auto* second5 = new BaseCell(5, 1);
    // Leaves the cursor at the first cell, so the new 5 must be placed behind the existing 5
    // starting from there.
    f.list.find_cell_at_or_before(2);
    f.list.add_cell(second5);
    EXPECT_EQ(f.cells[5]->inq_next(), second5);
    EXPECT_EQ(second5->inq_next(), f.cells[9]);
    EXPECT_EQ(f.list.inq_count(), 4);

    // A cell of another list is refused and untouched.
    BaseCell stranger(5, 0);
    EXPECT_EQ(f.list.remove_cell(&stranger), nullptr);
    // Middle, first, last, only.
    for (BaseCell* c : {second5, f.cells[2], f.cells[9]}) {
        // Asserted rather than expected, because deleting a cell that the list still held would
        // leave a dangling pointer in it.
        ASSERT_EQ(f.list.remove_cell(c), c);
        EXPECT_EQ(c->inq_next(), nullptr);
        EXPECT_EQ(c->inq_prev(), nullptr);
        // A removed cell belongs to the caller again, who has to delete it.
        delete c;
    }
    // With 2, the second 5 and 9 gone, the first 5 is both ends of the list, and taking it out
    // next empties the list.
    EXPECT_EQ(f.list.inq_first_cell(), f.cells[5]);
    EXPECT_EQ(f.list.inq_last_cell(), f.cells[5]);
    EXPECT_EQ(f.list.find_cell_at_or_before(100), f.cells[5]);
    EXPECT_EQ(f.list.remove_cell(f.cells[5]), f.cells[5]);
    delete f.cells[5];
    EXPECT_EQ(f.list.inq_first_cell(), nullptr);
    EXPECT_EQ(f.list.find_cell_at_or_before(5), nullptr);
}

TEST(CellList, ACellBelongsToOneListAtATimeAndTheCountFollows) {
    ListFixture f;
    BaseCellList other;
    auto* only = new BaseCell(3, 0);
    ASSERT_TRUE(other.add_cell(only));
    // Neither list takes or gives up the other's cells: a first, a middle
    // and a last cell, and the only cell of a list.
    for (BaseCell* c : {f.cells[2], f.cells[5], f.cells[9]}) {
        EXPECT_FALSE(other.add_cell(c)) << c->inq_number();
        EXPECT_EQ(other.remove_cell(c), nullptr) << c->inq_number();
    }
    EXPECT_FALSE(f.list.add_cell(only));
    EXPECT_EQ(f.list.remove_cell(only), nullptr);
    // Adding a cell again to the list that already holds it is refused too, so the count cannot
    // rise twice for one cell.
    EXPECT_FALSE(other.add_cell(only));
    EXPECT_EQ(f.list.inq_count(), 3);
    EXPECT_EQ(other.inq_count(), 1);
    EXPECT_EQ(f.cells[2]->inq_next(), f.cells[5]);
    EXPECT_EQ(other.inq_first_cell(), only);
    EXPECT_EQ(other.inq_last_cell(), only);

    // Once taken out, a cell may move to the other list.
    ASSERT_EQ(f.list.remove_cell(f.cells[5]), f.cells[5]);
    ASSERT_TRUE(other.add_cell(f.cells[5]));
    EXPECT_EQ(f.list.inq_count(), 2);
    EXPECT_EQ(other.inq_count(), 2);
    // The moved cell takes its place by number: 5 comes after 3.
    EXPECT_EQ(only->inq_next(), f.cells[5]);
    EXPECT_EQ(other.remove_cell(f.cells[5]), f.cells[5]);
    EXPECT_EQ(other.inq_count(), 1);
    delete f.cells[5];
    // Cells 2 and 9 are still in the list and are deleted with it, whereas 5 was taken out of both
    // lists and deleted by hand.
    f.list.delete_all_cells();
    EXPECT_EQ(f.list.inq_count(), 0);
}

TEST(CellIterators, StepForwardAndBackOverARunAndStopAfterItsEnds) {
    ListFixture f;
    BaseCellIterator all(f.list);
    // A new iterator stands before the first cell, so it has no current cell until the first step.
    EXPECT_EQ(all(), nullptr);
    EXPECT_EQ(++all, f.cells[2]);
    // The postfix form also answers the cell it steps to: from 2 it gives 5, not 2 as a usual
    // postfix operator would.
    EXPECT_EQ(all++, f.cells[5]);
    EXPECT_EQ(++all, f.cells[9]);
    EXPECT_EQ(++all, nullptr);
    // Stepping again after the end stays at null and does not wrap round to cell 2.
    EXPECT_EQ(++all, nullptr);
    // After a reset the first step picks the direction: a backward one starts at the last cell.
    all.reset();
    EXPECT_EQ(--all, f.cells[9]);
    EXPECT_EQ(--all, f.cells[5]);
    EXPECT_EQ(--all, f.cells[2]);
    EXPECT_EQ(--all, nullptr);

    // Given a cell and a list, the run goes from that cell to the end of the list, so cell 2 is
    // left out.
    BaseCellIterator tail(f.cells[5], f.list);
    EXPECT_EQ(++tail, f.cells[5]);
    EXPECT_EQ(++tail, f.cells[9]);
    EXPECT_EQ(++tail, nullptr);
    // Given two cells, the run includes both. Walked backwards it starts at 5 and stops after 2.
    BaseCellIterator run(f.cells[2], f.cells[5]);
    EXPECT_EQ(--run, f.cells[5]);
    EXPECT_EQ(--run, f.cells[2]);
    EXPECT_EQ(--run, nullptr);

    SheetFixture s;
    auto keys = s.keys_at({3, 6, 8});
    KeyCellIterator keys_it(s.sub);
    std::vector<KeyCell*> seen;
    while (KeyCell* k = ++keys_it) {
        seen.push_back(k);
    }
    EXPECT_EQ(seen, keys);
    // Given a key alone, the run reaches from it to the last key. Backwards that is 8, then 6, and
    // the key at 3 is not visited.
    KeyCellIterator from_middle(keys[1]);
    EXPECT_EQ(--from_middle, keys[2]);
    EXPECT_EQ(--from_middle, keys[1]);
    EXPECT_EQ(--from_middle, nullptr);
}

TEST(KeyCells, InbetweenKeyShowsInbetweensMadeOnceUpToTheNextKey) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 9});
    ASSERT_TRUE(keys[0]->set_mode(interp_inbetween));
    // The length counts the frames strictly between the two keys: 9 - 1 - 1 = 7, frames 2 to 8.
    EXPECT_EQ(keys[0]->inq_interp_len(), 7);
    for (int f = 2; f <= 8; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s.sub->inq_celltype(f), cell_type_inbetween);
        BaseCell* c = s.sub->inq_cell(f);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->is_an_inbetween());
        auto* b = static_cast<InbetweenCell*>(c);
        EXPECT_EQ(b->inq_number(), f - 1);
        EXPECT_EQ(b->inq_parent_key(), keys[0]);
        EXPECT_EQ(b->inq_frame_number(), f);
        // The curve divides the way to the next key into 8 steps, so frame 5 has the factor 4 / 8
        // = 0.5.
        EXPECT_EQ(b->inq_next_key(), keys[1]);
        // A linear ease curve over 7 frames.
        EXPECT_DOUBLE_EQ(b->inq_ifactor(), (f - 1) / 8.0);
    }
    EXPECT_EQ(s.sub->inq_cell(1), keys[0]);
    EXPECT_EQ(s.sub->inq_cell(9), keys[1]);
    EXPECT_EQ(s.sub->inq_celltype(9), cell_type_key);
    // Asking twice gives the same object, so the inbetween is kept and not made anew for each
    // query.
    EXPECT_EQ(s.sub->inq_cell(5), s.sub->inq_cell(5));
    EXPECT_EQ(keys[0]->find_inbetween(4), s.sub->inq_cell(5));
    // Different frames are different cells; held frames equal their key.
    EXPECT_FALSE(s.sub->is_frame_the_same(4, 5));
    // The key at 9 is the last one and holds, so it is what both frames show.
    EXPECT_TRUE(s.sub->is_frame_the_same(9, 20));
}

TEST(KeyCells, AKeyWithoutNextKeyHoldsToTheSceneEnd) {
    SheetFixture s(50);
    KeyCell* k = s.sub->make_key(1);
    k->set_mode(interp_inbetween);
    // There is nothing to interpolate towards, so the mode in effect is hold, while the mode that
    // was set is kept as the actual one.
    EXPECT_EQ(k->inq_mode(), interp_hold);
    EXPECT_EQ(k->inq_mode_actual(), interp_inbetween);
    // The hold covers frames 2 to 50, the last one included: 50 - 1 = 49.
    EXPECT_EQ(k->inq_interp_len(), 49);
    for (int f : {1, 2, 25, 50}) {
        EXPECT_EQ(s.sub->inq_cell(f), k) << f;
    }
    EXPECT_EQ(s.sub->inq_celltype(50), cell_type_held);
}

TEST(KeyCells, TargetLengthShortensAHoldAndZeroMakesASingleFrame) {
    SheetFixture s(24);
    auto keys = s.keys_at({3, 20});
    KeyCell* k = keys[0];
    // The next key at 20 would allow 16 frames. A target of 4 ends the hold at 3 + 4 = 7 and
    // leaves frames 8 to 19 empty.
    k->set_target_interp_len(4);
    EXPECT_EQ(k->inq_target_interp_len(), 4);
    EXPECT_EQ(k->inq_interp_len(), 4);
    for (int f = 3; f <= 7; ++f) {
        EXPECT_EQ(s.sub->inq_cell(f), k) << f;
    }
    for (int f = 8; f <= 19; ++f) {
        EXPECT_EQ(s.sub->inq_cell(f), nullptr) << f;
        EXPECT_EQ(s.sub->inq_celltype(f), cell_type_nothing) << f;
    }
    EXPECT_EQ(s.sub->inq_celltype(7), cell_type_held);

    // The natural length makes it automatic again.
    k->set_target_interp_len(16);
    EXPECT_EQ(k->inq_target_interp_len(), -1);
    EXPECT_EQ(k->inq_interp_len(), 16);

    // A zero target is turned into the single-frame mode and is not stored as a target, so that
    // reads -1 as well.
    k->set_target_interp_len(0);
    EXPECT_EQ(k->inq_mode(), interp_single_frame);
    EXPECT_EQ(k->inq_target_interp_len(), -1);
    EXPECT_EQ(k->inq_interp_len(), 0);
    EXPECT_EQ(s.sub->inq_cell(3), k);
    EXPECT_EQ(s.sub->inq_cell(4), nullptr);
}

TEST(KeyCells, HalfFrameShowsAnInbetweenAtAnInterpolatingKeysOwnFrame) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 9, 12});
    keys[0]->set_mode(interp_inbetween);
    // The setting is static and reaches beyond this sheet, so the answers are taken into locals
    // and it is turned off again before anything is checked.
    Fairing::set_half_frame(true);
    s.sub->clear_all_inbetweens();
    BaseCell* at_key = s.sub->inq_cell(1);
    bool inbetween_at_key = at_key != nullptr && at_key->is_an_inbetween();
    int offset = at_key != nullptr ? at_key->inq_number() : -1;
    BaseCell* held = s.sub->inq_cell(9);
    Fairing::set_half_frame(false);
    // Drops the cells made under the half-frame setting, so that the last check sees frame 1
    // worked out afresh and showing the key itself.
    s.sub->clear_all_inbetweens();
    EXPECT_TRUE(inbetween_at_key);
    EXPECT_EQ(offset, 0);
    // The key at 9 holds, so half-frame does not replace it with an inbetween.
    EXPECT_EQ(held, keys[1]);
    EXPECT_EQ(s.sub->inq_cell(1), keys[0]);
}

TEST(KeyCells, MiddleInbetweenIsTheSampledOneNearestHalfWay) {
    // Linear curves: heights d / (n + 1).
    struct Case {
        int next_key;  // key at 1, next key here: next_key - 2 inbetweens
        int rate;
        std::vector<int> middles;
    };
    const Case cases[] = {
        {5, 1, {2}},  // heights .25 .5 .75
        {9, 1, {4}},  // heights k / 8
        {9, 2, {4}},  // only even offsets are sampled
        {3, 1, {1}},  // one inbetween at .5
    };
    for (const Case& c : cases) {
        SheetFixture f(24);
        auto keys = f.keys_at({1, c.next_key});
        keys[0]->set_mode(interp_inbetween);
        keys[0]->set_sample_rate(c.rate);
        std::vector<int> middles;
        // Starts below offset 0 and runs past the last inbetween, so an offset outside the span
        // that passed as a middle would show up in the list. With the next key at 5 it tries -1 to
        // 5.
        for (int d = -1; d <= keys[0]->inq_interp_len() + 2; ++d) {
            if (keys[0]->is_middle_inbetween(d)) {
                middles.push_back(d);
            }
        }
        EXPECT_EQ(middles, c.middles) << c.next_key << " rate " << c.rate;
    }
}

TEST(KeyCells, InterpolationLengthChangesReportTheFramesGainedOrLost) {
    SheetFixture s(30);
    auto keys = s.keys_at({5, 20});
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    KeyCell* k = keys[0];
    ASSERT_EQ(k->inq_interp_len(), 14);

    k->set_target_interp_len(10);  // 4 frames fewer: 16..19
    // The report joins the frames 6 to 15 that stay in the hold with the four lost ones into a
    // single range.
    EXPECT_EQ(ranges_of(w.inq_changed_frames()), (std::vector<std::pair<int, int>>{{6, 19}}));
    w.clear_all_frames();
    w.calls.clear();
    k->set_interp_len(10);
    k->set_target_interp_len(9);  // one fewer: not reported by the length
    // clear_inbetweens reports the old span 6..15.
    EXPECT_EQ(ranges_of(w.inq_changed_frames()), (std::vector<std::pair<int, int>>{{6, 15}}));
    w.clear_all_frames();
    k->set_target_interp_len(12);  // longer: 15..17 gained
    EXPECT_TRUE(w.inq_frame_changed(17));
    // A length of 12 ends at frame 5 + 12 = 17, so 18 is neither gained nor lost.
    EXPECT_FALSE(w.inq_frame_changed(18));
    // The watcher is a local that is destroyed before the sheet, so it is taken off the track
    // while both still exist.
    s.sub->remove_watcher(&w);
}

TEST(KeyCells, ModeChangesAndRefusals) {
    SheetFixture s(24);
    auto keys = s.keys_at({2, 10});
    KeyCell* k = keys[0];
    // A key on hold has no curve. Switching to inbetween makes one, sized to the 7 frames between
    // 2 and 10.
    EXPECT_EQ(k->inq_fairing(), nullptr);
    EXPECT_TRUE(k->set_mode(interp_inbetween));
    ASSERT_NE(k->inq_fairing(), nullptr);
    EXPECT_EQ(k->inq_fairing()->inq_number_between(), 7);
    // A value that is no known mode is refused, and the mode set before it stays.
    EXPECT_FALSE(k->set_mode(static_cast<InterpMode>(7)));
    EXPECT_EQ(k->inq_mode_actual(), interp_inbetween);
    EXPECT_TRUE(k->set_mode(interp_single_frame));
    EXPECT_EQ(k->inq_interp_len(), 0);
    EXPECT_EQ(s.sub->inq_celltype(3), cell_type_nothing);

    k->set_sample_rate(0);
    // The rate has a lower bound of 1, so a zero is raised to it.
    EXPECT_EQ(k->inq_sample_rate(), 1);
    k->set_sample_rate(2);
    EXPECT_EQ(k->inq_sample_rate(), 2);
}

TEST(KeyCells, CopyInterpolationSettingsAdoptsModeRateAndCurve) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 8, 15});
    keys[0]->set_mode(interp_inbetween);
    keys[0]->set_sample_rate(2);
    EXPECT_TRUE(keys[1]->copy_interp_data_from(keys[0]));
    EXPECT_EQ(keys[1]->inq_mode_actual(), interp_inbetween);
    EXPECT_EQ(keys[1]->inq_sample_rate(), 2);
    ASSERT_NE(keys[1]->inq_fairing(), nullptr);
    EXPECT_TRUE(keys[1]->inq_fairing()->is_same_shape(keys[0]->inq_fairing()));
    // The answer tells whether anything changed: a second copy from the same key finds nothing to
    // adopt.
    EXPECT_FALSE(keys[1]->copy_interp_data_from(keys[0]));
    // A source without a curve takes the curve away.
    keys[2]->set_mode(interp_hold);
    keys[1]->set_mode(interp_hold);
    // Both keys are on hold by now, so the true answer comes from settings other than the mode.
    EXPECT_TRUE(keys[1]->copy_interp_data_from(keys[2]));
    EXPECT_EQ(keys[1]->inq_fairing(), nullptr);
}

TEST(KeyCells, DuplicateCopiesDataSettingsAndCurveButNotTheTrack) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 9});
    keys[0]->inq_data()->set_string("walk");
    keys[0]->set_mode(interp_inbetween);
    // Less than the natural 7 frames, so it remains an explicit target that the copy has to carry
    // over.
    keys[0]->set_target_interp_len(5);
    // The copy belongs to no track, so the test owns it and must delete it.
    std::unique_ptr<KeyCell> copy(static_cast<KeyCell*>(keys[0]->duplicate()));
    EXPECT_EQ(copy->inq_sub_column(), nullptr);
    EXPECT_EQ(copy->inq_number(), 1);
    EXPECT_EQ(copy->inq_label(), keys[0]->inq_label());
    EXPECT_EQ(*copy->inq_data()->inq_string(), "walk");
    EXPECT_NE(copy->inq_data(), keys[0]->inq_data());
    // Cell data points back to its cell, and the copied data must name the copy, not the original
    // key.
    EXPECT_EQ(copy->inq_data()->inq_cell(), copy.get());
    EXPECT_EQ(copy->inq_target_interp_len(), 5);
    EXPECT_EQ(copy->inq_mode_actual(), interp_inbetween);
    ASSERT_NE(copy->inq_fairing(), nullptr);
    EXPECT_NE(copy->inq_fairing(), keys[0]->inq_fairing());
    EXPECT_TRUE(copy->inq_fairing()->is_same_shape(keys[0]->inq_fairing()));
    EXPECT_EQ(copy->inq_fairing()->inq_number_between(),
              keys[0]->inq_fairing()->inq_number_between());
}

TEST(CellFind, MatchModesFollowTheExactAndCaseFlags) {
    const int exact = XSheetFinderFlags::FlagExactMatch;
    const int with_case = XSheetFinderFlags::FlagCaseSensitive;
    struct Case {
        const char* text;
        const char* search;
        int flags;
        bool match;
    };
    const Case cases[] = {
        {"Walk Cycle", "walk", 0, true},
        {"Walk Cycle", "walk", with_case, false},
        {"Walk Cycle", "Walk", with_case, true},
        {"Walk Cycle", "walk", exact, false},
        {"Walk Cycle", "walk cycle", exact, true},
        {"Walk Cycle", "walk cycle", exact | with_case, false},
        {"Walk Cycle", "Walk Cycle", exact | with_case, true},
        {"Walk Cycle", "", 0, true},
    };
    for (const Case& c : cases) {
        BaseCell cell(7, 0);
        cell.set_data(cell.create_data());
        cell.inq_data()->set_string(c.text);
        // A match answers the cell's own number, here 7, and a miss answers 0. Without the exact
        // flag a part of the text is enough, so "walk" finds "Walk Cycle".
        EXPECT_EQ(cell.find(c.search, 1, c.flags), c.match ? 7 : 0)
            << c.text << " / " << c.search << " / " << c.flags;
    }
    BaseCell header(0, 0);
    header.set_data(header.create_data());
    header.inq_data()->set_string("Col");
    // A header cell is numbered 0, which would read as a miss, so a match in it answers -1.
    EXPECT_EQ(header.find("col", 0, 0), -1);
    BaseCell no_data(3, 0);
    // An empty search matches a text, as in the table above, but not a cell without data or with
    // data that has no string.
    EXPECT_EQ(no_data.find("", 0, 0), 0);
    BaseCell no_text(3, 0);
    no_text.set_data(no_text.create_data());
    EXPECT_EQ(no_text.find("", 0, 0), 0);

    // A forward search skips a key before its start frame.
    SheetFixture s;
    KeyCell* k = s.sub->make_key(4);
    k->inq_data()->set_string("x");
    EXPECT_EQ(k->find("x", 5, XSheetFinderFlags::FlagForwards), 0);
    EXPECT_EQ(k->find("x", 4, XSheetFinderFlags::FlagForwards), 4);
    // Without the forward flag the start frame does not limit the search, so the key at 4 is found
    // from 5.
    EXPECT_EQ(k->find("x", 5, 0), 4);
}

TEST(CellData, ChangesMarkTheCellAndAKeyChangeDropsInbetweensAroundIt) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 5, 9});
    keys[0]->set_mode(interp_inbetween);
    keys[1]->set_mode(interp_inbetween);
    // Inbetweens are made when a frame is asked for. Frames 3 and 7 are both offset 2, from the
    // keys at 1 and 5.
    s.sub->inq_cell(3);
    s.sub->inq_cell(7);
    ASSERT_NE(keys[0]->find_inbetween(2), nullptr);
    ASSERT_NE(keys[1]->find_inbetween(2), nullptr);
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    // The key at 5 ends one span and starts the next, so a change to its data makes the inbetweens
    // on both sides out of date.
    keys[1]->inq_data()->data_changed();
    EXPECT_EQ(keys[0]->find_inbetween(2), nullptr);
    EXPECT_EQ(keys[1]->find_inbetween(2), nullptr);
    EXPECT_TRUE(w.inq_frame_changed(5));
    // Frames 2 and 8 are the outer ends of the spans 2 to 4 and 6 to 8, so the notice reaches
    // across both.
    EXPECT_TRUE(w.inq_frame_changed(2));
    EXPECT_TRUE(w.inq_frame_changed(8));
    s.sub->remove_watcher(&w);

    CellData* d = keys[2]->inq_data();
    d->set_cell_ringed(true);
    EXPECT_TRUE(d->inq_cell_ringed());
    keys[2]->ring_unring();
    EXPECT_FALSE(d->inq_cell_ringed());

    BaseCell cell(3, 12);
    // The file name is built from the label 12, not from the cell number 3.
    EXPECT_EQ(cell.inq_data_file(), "Key_12.celldata");
    EXPECT_EQ(cell.inq_full_path_data_file(), "/Key_12.celldata");
    EXPECT_FALSE(cell.compress_cell());
}

}  // namespace
