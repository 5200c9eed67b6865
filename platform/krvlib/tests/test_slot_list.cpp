// SlotList and SlotIterator: sets of frames held as ranges.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "platform/krvlib/SlotIterator.h"
#include "platform/krvlib/SlotList.h"

namespace {

// Flattens a list into its single frames, so that tests can compare both the frames and the order
// in which the iterator gives them.
std::vector<int> walk(const SlotList& list, bool ascending) {
    std::vector<int> out;
    for (SlotIterator it(list, ascending); it.ok(); it.advance()) {
        out.push_back(it.inq_slot());
    }
    return out;
}

using Ranges = std::vector<SlotList::Range>;

}  // namespace

TEST(SlotList, AddingAndClearingKeepsRangesMerged) {
    struct Case {
        const char* what;
        std::function<void(SlotList&)> edit;
        Ranges ranges;
        int count;
    };
    const std::vector<Case> cases = {
        {"one frame", [](SlotList& s) { s.add_slot(5); }, {{5, 5}}, 1},
        {"adjacent frames join",
         [](SlotList& s) { s.add_slot(5), s.add_slot(6), s.add_slot(4); },
         {{4, 6}},
         3},
        {"a gap stays", [](SlotList& s) { s.add_slot(1), s.add_slot(3); }, {{1, 1}, {3, 3}}, 2},
        {"a range bridges two",
         [](SlotList& s) { s.add_range(1, 3), s.add_range(10, 12), s.add_range(4, 9); },
         {{1, 12}},
         12},
        {"reversed range", [](SlotList& s) { s.add_range(9, 7); }, {{7, 9}}, 3},
        {"overlap swallows",
         [](SlotList& s) { s.add_range(5, 6), s.add_range(1, 2), s.add_range(0, 100); },
         {{0, 100}},
         101},
        {"clear splits",
         [](SlotList& s) { s.add_range(1, 10), s.clear_slot(5); },
         {{1, 4}, {6, 10}},
         9},
        {"clear across ranges",
         [](SlotList& s) { s.add_range(1, 3), s.add_range(6, 9), s.clear_range(2, 7); },
         {{1, 1}, {8, 9}},
         3},
        {"clear outside does nothing",
         [](SlotList& s) { s.add_range(1, 3), s.clear_range(4, 8); },
         {{1, 3}},
         3},
        {"clear everything", [](SlotList& s) { s.add_range(1, 3), s.clear_range(-5, 5); }, {}, 0},
        {"merge a set",
         [](SlotList& s) {
             // The other list joins into 3 to 6 and 20. Frame 3 touches the 2 that ends this
             // range, so the result is 1 to 6 and 20, which is 7 frames.
             s.add_range(1, 2);
             SlotList other(4, 6);
             other.add_slot(3);
             other.add_slot(20);
             s.merge(other);
         },
         {{1, 6}, {20, 20}},
         7},
        {"clear a set",
         [](SlotList& s) {
             // Removing 2 to 3 splits the range, and removing 10 trims its end: 1 and 4 to 9
             // remain, 1 + 6 = 7 frames.
             s.add_range(1, 10);
             SlotList other(2, 3);
             other.add_slot(10);
             s.clear_slots(other);
         },
         {{1, 1}, {4, 9}},
         7},
        {"the whole int range",
         [](SlotList& s) { s.add_range(INT_MIN, INT_MAX); },
         {{INT_MIN, INT_MAX}},
         INT_MAX},
        {"ends of the int range",
         [](SlotList& s) { s.add_slot(INT_MAX), s.add_slot(INT_MIN), s.add_slot(INT_MAX - 1); },
         {{INT_MIN, INT_MIN}, {INT_MAX - 1, INT_MAX}},
         3},
        {"clearing at the ends",
         [](SlotList& s) {
             s.add_range(INT_MIN, INT_MAX), s.clear_slot(INT_MIN), s.clear_slot(INT_MAX);
         },
         {{INT_MIN + 1, INT_MAX - 1}},
         INT_MAX},
    };
    for (const Case& c : cases) {
        SlotList s;
        c.edit(s);
        // The cases at the ends of the int range matter here: looking for a neighbour at INT_MAX +
        // 1 or INT_MIN - 1 would overflow.
        EXPECT_EQ(s.inq_ranges(), c.ranges) << c.what;
        // The whole int range has more frames than an int can count, so the count stops at
        // INT_MAX. It still does after both end frames are cleared.
        EXPECT_EQ(s.count(), c.count) << c.what;
    }
    SlotList self(1, 3);
    // The list is its own argument here, so changing its ranges must not disturb the ones still
    // being read.
    self.merge(self);
    EXPECT_EQ(self.count(), 3);
    self.clear_slots(self);
    EXPECT_TRUE(self.is_empty());
}

TEST(SlotList, AgreesWithAPlainSetUnderRandomEdits) {
    // The fixed seed gives the same edits on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    SlotList slots;
    std::set<int> plain;
    for (int round = 0; round < 3000; ++round) {
        // Starts lie between -50 and 149 and a range reaches at most 11 further, to 160. The
        // lookup loop below runs from -60 to 169 and so also tests frames that were never added.
        int a = static_cast<int>(rng() % 200) - 50;
        int b = a + static_cast<int>(rng() % 12);
        bool add = rng() % 3 != 0;
        if (add) {
            slots.add_range(a, b);
        } else {
            slots.clear_range(a, b);
        }
        for (int f = a; f <= b; ++f) {
            // The casts to void give both branches one type, since insert and erase return
            // different ones.
            add ? (void)plain.insert(f) : (void)plain.erase(f);
        }
    }
    EXPECT_EQ(walk(slots, true), std::vector<int>(plain.begin(), plain.end()));
    EXPECT_EQ(walk(slots, false), std::vector<int>(plain.rbegin(), plain.rend()));
    EXPECT_EQ(slots.count(), static_cast<int>(plain.size()));
    for (int f = -60; f < 170; ++f) {
        EXPECT_EQ(slots.contains_slot(f), plain.count(f) == 1) << f;
    }
    // Ranges never touch: each is separated from the next by a gap.
    const Ranges& r = slots.inq_ranges();
    for (std::size_t i = 1; i < r.size(); ++i) {
        // A difference of exactly one would mean touching ranges, such as 1 to 3 and 4 to 9, that
        // should have been joined.
        EXPECT_GT(r[i].first, r[i - 1].second + 1);
    }
}

TEST(SlotIterator, WalksBothWaysAndSurvivesItsList) {
    SlotList frames(3, 5);
    frames.add_slot(9);
    EXPECT_EQ(walk(frames, true), (std::vector<int>{3, 4, 5, 9}));
    EXPECT_EQ(walk(frames, false), (std::vector<int>{9, 5, 4, 3}));
    EXPECT_EQ(walk(SlotList(), true), std::vector<int>{});
    EXPECT_EQ(frames.inq_first(), 3);
    EXPECT_EQ(frames.inq_last(), 9);

    auto list = std::make_unique<SlotList>(INT_MAX - 1, INT_MAX);
    list->add_slot(INT_MIN);
    SlotIterator it(*list, true);
    // The list is destroyed before the first step, so an iterator that only pointed at it would
    // read freed memory.
    list.reset();  // the iterator walks what the list held
    std::vector<int> seen;
    // The last frame is INT_MAX, so the walk has to notice the end of the range before adding one,
    // or it would overflow.
    for (; it.ok(); it.advance()) {
        seen.push_back(it.inq_slot());
    }
    EXPECT_EQ(seen, (std::vector<int>{INT_MIN, INT_MAX - 1, INT_MAX}));
    it.advance();  // stepping past the end does nothing
    EXPECT_FALSE(it.ok());
    // Past the end the answer is 0, which is also a valid frame number; only ok() tells the two
    // apart.
    EXPECT_EQ(it.inq_slot(), 0);
    // Resetting returns to the first frame in walking order, even though the list itself is gone.
    it.reset();
    EXPECT_EQ(it.inq_slot(), INT_MIN);
}
