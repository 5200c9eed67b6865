// IntArray and WritableUCharArray.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/WritableUCharArray.h"

TEST(IntArray, GrowsAndRefusesOutOfRangeIndexes) {
    IntArray frames(2);
    for (int f : {12, 3, 7}) {
        frames.add(f);
    }
    EXPECT_TRUE(frames.insert_at(0, 1));
    // Index 4 equals the count at this point, so the insertion appends.
    EXPECT_TRUE(frames.insert_at(4, 99));
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.end()), (std::vector<int>{1, 12, 3, 7, 99}));
    EXPECT_TRUE(frames.set(1, 13));
    EXPECT_TRUE(frames.remove_at(4));
    EXPECT_EQ(frames.find_index_of(7), 3);
    EXPECT_EQ(frames.find_index_of(99), -1);
    // Four elements remain after the removal, so 4 is the first index past the end. Reading there
    // gives 0, while changes answer false.
    for (int bad : {-1, 4, INT_MAX}) {
        EXPECT_EQ(frames[bad], 0) << bad;
        EXPECT_FALSE(frames.set(bad, 5)) << bad;
        EXPECT_FALSE(frames.remove_at(bad)) << bad;
    }
    // Inserting at 4 would still append; 5 would leave a gap.
    EXPECT_FALSE(frames.insert_at(5, 1));
    EXPECT_FALSE(frames.insert_at(-1, 1));
    EXPECT_EQ(frames.count(), 4);
    IntArray same;
    for (int f : {1, 13, 3, 7}) {
        same.add(f);
    }
    EXPECT_TRUE(frames == same);
}

TEST(WritableUCharArray, BuildsALittleEndianBlockOfCountedStrings) {
    // Two drawing paths as a clipboard block: a count, then zero-ended paths.
    WritableUCharArray block(512);
    block.add_int_le(2);
    block.add_c_string("/lv/a.lvl/1.drw");
    block.add_c_string("");
    block.add_int_le(-2);
    const unsigned char expected_head[] = {2, 0, 0, 0, '/', 'l', 'v', '/'};
    // The leading int takes 4 bytes, the 15-character path 16 with its terminator, the empty path
    // 1 and the last int 4, which makes 25.
    ASSERT_EQ(block.count(), 4 + 16 + 1 + 4);
    EXPECT_EQ(std::memcmp(block.data(), expected_head, sizeof expected_head), 0);
    EXPECT_EQ(block.inq(19), 0);  // the first path's terminator
    EXPECT_EQ(block.inq(20), 0);  // the empty path is its terminator alone
    // -2 is 0xFFFFFFFE, stored low byte first: FE at 21, then FF up to 24.
    EXPECT_EQ(block.inq(21), 0xFE);
    EXPECT_EQ(block.inq(24), 0xFF);
    EXPECT_EQ(block.inq(25), 0);  // out of range
    EXPECT_EQ(block.inq(-1), 0);
    // A null source adds nothing, whatever length is given.
    block.add_bytes(nullptr, 4);
    EXPECT_EQ(block.count(), 25);
    block.clear();
    EXPECT_TRUE(block.is_empty());
}
