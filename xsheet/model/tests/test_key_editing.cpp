/*
 * Drives key edits on one track and checks where the keys end up. Each test builds a SheetFixture
 * of a given scene length, places keys through its sub column, makes the edit and compares
 * key_frames() with the expected frames. Lengths are checked beside them, because moving a key
 * changes the room around it: next key minus this key minus one, or scene length minus frame for
 * the last key. Edits that must be refused are still carried out, to show that nothing moved;
 * state_of() takes a wider snapshot for that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/SlotList.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

using Frames = std::vector<int>;

SlotList slots_of(const Frames& frames) {
    SlotList s;
    for (int f : frames) {
        s.add_slot(f);
    }
    return s;
}

// Interpolation lengths of the keys in order.
Frames lengths_of(SubColumn* sub) {
    Frames lengths;
    for (BaseCell* c = sub->inq_key_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        // The downcast is unchecked and relies on the key list holding KeyCell objects.
        lengths.push_back(static_cast<KeyCell*>(c)->inq_interp_len());
    }
    return lengths;
}

TEST(KeyEditing, MakeKeyHandsOutLabelsAndRefusesTakenOrOutsideFrames) {
    SheetFixture s(20);
    KeyCell* a = s.sub->make_key(4);
    KeyCell* b = s.sub->make_key(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->inq_label(), 1u);
    EXPECT_EQ(b->inq_label(), 2u);
    EXPECT_EQ(s.sub->inq_next_key_label(), 3u);
    EXPECT_EQ(a->inq_sub_column(), s.sub);
    // One frame, 3, lies between the keys on 2 and 4. The key on 4 is last and runs to the scene
    // end: 20 - 4 = 16.
    EXPECT_EQ(b->inq_interp_len(), 1);
    EXPECT_EQ(a->inq_interp_len(), 16);
    // 4 is taken, 0 and -3 lie before frame 1, and 21 is past the 20-frame scene. A refused key
    // uses up no label, so the next one stays 3.
    for (int f : {4, 0, 21, -3}) {
        EXPECT_FALSE(s.sub->can_make_key(f)) << f;
        EXPECT_EQ(s.sub->make_key(f), nullptr) << f;
    }
    EXPECT_EQ(s.key_frames(), (Frames{2, 4}));
    EXPECT_EQ(s.sub->inq_next_key_label(), 3u);
    // Columns hold no keys of their own.
    EXPECT_EQ(s.column->make_key(5), nullptr);
}

TEST(KeyEditing, MakeKeyOnAnInbetweenSplitsTheCurveAndTakesThePreviousMode) {
    SheetFixture s(24);
    auto keys = s.keys_at({1, 9});
    keys[0]->set_mode(interp_inbetween);
    BaseCell* shown = s.sub->inq_cell(5);
    ASSERT_TRUE(shown->is_an_inbetween());
    KeyCell* k = s.sub->make_key(5);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(s.key_frames(), (Frames{1, 5, 9}));
    // Splitting 1..9 at 5 leaves 2, 3, 4 on one side and 6, 7, 8 on the other, and each half needs
    // a fairing for its own 3 frames.
    EXPECT_EQ(keys[0]->inq_interp_len(), 3);
    EXPECT_EQ(k->inq_interp_len(), 3);
    EXPECT_EQ(k->inq_mode_actual(), interp_inbetween);
    ASSERT_NE(k->inq_fairing(), nullptr);
    EXPECT_EQ(k->inq_fairing()->inq_number_between(), 3);
    EXPECT_EQ(keys[0]->inq_fairing()->inq_number_between(), 3);
    // The inbetween that stood there went with the old span.
    EXPECT_EQ(keys[0]->find_inbetween(4), nullptr);
}

TEST(KeyEditing, MakeKeyOnAHeldRingedFrameCopiesTheValueUnringed) {
    SheetFixture s(24);
    KeyCell* held = s.sub->make_key(3);
    held->inq_data()->set_string("pose A");
    held->inq_data()->set_cell_ringed(true);
    KeyCell* k = s.sub->make_key(6);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(*k->inq_data()->inq_string(), "pose A");
    EXPECT_FALSE(k->inq_data()->inq_cell_ringed());
    EXPECT_TRUE(held->inq_data()->inq_cell_ringed());
    EXPECT_NE(k->inq_data(), held->inq_data());
    EXPECT_EQ(held->inq_interp_len(), 2);
}

TEST(KeyEditing, NormalModeMovesKeepOrderAndRefuseCollisions) {
    struct Case {
        Frames keys;
        Frames selected;
        int delta;
        bool allowed;
        Frames after;
    };
    // The scene has 20 frames. In the sixth row the last key lands on 6 + 14 = 20 and is accepted;
    // in the fifth, 6 + 15 = 21 is one too far. A selection without keys counts as allowed
    // although nothing moves.
    const Case cases[] = {
        {{3, 5, 6}, {3}, 2, false, {3, 5, 6}},     // 5 holds an unselected key
        {{3, 5, 6}, {5, 6}, -1, true, {3, 4, 5}},  // 5 moves first
        {{3, 5, 6}, {5, 6}, 1, true, {3, 6, 7}},   // 6 moves first
        {{3, 5, 6}, {3}, -3, false, {3, 5, 6}},    // before frame 1
        {{3, 5, 6}, {6}, 15, false, {3, 5, 6}},    // beyond the scene end
        {{3, 5, 6}, {3, 5, 6}, 14, true, {17, 19, 20}},
        {{3, 5, 6}, {4}, 3, true, {3, 5, 6}},  // no key selected: nothing moves
    };
    for (const Case& c : cases) {
        SheetFixture s(20);
        for (int f : c.keys) {
            s.sub->make_key(f);
        }
        SlotList sel = slots_of(c.selected);
        EXPECT_EQ(s.sub->can_move_key_cells_by(sel, c.delta), c.allowed);
        // Called for refused rows too: the move must make the check itself and leave the keys
        // alone.
        s.sub->move_key_cells_by(sel, c.delta);
        EXPECT_EQ(s.key_frames(), c.after) << c.delta;
        // Lengths still follow the neighbours.
        Frames lengths = lengths_of(s.sub);
        for (std::size_t i = 0; i + 1 < c.after.size(); ++i) {
            EXPECT_EQ(lengths[i], c.after[i + 1] - c.after[i] - 1);
        }
        EXPECT_EQ(lengths.back(), 20 - c.after.back());
    }
}

TEST(KeyEditing, InsertModeMovesTheBlockAndPassedKeysChangeSides) {
    struct Case {
        Frames keys;
        Frames selected;
        int delta;
        Frames after;
    };
    // Keys passed by the block shift the other way by the block's width. In the first row 10 and
    // 12 go to 5 and 7; the block covers 3 frames, so 6 becomes 9. In the third, 2 and 4 go to 10
    // and 12, and 9 and 11 step back by 3 to 6 and 8.
    const Case cases[] = {
        {{6, 10, 12}, {10, 12}, -5, {5, 7, 9}},
        {{10, 12}, {10, 12}, -5, {5, 7}},
        {{2, 4, 9, 11}, {2, 4}, 8, {6, 8, 10, 12}},
        {{2, 5, 8}, {2, 8}, 1, {2, 5, 8}},  // 5 lies between: not contiguous
    };
    for (const Case& c : cases) {
        SheetFixture s(20);
        s.sheet->change_insert_edit_mode(true);
        ASSERT_TRUE(s.sub->inq_insert_edit_mode());
        std::vector<KeyCell*> keys;
        for (int f : c.keys) {
            keys.push_back(s.sub->make_key(f));
        }
        SlotList sel = slots_of(c.selected);
        s.sub->move_key_cells_by(sel, c.delta);
        EXPECT_EQ(s.key_frames(), c.after) << c.delta;
    }
    // Labels travel with their keys.
    SheetFixture s(20);
    s.sheet->change_insert_edit_mode(true);
    KeyCell* k6 = s.sub->make_key(6);
    KeyCell* k10 = s.sub->make_key(10);
    SlotList sel = slots_of({10});
    s.sub->move_key_cells_by(sel, -5);
    EXPECT_EQ(k10->inq_number(), 5);
    EXPECT_EQ(k6->inq_number(), 7);  // passed by a block one frame wide
    EXPECT_EQ(k10->inq_label(), 2u);
}

TEST(KeyEditing, ContiguityIsAboutUnselectedKeysBetweenTheSelection) {
    SheetFixture s(20);
    s.keys_at({2, 5, 8, 12});
    KRVLinkedList walked;
    SlotList a = slots_of({5, 8, 12});
    EXPECT_TRUE(s.sub->inq_if_keys_are_contiguous(a, &walked));
    EXPECT_EQ(walked.count(), 3);
    SlotList b = slots_of({2, 8});
    EXPECT_FALSE(s.sub->inq_if_keys_are_contiguous(b, nullptr));
    SlotList empty;
    EXPECT_FALSE(s.sub->inq_if_keys_are_contiguous(empty, nullptr));
}

TEST(KeyEditing, RetimingARunSetsFramesAndLengthsDirectly) {
    SheetFixture s(20);
    s.keys_at({2, 4, 7});
    // Two parallel lists: an entry of the first is the frame a key has now, the same entry of the
    // second the frame it gets, so 4 goes to 6.
    IntArray from;
    IntArray to;
    for (int f : {2, 4, 7}) {
        from.add(f);
    }
    for (int f : {3, 6, 10}) {
        to.add(f);
    }
    s.sub->move_key_cells(&from, &to);
    EXPECT_EQ(s.key_frames(), (Frames{3, 6, 10}));
    EXPECT_EQ(lengths_of(s.sub), (Frames{2, 3, 10}));
}

TEST(KeyEditing, RetimingThatWouldBreakTheOrderChangesNothing) {
    struct Case {
        Frames from;
        Frames to;
    };
    // Tried against keys on 1, 4, 7 and 9. The whole run has to be checked before the first key is
    // touched, as a half-applied move would show in the frames or lengths compared below.
    const Case cases[] = {
        {{4, 7}, {8, 9}},                // lands on the key after the run
        {{4, 7}, {6, 5}},                // new frames out of order
        {{4, 7}, {1, 5}},                // lands on the key before the run
        {{4, 7, 12, 15}, {5, 6, 7, 8}},  // longer than the keys left
        {{5}, {6}},                      // no key at the first frame
        {{4, 7}, {6}},                   // lists of different length
    };
    for (const Case& c : cases) {
        SheetFixture s(20);
        s.keys_at({1, 4, 7, 9});
        Frames before = lengths_of(s.sub);
        IntArray from;
        IntArray to;
        for (int f : c.from) {
            from.add(f);
        }
        for (int f : c.to) {
            to.add(f);
        }
        s.sub->move_key_cells(&from, &to);
        EXPECT_EQ(s.key_frames(), (Frames{1, 4, 7, 9}));
        EXPECT_EQ(lengths_of(s.sub), before);
    }
}

TEST(KeyEditing, MoveKeyToPushesARunOfKeysAside) {
    SheetFixture s(20);
    auto keys = s.keys_at({2, 5, 6, 7, 12});
    // Moving later: the key on the target steps back into the freed room.
    s.sub->move_key_to(keys[0], 5);
    EXPECT_EQ(s.key_frames(), (Frames{4, 5, 6, 7, 12}));
    // Which key sits where matters as well: the moved key takes 5, the one pushed off 5 goes down
    // to 4, and 6 and 7 stay.
    EXPECT_EQ(keys[0]->inq_number(), 5);
    EXPECT_EQ(keys[1]->inq_number(), 4);
    EXPECT_EQ(lengths_of(s.sub), (Frames{0, 0, 0, 4, 8}));

    // Moving earlier onto a run: the whole run 4..7 steps on, farthest first.
    s.sub->move_key_to(keys[4], 4);
    EXPECT_EQ(s.key_frames(), (Frames{4, 5, 6, 7, 8}));
    EXPECT_EQ(keys[4]->inq_number(), 4);
}

TEST(KeyEditing, InsertAndRemoveKeys) {
    SheetFixture s(20);
    auto keys = s.keys_at({3, 9});
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);

    // The key is handed back, not destroyed, so it can be placed again below. Removing it a second
    // time, when it is no longer in the track, gives null.
    KeyCell* removed = s.sub->remove_key(keys[1]);
    ASSERT_EQ(removed, keys[1]);
    EXPECT_EQ(keys[0]->inq_interp_len(), 17);
    EXPECT_TRUE(w.inq_frame_changed(9));
    EXPECT_EQ(s.sub->remove_key(removed), nullptr);

    // Placed again elsewhere; a taken frame or another kind is refused.
    EXPECT_TRUE(s.sub->insert_key(removed, 6));
    EXPECT_EQ(keys[0]->inq_interp_len(), 2);
    auto plain = std::make_unique<KeyCell>(nullptr, -1, 0);
    EXPECT_FALSE(s.sub->insert_key(plain.get(), 6));
    auto note = std::make_unique<NotesKeyCell>(nullptr, -1, 0);
    // Frame 12 is free, so it is the kind of key that is refused here. On the next line the reason
    // is that the key is already in the track.
    EXPECT_FALSE(s.sub->insert_key(note.get(), 12));
    EXPECT_FALSE(s.sub->insert_key(removed, 12));
    EXPECT_EQ(s.key_frames(), (Frames{3, 6}));

    // Pasting a run: keys keep their spacing; taken frames are skipped.
    KeyCell* p1 = s.sub->create_new_key_with_label(0);
    KeyCell* p2 = s.sub->create_new_key_with_label(0);
    KeyCell* p3 = s.sub->create_new_key_with_label(0);
    // The first key of the run lands on the target frame 4, a shift of 3, so 1, 3 and 5 become 4,
    // 6 and 8. Frame 6 is taken by the key put back above, so p2 is left out, and the call still
    // returns true.
    p1->set_number(1);
    p2->set_number(3);
    p3->set_number(5);
    KeyCell* run[] = {p1, p2, p3};
    EXPECT_TRUE(s.sub->insert_keys(4, run, 3));
    EXPECT_EQ(s.key_frames(), (Frames{3, 4, 6, 8}));
    EXPECT_EQ(p1->inq_number(), 4);
    EXPECT_EQ(p3->inq_number(), 8);
    EXPECT_NE(p1->inq_label(), 0u);
    // The track pointer is set even on a key that was left out, so it does not tell whether a key
    // is in the list.
    EXPECT_EQ(p2->inq_sub_column(), s.sub);
    EXPECT_EQ(p2->inq_prev(), nullptr);  // skipped: still the caller's
    delete p2;
    s.sub->remove_watcher(&w);
}

TEST(KeyEditing, CuttingToALengthDeletesLaterKeysAndResetsTheLastHold) {
    SheetFixture s(20);
    auto keys = s.keys_at({5, 12, 15});
    // The query allows a cut down to the last key, 15, and no further. set_length below goes past
    // keys all the same, so a caller who wants to keep them must ask first.
    EXPECT_FALSE(s.sub->can_set_length(14));
    EXPECT_TRUE(s.sub->can_set_length(15));
    EXPECT_FALSE(s.column->can_set_length(14));
    s.sheet->set_length(10);
    EXPECT_EQ(s.sheet->inq_scene_length(), 10);
    EXPECT_EQ(s.key_frames(), (Frames{5}));
    // The cut destroyed the keys on 12 and 15, so keys[1] and keys[2] must not be used from here.
    // The hold is now 10 - 5 = 5.
    EXPECT_EQ(keys[0]->inq_interp_len(), 5);
    EXPECT_FALSE(s.sheet->can_set_length(0));
}

TEST(KeyEditing, SpaceForPastedKeys) {
    SheetFixture s(100);
    EXPECT_EQ(s.sub->inq_space_at(1), 100);
    EXPECT_EQ(s.sub->inq_space_at(40), 61);
    s.keys_at({10, 90});
    // Space runs up to the next key, 10 - 4 = 6 and 90 - 11 = 79, and is 0 on a key. After the
    // last key the scene end counts: 100 - 95 + 1 = 6.
    EXPECT_EQ(s.sub->inq_space_at(4), 6);
    EXPECT_EQ(s.sub->inq_space_at(10), 0);
    EXPECT_EQ(s.sub->inq_space_at(11), 79);
    EXPECT_EQ(s.sub->inq_space_at(95), 6);
    // Making room pushes later keys on: 90 + 10 = 100 still fits, 90 + 11 = 101 does not. From 95
    // on there is no key to push, so 50 does no harm, but a run of 7 would end on 101.
    EXPECT_TRUE(s.sub->can_make_space_at(11, 3, 10));
    EXPECT_FALSE(s.sub->can_make_space_at(11, 3, 11));
    EXPECT_TRUE(s.sub->can_make_space_at(95, 6, 50));
    EXPECT_FALSE(s.sub->can_make_space_at(95, 7, 0));
}

// Everything an edit could change, to compare before and after.
struct TrackState {
    Frames frames;
    Frames lengths;
    Frames labels;
    Frames modes;
    int needs_saving;
    unsigned long next_label;
    bool operator==(const TrackState&) const = default;
};

TrackState state_of(SubColumn* sub) {
    // The braces follow the member order of TrackState, so the two must be changed together. The
    // three empty lists are filled in the loop.
    TrackState st{
        {}, lengths_of(sub), {}, {}, sub->inq_needs_saving_flags(), sub->inq_next_key_label()};
    for (BaseCell* c = sub->inq_key_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        auto* k = static_cast<KeyCell*>(c);
        st.frames.push_back(k->inq_number());
        st.labels.push_back(static_cast<int>(k->inq_label()));
        st.modes.push_back(k->inq_mode_actual());
    }
    return st;
}

TEST(KeyEditing, RefusedEditsLeaveTheTrackExactlyAsItWas) {
    SheetFixture s(20);
    auto keys = s.keys_at({3, 5, 6, 12});
    keys[0]->set_mode(interp_inbetween);
    s.sub->inq_cell(4);  // an inbetween in the cache
    // Clears the marks left by setting up the keys; otherwise the check at the end could not show
    // that the refused edits set none.
    s.sheet->set_just_saved();
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    const TrackState before = state_of(s.sub);
    // Frame 4 is inbetween number 1 of the key on 3. Its address is kept to show that the cached
    // cell was not dropped and rebuilt.
    BaseCell* cached = keys[0]->find_inbetween(1);
    ASSERT_NE(cached, nullptr);

    SlotList onto_key = slots_of({3});
    s.sub->move_key_cells_by(onto_key, 2);  // onto an unselected key
    SlotList off_end = slots_of({12});
    s.sub->move_key_cells_by(off_end, 9);
    s.sheet->change_insert_edit_mode(true);
    SlotList gappy = slots_of({3, 6});
    s.sub->move_key_cells_by(gappy, 1);  // not contiguous in insert mode
    s.sheet->change_insert_edit_mode(false);
    EXPECT_EQ(s.sub->make_key(5), nullptr);
    EXPECT_EQ(s.sub->make_key(21), nullptr);
    IntArray from;
    IntArray to;
    from.add(5);
    from.add(6);
    to.add(13);
    to.add(14);  // past the key at 12
    s.sub->move_key_cells(&from, &to);
    IntArray slots_from;
    IntArray slots_to;
    slots_from.add(5);
    slots_to.add(12);  // onto a key that stays
    s.sub->move_keys_to_slots(&slots_from, &slots_to);
    s.sheet->set_length(0);

    EXPECT_EQ(state_of(s.sub), before);
    EXPECT_EQ(s.sheet->inq_scene_length(), 20);
    EXPECT_EQ(keys[0]->find_inbetween(1), cached);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(w.inq_changed_frames().is_empty());
    EXPECT_FALSE(s.sheet->inq_needs_saving());
    s.sub->remove_watcher(&w);
}

}  // namespace
