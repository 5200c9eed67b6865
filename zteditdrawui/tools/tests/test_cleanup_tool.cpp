// Cleanup: its own current colour while it lives, the dirt search on the
// line layer, and the reg-ink step on a reg layer.

#include <gtest/gtest.h>

#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtCleanupTool.h"
#include "zteditdrawui/tools/tests/RegInkStage.h"

namespace {

using Kit = ZtDrawToolkit;
using Cleanup = CanvasStoreTest;

// 60 x 30: a frame (x = 2, 57; y = 2, 27) split by x = 20 and x = 40 into
// A (x 3-19), B (21-39) and C (41-56), with a one-pixel speck at (10, 20)
// inside A.
bool dirty(int x, int y) {
    const bool in_x = x >= 2 && x <= 57;
    const bool in_y = y >= 2 && y <= 27;
    const bool frame =
        in_x && in_y && (x == 2 || x == 20 || x == 40 || x == 57 || y == 2 || y == 27);
    // The speck touches no other line, unlike the dividing lines, which run into the frame at both
    // ends. The click tests depend on this difference.
    return frame || (x == 10 && y == 20);
}
// a and b are paint pixels in A and B. left_line lies on the frame between A and the outside, and
// middle_line on the divider between A and B.
const IntVector2 a(14, 8), b(30, 20), speck(10, 20), left_line(2, 20), middle_line(20, 14);
// a1 in A, b1 in B.
const std::vector<Segment> regs = {{{11, 14}, {14, 14}}, {{28, 14}, {32, 14}}};
// Both lie on the reg segments above, a1 on x 11-14 and b1 on x 28-32, at y = 14.
const IntVector2 a1(12, 14), b1(30, 14);

struct Stage : ToolStage<Kit> {
    explicit Stage(const std::vector<Segment>& reg = {}) {
        show_drawing(this, make_reg_drawing(60, 30, dirty, reg, &undo));
    }
    // The current colour belongs to a system-wide manager, not to the stage, so it is set to a
    // known value for whatever runs next.
    ~Stage() { set_current_colour(sys(1)); }
    TemplateColour colour(int layer, const IntVector2& p) {
        Lent d(dd);
        return colour_at(d.d, layer, p.x, p.y);
    }
    void set(int layer, const IntVector2& p, const TemplateColour& c) {
        Lent d(dd);
        // A region that already has the colour is skipped, so that no "Setup" step is closed for a
        // change that did not happen.
        if (colour_at(d.d, layer, p.x, p.y) != c) {
            ASSERT_TRUE(set_colour_at(d.d, layer, p.x, p.y, c));
            undo.end_update("Setup");
        }
    }
    // Every line but the middle one and the speck takes c.
    void set_other_lines(const TemplateColour& c) {
        Lent d(dd);
        auto lines = d->new_region_lyr_interface4readwrite(1);
        const zt_region keep1 = lines->region_at(middle_line);
        const zt_region keep2 = lines->region_at(speck);
        DrawRegionLColourMap map(d->inq_templates_used());
        // The first and third numbers bound y and the second and fourth bound x, so this rectangle
        // spans the whole 60 x 30 drawing.
        const auto all = lines->regions_in_rect_c(IntRect(30, 0, 0, 60));
        for (zt_region r : *all) {
            if (r != keep1 && r != keep2) {
                map.create_specific_region(r, lines->region_bounds(r), c);
            }
        }
        // All regions go into one map and one fill, so the setup adds a single step.
        ASSERT_TRUE(lines->fill(map));
        undo.end_update("Setup");
    }
    TemplateColour ink() {
        Lent d(dd);
        return default_ink(d.d);
    }
    KRVString last_step() const { return undo.inq_undo_menu_text(); }
};

TEST_F(Cleanup, MakesClearCurrentAndGivesTheOldColourBack) {
    struct Case {
        const char* name;
        bool colour_map;
        bool user_chose;
        bool restored;
    };
    const Case cases[] = {
        {"restored", true, false, true},
        {"the user chose another colour", true, true, false},
        {"no colour map to tell the template is used", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        std::unique_ptr<LCol2VisAtt> map;
        if (c.colour_map) {
            // The drawing is lent only while the map is built and goes back at the end of this
            // block, before the tool is made.
            Lent d(s.dd);
            map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        }
        s.canvas.set_lcol2visatt(map.get());
        // Default Ink differs from system colour 1, so both the switch and the return are visible.
        const TemplateColour before = s.ink();
        set_current_colour(before);
        // Constructing the tool is enough to save the old colour and make the new one current; no
        // activation is involved.
        auto tool = std::make_unique<ZtCleanupTool>(&s.toolkit);
        EXPECT_EQ(current_colour_now(), sys(1));
        EXPECT_EQ(tool->inq_saved_colour(), before);
        if (c.user_chose) {
            set_current_colour(sys(4));
        }
        tool.reset();
        // Three outcomes: the saved colour returns, a colour chosen meanwhile is kept, or, without
        // a colour map, the tool's own colour simply stays.
        EXPECT_EQ(current_colour_now(), c.restored ? before : c.user_chose ? sys(4) : sys(1));
        // The map is declared after the stage and so is destroyed before it. The canvas must drop
        // its pointer first.
        s.canvas.set_lcol2visatt(nullptr);
    }
}

// A line is dirt when the regions on both sides are clear. The speck lies wholly within A and is
// found for every colour of A, while the divider needs A and B both in system colour 1.
TEST_F(Cleanup, DirtSearchFollowsClearRegionsOnly) {
    struct Case {
        const char* name;
        int a_colour;  // system colours; -1 Default Ink
        int b_colour;
        bool middle_found;
        bool speck_found;
    };
    const Case cases[] = {
        {"between two clear regions", 1, 1, true, true},
        {"between clear and painted", 1, -1, false, true},
        {"unpainted start: only the speck", 0, 0, false, true},
        {"painted start: only the speck", -1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.set(0, a, c.a_colour < 0 ? s.ink() : sys(c.a_colour));
        s.set(0, b, c.b_colour < 0 ? s.ink() : sys(c.b_colour));
        Lent d(s.dd);
        auto paint = d->new_region_lyr_interface4read(0);
        auto lines = d->new_region_lyr_interface4read(1);
        DrawRegionList start;
        // Only A is given as the start, so B's colour matters solely through the line they share.
        start.add_region_to_end(paint->region_at(a));
        const RegionSet found =
            ZtCleanupTool::dirt_search(start, *paint, *lines, IntRect(30, 0, 0, 60));
        EXPECT_EQ(found.includes(lines->region_at(middle_line)), c.middle_found);
        EXPECT_EQ(found.includes(lines->region_at(speck)), c.speck_found);
        EXPECT_FALSE(found.includes(lines->region_at(left_line))) << "borders the outside";
        // Bounded: nothing lying outside the rectangle.
        EXPECT_TRUE(
            ZtCleanupTool::dirt_search(start, *paint, *lines, IntRect(30, 0, 0, 9)).is_empty());
    }
}

// The click adds a condition to the search: a found piece that touches other lines is inked only
// if those lines have the current colour. The third and fourth cases differ in nothing else.
TEST_F(Cleanup, ClickInksTheDirtButNotPiecesTouchingOtherLines) {
    struct Case {
        const char* name;
        int a_colour;  // system colours; -1 Default Ink
        int b_colour;
        bool other_lines_current;  // every other line has the current colour
        bool middle_inked;
    };
    const Case cases[] = {
        {"unpainted region", 0, 0, false, false},
        {"painted region", -1, 0, false, false},
        {"line between clear regions touching lines of another colour", 1, 1, false, false},
        {"line between clear regions touching lines of the current colour", 1, 1, true, true},
        {"line between clear and painted", 1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.set(0, a, c.a_colour < 0 ? s.ink() : sys(c.a_colour));
        s.set(0, b, c.b_colour < 0 ? s.ink() : sys(c.b_colour));
        if (c.other_lines_current) {
            // Activating the tool will make system colour 1 current, so lines given that colour
            // now will match it at the click.
            s.set_other_lines(sys(1));
        }
        // Read after all setup steps, so seeing the same text after one undo shows that the click
        // added exactly one step.
        const KRVString before = s.last_step();
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::cleanup));
        // With a single point, stroke sends a press, a drag event on the same spot and a release,
        // which counts as a click.
        s.stroke({s.pixel_screen(a.x, a.y)});
        EXPECT_EQ(s.colour(1, speck), sys(1)) << "a speck inside the region";
        EXPECT_EQ(s.colour(1, middle_line), c.middle_inked ? sys(1) : s.ink());
        EXPECT_EQ(s.last_step(), KRVString("Undo Ink"));
        ASSERT_TRUE(s.undo.undo());
        EXPECT_EQ(s.last_step(), before) << "one step";
        EXPECT_EQ(s.colour(1, speck), s.ink());
    }
}

TEST_F(Cleanup, ClickOnALineInksThatLine) {
    Stage s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::cleanup));
    // The press lands on a line pixel, so the line under it is inked directly; the speck in the
    // neighbouring region A stays as it was.
    s.stroke({s.pixel_screen(middle_line.x, middle_line.y)});
    EXPECT_EQ(s.colour(1, middle_line), sys(1));
    EXPECT_EQ(s.colour(1, speck), s.ink());
    EXPECT_EQ(s.colour(1, left_line), s.ink());
    EXPECT_EQ(s.last_step(), KRVString("Undo Ink"));
}

TEST_F(Cleanup, DragOnARegLayerInksEachPaintColourGroupInOneStep) {
    Stage s(regs);
    InkPrefListView view(std::make_unique<InkPrefList>(0));
    view.set_layers(2, nullptr);
    // The canvas gets a plain pointer to a local object that is destroyed before the stage, hence
    // the detaching at the end of the test.
    s.canvas.set_ink_pref_view(&view);
    // Index 1 selects the reg layer, layer 2; the drag would otherwise not be tested on reg lines.
    s.toolkit.set_curr_ink_index(1);
    ASSERT_EQ(s.toolkit.inq_curr_ink_index(), 1);
    // This gives the two reg lines different paint colours beneath them, so one drag has two
    // groups to handle.
    s.set(0, a, s.ink());  // A painted, B unpainted
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::cleanup));
    // The box from (10, 10) to (36, 18) holds both reg segments, and the drag starts in A and ends
    // in B.
    s.stroke({s.pixel_screen(10, 10), s.pixel_screen(24, 14), s.pixel_screen(36, 18)});
    EXPECT_EQ(s.colour(2, a1), sys(1));
    EXPECT_EQ(s.colour(2, b1), sys(1));
    EXPECT_EQ(s.colour(1, speck), s.ink()) << "the line layer is left alone";
    EXPECT_EQ(s.last_step(), KRVString("Undo Reg Ink"));
    ASSERT_TRUE(s.undo.undo());
    // System colour 5 is what the reg lines had before the drag; both returning to it after a
    // single undo shows the groups shared one step.
    EXPECT_EQ(s.colour(2, a1), sys(5)) << "one step";
    EXPECT_EQ(s.colour(2, b1), sys(5));

    // Again, then once more with nothing left to change: one step only.
    s.stroke({s.pixel_screen(10, 10), s.pixel_screen(36, 18)});
    s.stroke({s.pixel_screen(10, 10), s.pixel_screen(36, 18)});
    // If the second drag had recorded a step, this undo would remove only that one and a1 would
    // still have colour 1.
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(s.colour(2, a1), sys(5)) << "the repeated drag recorded nothing";
    s.toolkit.set_curr_ink_index(0);
    s.canvas.set_ink_pref_view(nullptr);
}

}  // namespace
