// Gap Fix: the gaps along a drag, at most ten, become region lines in one
// step; a release that finds none writes its console line and shows the
// path instead.

#include <gtest/gtest.h>

#include <string>

#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "zteditdrawui/tools/ZtGapTool.h"
#include "zteditdrawui/tools/tests/RegInkStage.h"

namespace {

using Kit = ZtDrawToolkit;
using GapFix = CanvasStoreTest;

// Compared as a whole with the captured stream, so a second copy, a missing newline or any other
// output during the drag fails the test as well.
const char* const no_gap_text = " Drawing removed from ZtGapTool -- need_zttool_draw_self\n";

// 80 x 30: the line y = 15 from x = 2 to 77 with two-pixel gaps starting
// at the listed x.
std::function<bool(int, int)> gapped_line(std::vector<int> gaps) {
    // The list is captured by value because the returned function outlives the parameter.
    return [gaps](int x, int y) {
        if (y != 15 || x < 2 || x > 77) {
            return false;
        }
        // Each start g opens pixels g and g + 1. The full line has 76 pixels, so {20, 50} leaves
        // 72 and the twelve-gap list leaves 52.
        for (int g : gaps) {
            if (x == g || x == g + 1) {
                return false;
            }
        }
        return true;
    };
}

// A stage whose drawing is set up in the constructor. With choose false no tool is activated and
// tool stays null, so the test must activate one itself and not go through tool.
struct GapToolStage : ToolStage<Kit> {
    ZtGapTool* tool = nullptr;
    explicit GapToolStage(const std::vector<int>& gaps, bool choose = true, bool blank = false) {
        show_drawing(this, make_reg_drawing(
                               80, 30, blank ? [](int, int) { return false; } : gapped_line(gaps),
                               {}, &undo));
        if (choose) {
            EXPECT_TRUE(toolkit.activate_tool(Kit::gap_fix));
            tool = dynamic_cast<ZtGapTool*>(toolkit.inq_current_tool());
            // EXPECT rather than ASSERT, because the ASSERT macros return from the function and
            // cannot be used in a constructor.
            EXPECT_NE(tool, nullptr);
        }
    }
    // Counts the pixels of row 15 that carry a region in layer 1. The comparison adds 0 or 1 per
    // pixel, so closing one gap raises the result by 2.
    int line_pixels_on_row() {
        Lent d(dd);
        int n = 0;
        for (int x = 0; x < 80; ++x) {
            n += region_at(d.d, 1, x, 15) != ZT_NO_REGION;
        }
        return n;
    }
    // A drag along the row and what it wrote to the error stream.
    std::string drag_along(int y, int x1, int x2, int mods = 0) {
        // The capture has to start before the stroke and end after it. The stroke is a press, a
        // midpoint and a release; from 3 to 76 the midpoint is 39, and with x1 equal to x2 all
        // three points are the same pixel.
        testing::internal::CaptureStderr();
        stroke({pixel_screen(x1, y), pixel_screen((x1 + x2) / 2, y), pixel_screen(x2, y)}, mods);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(GapFix, DragClosesTheGapsAlongItUpToTen) {
    struct Case {
        const char* name;
        std::vector<int> gaps;
        int closed;
    };
    // The second case has more gaps than one drag closes: 10 of 12 are filled, so the row goes
    // from 52 to 72 pixels and two gaps stay open.
    const Case cases[] = {
        {"two gaps", {20, 50}, 2},
        {"twelve gaps", {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GapToolStage s(c.gaps);
        const int before = s.line_pixels_on_row();
        EXPECT_EQ(s.drag_along(15, 3, 76), "");
        EXPECT_EQ(s.line_pixels_on_row(), before + 2 * c.closed);
        EXPECT_EQ(s.undo.inq_undo_menu_text(), KRVString("Undo Gap Fix"));
        // A single undo must bring back every closed gap and leave nothing else to undo, which
        // shows that the fills were not recorded one by one.
        ASSERT_TRUE(s.undo.undo());
        EXPECT_FALSE(s.undo.can_undo(nullptr)) << "one step";
        EXPECT_EQ(s.line_pixels_on_row(), before);
    }
}

TEST_F(GapFix, NoGapDrawsNothingRecordsNothingAndShowsThePath) {
    struct Case {
        const char* name;
        int y;
        int x1;
        int x2;
        bool blank = false;  // a drawing without lines
    };
    // The four ways to find nothing: row 25 is away from the line, x = 30 lies on the line between
    // the gaps at 20 and 50, x = 95 is past the width of 80, and the blank drawing has no line at
    // all.
    const Case cases[] = {
        {"drag across blank paper", 25, 5, 60},
        {"click without motion", 15, 30, 30},
        {"drag off the drawing", 15, 40, 95},
        {"drawing without lines", 15, 3, 76, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GapToolStage s({20, 50}, true, c.blank);
        const int before = s.line_pixels_on_row();
        EXPECT_EQ(s.drag_along(c.y, c.x1, c.x2), no_gap_text) << "written once";
        EXPECT_EQ(s.line_pixels_on_row(), before);
        EXPECT_FALSE(s.undo.can_undo(nullptr));
        // The drag that ends at x = 95 is left out here; for it only the message, the pixels and
        // the undo state are checked.
        if (c.x2 < 80) {
            // A click counts as moved: the path of its one pixel is shown.
            EXPECT_FALSE(s.tool->inq_path().is_empty());
            EXPECT_TRUE(s.tool->wants_overlay());
        }
    }
}

TEST_F(GapFix, Flag4SwitchesToPreviewUnlessItMadeTheTool) {
    {
        SCOPED_TRACE("chosen tool, flag 4 held: preview");
        GapToolStage s({20, 50});
        // The flag is set on its own first, so the mode change shows before any press. The drag
        // then passes 4 again to keep the flag held during the stroke.
        s.modifiers(4);
        EXPECT_FALSE(s.tool->inq_gap_mode());
        const int before = s.line_pixels_on_row();
        // In preview the drag passes over both gaps, yet it ends like a drag that found none: the
        // same message and an unchanged row.
        EXPECT_EQ(s.drag_along(15, 3, 76, 4), no_gap_text);
        EXPECT_EQ(s.line_pixels_on_row(), before);
        s.modifiers(0);
        EXPECT_TRUE(s.tool->inq_gap_mode());
    }
    {
        SCOPED_TRACE("stand-in for Fill Paint: gap mode while flag 4 is held");
        GapToolStage s({20, 50}, false);
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
        s.modifiers(4);
        auto* fill = dynamic_cast<ZtTool*>(s.toolkit.inq_current_tool());
        // The gap tool is reached through the fill tool's modifier tool, which is why it is
        // fetched while flag 4 is still held.
        auto* gap = dynamic_cast<ZtGapTool*>(fill->inq_modifier_tool());
        ASSERT_NE(gap, nullptr);
        // Flag 4 is among the flags this tool was created with, so holding it does not turn the
        // tool to preview as it does for a chosen one.
        EXPECT_EQ(gap->inq_creation_flags() & 4, 4);
        EXPECT_TRUE(gap->inq_gap_mode());
        const int before = s.line_pixels_on_row();
        EXPECT_EQ(s.drag_along(15, 3, 76, 4), "");
        // Two gaps of two pixels each.
        EXPECT_EQ(s.line_pixels_on_row(), before + 4);
        s.modifiers(0);
    }
}

TEST_F(GapFix, PathIsGreenOutsideDisplayMode6) {
    // Mode 6 is left out on purpose, as the green is only expected outside it. A fresh stage for
    // each mode keeps one mode from affecting the next.
    for (int mode : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(mode);
        GapToolStage s({20, 50});
        s.canvas.set_display_mode(mode);
        EXPECT_EQ(s.tool->path_colour(), KRVColour(0, 1, 0));
    }
}

}  // namespace
