// What the display tree does with model objects it cannot show or flags it
// does not know.

#include <gtest/gtest.h>

#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A track whose class the registry has never heard of.
class UnregisteredTrack : public SubColumn {
  public:
    const char* class_name() const override { return "TrackFromNowhere"; }
};

}  // namespace

TEST(DisplayBadInput, ATrackOfAnUnknownClassIsLeftOut) {
    ShownSheet s(20, 2, 1);
    auto* odd = new UnregisteredTrack();
    odd->init_after_construction();
    // The model takes the track all the same, so from here the column holds two tracks in the
    // model and one display.
    s.column(1)->add_sub_column(odd, nullptr);
    EXPECT_TRUE(s.column_display(1)->update_display_columns());
    EXPECT_EQ(odd->inq_display_graphic(), nullptr);
    EXPECT_EQ(s.column_display(1)->inq_sub_column_list().count(), 1);
    // Asking for the display directly is refused with null as well, and the layout after it must
    // cope with a model track that has no display.
    EXPECT_EQ(s.column_display(1)->add_sub_column(odd, nullptr), nullptr);
    s.display->recalc_column_positions_and_width();
    EXPECT_GT(s.display->inq_width(), 0.0);
}

TEST(DisplayBadInput, UnknownDisplayFlagBitsShowAsPlainTracks) {
    struct Case {
        int flags;
        bool hidden;
        bool collapsed;
    };
    // Bits 0x1 and 0x2 decide the outcome: 0x4, 0x8, 0x40 and 0xF0 change nothing. With both set,
    // as in 0x3, hidden wins and the track does not count as collapsed.
    const Case cases[] = {
        {0x0, false, false},      {0x4, false, false},       {0xF0, false, false},
        {0x1 | 0x8, true, false}, {0x2 | 0x40, false, true}, {0x3, true, false},
    };
    for (const Case& c : cases) {
        ShownSheet s(20, 2, 2);
        SubColumn* track = s.track(1, 0);
        DisplaySubColumn* display = s.track_display(1, 0);
        display->set_width(30.0);
        // The flags are cleared first so that just the bits of the case are in force.
        track->clear_display_flags(~0);
        track->set_display_flags(c.flags);
        EXPECT_EQ(display->inq_is_hidden(), c.hidden) << c.flags;
        EXPECT_EQ(display->inq_is_collapsed(), c.collapsed) << c.flags;
        EXPECT_EQ(display->inq_contents_visible(), !c.hidden && !c.collapsed) << c.flags;
        // The 30 units set above come back when the track is shown; hidden gives 0 and collapsed a
        // strip of 4.
        const double width = c.hidden ? 0.0 : (c.collapsed ? 4.0 : 30.0);
        EXPECT_DOUBLE_EQ(display->inq_width(), width) << c.flags;
    }
}
