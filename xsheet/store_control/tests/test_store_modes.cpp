/*
 * Checks what the store's mode number does to saving. In the cases here, bit 8 goes with tracking
 * changes and clearing the changed bit after a save, and bit 2 with saving parts that have not
 * changed.
 */
#include <gtest/gtest.h>

#include "xsheet/store_control/XSheetStoreController.h"

namespace {

TEST(StoreModes, NewStoreTracksChangesAndWritesOnlyChangedParts) {
    XSheetStoreController store;
    EXPECT_EQ(store.inq_mode_flags(), 8);
    EXPECT_TRUE(store.update_dirty_flags());
    EXPECT_FALSE(store.check_needs_saving_flags(0));
    EXPECT_TRUE(store.check_needs_saving_flags(1));
}

// The instance is shared by the whole process, so the mode check holds as long as nothing run
// earlier has set another mode.
TEST(StoreModes, ProcessWideStoreIsOneInstanceStartingInTrackMode) {
    XSheetStoreController* a = inq_xs_store_control();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, inq_xs_store_control());
    EXPECT_EQ(a->inq_mode_flags(), 8);
}

struct ModeCase {
    int mode;
    bool tracks;
    bool clean_part_needs_saving;  // check_needs_saving_flags(0)
    int cleared_changed;           // clear_flags_after_save(1)
    int cleared_other_bits;        // clear_flags_after_save(1 | 6)
};

TEST(StoreModes, QueriesFollowTheModeBits) {
    // The modes the scene uses: load 12, Save As 10, Save 8, scratch copy 2.
    const ModeCase cases[] = {
        {8, true, false, 0, 6}, {12, true, false, 0, 6}, {10, true, true, 0, 6},
        {2, false, true, 1, 7}, {0, false, false, 1, 7}, {4, false, false, 1, 7},
    };
    // One store serves all the cases, so a new mode must replace the old one: after 10, mode 2
    // must stop tracking.
    XSheetStoreController store;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        store.set_mode_flags(c.mode);
        EXPECT_EQ(store.inq_mode_flags(), c.mode);
        EXPECT_EQ(store.update_dirty_flags(), c.tracks);
        EXPECT_EQ(store.check_needs_saving_flags(0), c.clean_part_needs_saving);
        EXPECT_TRUE(store.check_needs_saving_flags(1));
        EXPECT_EQ(store.clear_flags_after_save(1), c.cleared_changed);
        // 7 is the changed bit plus 6: mode 8 leaves 6, mode 2 keeps 7.
        EXPECT_EQ(store.clear_flags_after_save(7), c.cleared_other_bits);
        // Flags without the changed bit pass through untouched.
        EXPECT_EQ(store.clear_flags_after_save(6), 6);
    }
}

}  // namespace
