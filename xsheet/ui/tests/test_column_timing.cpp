// Retiming a track's keys: whole tracks and selected runs, reversing,
// shuffling with a scripted random source, the question before the scene is
// lengthened, and the refusal of automatic timing.

#include <gtest/gtest.h>

#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A track that refuses every length past its limit, so lengthening fails.
class LimitedSubColumn : public SubColumn {
  public:
    explicit LimitedSubColumn(int limit) : m_limit(limit) {}
    // The limit is tested before the base class's own rule, and both must agree. One such track is
    // enough to keep the whole sheet from growing.
    bool can_set_length(int length) override {
        return length <= m_limit && SubColumn::can_set_length(length);
    }

  private:
    int m_limit;
};

std::vector<KeyCell*> make_keys(ShownSheet& s, std::initializer_list<int> frames) {
    std::vector<KeyCell*> keys;
    for (int f : frames) {
        keys.push_back(s.track(0)->make_key(f));
    }
    // The display is brought up to date with the new keys, since the callers go on to select and
    // retime them through their display cells.
    s.display->install_contents();
    s.display->recalc_column_positions_and_width();
    return keys;
}

// The frames are listed in the order of the key pointers, not sorted, so the result shows where
// each key went: 1, 5, 9 reversed reads 9, 5, 1.
std::vector<int> frames_of(const std::vector<KeyCell*>& keys) {
    std::vector<int> frames;
    for (KeyCell* k : keys) {
        frames.push_back(k->inq_number());
    }
    return frames;
}

// This adds to the selection and clears nothing, so keys selected earlier stay selected.
void select(const std::vector<KeyCell*>& keys) {
    for (KeyCell* k : keys) {
        k->inq_display_cell()->set_selected(true);
    }
}

// Restores krvrandom as the shuffle's source when a test ends.
struct RandomScript {
    explicit RandomScript(std::vector<unsigned int> values) : m_values(std::move(values)) {
        // The source captures this object's address, so the script must stay where it is while in
        // use. A second script replaces the first as the source.
        DisplaySubColumn::set_random_source([this] {
            // Once the script has run out each draw gives 0, and it is still counted.
            const unsigned int v = m_next < m_values.size() ? m_values[m_next] : 0U;
            ++m_next;
            return v;
        });
    }
    ~RandomScript() { DisplaySubColumn::set_random_source({}); }
    std::size_t draws() const { return m_next; }

    std::vector<unsigned int> m_values;
    // Counts the draws made, including those past the end of the script, so it can exceed the
    // number of values.
    std::size_t m_next = 0;
};

}  // namespace

TEST(ColumnTiming, EachRetimingMovesTheKeysAsOneStepAndUndoes) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<int> selected;  // indexes into keys; empty: the whole track
        int step;                   // 0: reverse
        std::vector<int> expected;
    };
    // Pushing, traced: keys 1, 3, 5 by 4 become 1, 5, 9. The last of them moved by 4, so the keys
    // behind it move by 4 too, 7 to 11 and 10 to 14. By 1 the run shrinks to 1, 2, 3, and the keys
    // at 7 and 10 stay, leaving a gap.
    const Case cases[] = {
        {"reverse the track", {1, 5, 9}, {}, 0, {9, 5, 1}},
        {"track on 2's", {1, 5, 9}, {}, 2, {1, 3, 5}},
        {"one key stays", {4}, {}, 3, {4}},
        {"selection by 4 pushes the rest", {1, 3, 5, 7, 10}, {0, 1, 2}, 4, {1, 5, 9, 11, 14}},
        {"selection by 1 leaves the rest", {1, 3, 5, 7, 10}, {0, 1, 2}, 1, {1, 2, 3, 7, 10}},
        {"reverse a selected run", {2, 4, 8, 12}, {1, 2, 3}, 0, {2, 12, 8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownSheet s(30, 1, 1);
        std::vector<KeyCell*> keys;
        for (int f : c.keys) {
            // Keys made directly in the model leave no undo step, which is why the history must be
            // empty after a single undo below.
            keys.push_back(s.track(0)->make_key(f));
        }
        s.display->install_contents();
        DisplaySubColumn* track = s.track_display(0);
        if (c.selected.empty()) {
            c.step == 0 ? track->time_col_reverse() : track->time_col_by_number(c.step);
        } else {
            std::vector<KeyCell*> chosen;
            for (int i : c.selected) {
                chosen.push_back(keys[i]);
            }
            select(chosen);
            c.step == 0 ? track->time_selection_reverse() : track->time_selecion_by_number(c.step);
        }
        EXPECT_EQ(frames_of(keys), c.expected);
        // The step is recorded even for the lone key at 4, which does not move.
        EXPECT_EQ(s.undo_label(), KRVString("Column Timing"));
        for (KeyCell* k : keys) {
            ASSERT_NE(k->inq_display_cell(), nullptr);
            // The display cell is asked for again after the retiming and must sit in the row of
            // the key's new frame.
            EXPECT_EQ(k->inq_display_cell()->inq_row(), k->inq_number());
        }
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(frames_of(keys), c.keys);
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
}

TEST(ColumnTiming, SelectionFormsNeedOneUnbrokenRun) {
    ShownSheet s(30, 1, 1);
    std::vector<KeyCell*> keys = make_keys(s, {1, 3, 5, 7});
    // The key at 3 lies between the two selected ones and is not selected, so the run is broken
    // and both calls leave the track alone.
    select({keys[0], keys[2]});  // a gap at 3
    s.track_display(0)->time_selecion_by_number(4);
    s.track_display(0)->time_selection_reverse();
    EXPECT_EQ(frames_of(keys), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_FALSE(s.mngr.can_undo(nullptr));

    // Nothing selected, or an empty track: nothing either.
    ShownSheet empty(30, 1, 1);
    empty.track_display(0)->time_selecion_by_number(2);
    empty.track_display(0)->time_col_by_number(2);
    empty.track_display(0)->time_col_reverse();
    empty.track_display(0)->randomize_drawings(true);
    EXPECT_FALSE(empty.mngr.can_undo(nullptr));
}

TEST(ColumnTiming, RetimingPastTheEndAsksBeforeLengthening) {
    struct Case {
        int answer;
        std::vector<int> expected;
        int length;
    };
    // By 8 the keys go to 1, 9 and 17, past the 12 frames of the scene, so the length must become
    // 17. Answer 1 continues and 0 cancels: the answer is not an index into the choices, where
    // Continue comes first.
    for (const Case& c : {Case{0, {1, 5, 9}, 12}, Case{1, {1, 9, 17}, 17}}) {
        ShownSheet s(12, 1, 1);
        std::vector<KeyCell*> keys = make_keys(s, {1, 5, 9});
        KRVScriptedUIServices ui;
        // The answer is queued beforehand because the question is asked inside the retiming call.
        ui.queue_alert_answer(c.answer);
        s.track_display(0)->time_col_by_number(8);
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        const auto& q = ui.inq_questions()[0];
        EXPECT_EQ(
            q.message,
            KRVString("In order to change column timing, the scene length must be increased"));
        EXPECT_EQ(q.title, KRVString("Change column timing"));
        ASSERT_GE(q.choices.size(), 2U);
        EXPECT_EQ(q.choices[0], KRVString("Continue"));
        EXPECT_EQ(q.choices[1], KRVString("Cancel"));
        EXPECT_EQ(frames_of(keys), c.expected);
        EXPECT_EQ(s.sheet->inq_scene_length(), c.length);
        if (c.answer == 0) {
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
            continue;
        }
        EXPECT_EQ(s.undo_label(), KRVString("Column Timing"));
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(frames_of(keys), (std::vector<int>{1, 5, 9}));
        // Lengthening is a step of its own, recorded before the retiming, so it takes two undos to
        // get back to 12 frames.
        EXPECT_EQ(s.undo_label(), KRVString("Change length"));
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.sheet->inq_scene_length(), 12);
    }
}

TEST(ColumnTiming, ContinueWhenTheSceneCannotGrowChangesNothing) {
    ShownSheet s(12, 1, 1);
    auto* limited = new LimitedSubColumn(12);
    limited->init_after_construction();
    // The refusing track sits beside the one being retimed and has no keys; its refusal alone
    // holds the scene at 12.
    s.column(0)->add_sub_column(limited, nullptr);
    std::vector<KeyCell*> keys = make_keys(s, {1, 5, 9});
    KRVScriptedUIServices ui;
    ui.queue_alert_answer(1);
    s.track_display(0)->time_col_by_number(8);
    // The question still comes first; the refusal shows after the answer to continue, and then no
    // key has moved.
    EXPECT_EQ(ui.inq_questions().size(), 1U);
    EXPECT_EQ(frames_of(keys), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(s.sheet->inq_scene_length(), 12);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(ColumnTiming, AutomaticTimingIsRefusedWithANotice) {
    ShownSheet s(30, 1, 1);
    std::vector<KeyCell*> keys = make_keys(s, {1, 5});
    // Both keys are selected so that the selection form has a valid run and its refusal cannot be
    // put down to an empty selection.
    select(keys);
    KRVScriptedUIServices ui;
    s.track_display(0)->time_col_auto();
    s.track_display(0)->time_selecion_auto();
    // One notice for each of the two calls.
    ASSERT_EQ(ui.inq_questions().size(), 2U);
    for (const auto& q : ui.inq_questions()) {
        EXPECT_EQ(q.message,
                  KRVString("It is not possible to auto time key cells in this type of column"));
    }
    EXPECT_EQ(frames_of(keys), (std::vector<int>{1, 5}));
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(ColumnTiming, TheShuffleSwapsWhatTheRandomSourceDraws) {
    // The first swap exchanges the first and last frames; every later draw
    // is 0, so the other swaps change nothing.
    ShownSheet s(30, 1, 1);
    std::vector<KeyCell*> keys = make_keys(s, {1, 5, 9});
    // Two draws name the two keys of a swap: 0 and 2 are the first and last of the three.
    RandomScript script({0, 2});
    s.track_display(0)->randomize_drawings(true);
    // Sixty draws: two for a swap and ten swaps for each of the three keys.
    EXPECT_EQ(script.draws(), 2U * 10U * 3U);
    EXPECT_EQ(frames_of(keys), (std::vector<int>{9, 5, 1}));
    EXPECT_EQ(s.undo_label(), KRVString("Column Timing"));

    // The selection form shuffles the selected keys only, and nothing when
    // a selected key lies in another track.
    ShownSheet two(30, 2, 1);
    std::vector<KeyCell*> mine = make_keys(two, {2, 4, 6});
    KeyCell* other = two.track(1)->make_key(3);
    two.display->install_contents();
    select({mine[0], mine[1]});
    // The draws index the selected keys, not the whole track: 0 and 1 swap the keys at 2 and 4,
    // and the key at 6 stays.
    RandomScript swap_both({0, 1});
    two.track_display(0)->randomize_drawings(false);
    EXPECT_EQ(frames_of(mine), (std::vector<int>{4, 2, 6}));
    ASSERT_TRUE(two.mngr.undo());
    other->inq_display_cell()->set_selected(true);
    RandomScript again({0, 1});
    two.track_display(0)->randomize_drawings(false);
    // The call gives up before the first draw, so a refused shuffle uses up nothing from the
    // random source.
    EXPECT_EQ(again.draws(), 0U);
    EXPECT_EQ(frames_of(mine), (std::vector<int>{2, 4, 6}));
}
