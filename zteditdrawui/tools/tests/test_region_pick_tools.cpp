// The region-pick tools on the 10 x 10 three-region drawing: what a click,
// a box and pointer motion pick, what a release writes, and the undo steps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtAreaInkOutsideTool.h"
#include "zteditdrawui/tools/ZtCopyInkTool.h"
#include "zteditdrawui/tools/ZtCopyPaintTool.h"
#include "zteditdrawui/tools/ZtFillPaintTool.h"
#include "zteditdrawui/tools/ZtInkTool.h"
#include "zteditdrawui/tools/tests/RegionPickFixtures.h"

namespace {

using Kit = ZtDrawToolkit;
using RegionPick = CanvasStoreTest;

// Every pixel's region and colour on a layer, to see that undo restores
// the layer exactly.
struct LayerState {
    std::vector<zt_region> ids;
    std::vector<TemplateColour> colours;
    bool operator==(const LayerState&) const = default;
};

// Walks the layer row by row, so entry y * width + x of either vector belongs to pixel (x, y) and
// two snapshots compare pixel for pixel; a 10 x 10 layer gives 100 entries in both. The drawing
// taken for reading has to be handed back with finished_with_draw before the function returns.
LayerState layer_state(DisplayDraw* dd, int layer) {
    LayerState s;
    const Drawing* d = dd->inq_draw4read();
    auto lyr = d->new_region_lyr_interface4read(layer);
    for (int y = 0; y < lyr->inq_height(); ++y) {
        for (int x = 0; x < lyr->inq_width(); ++x) {
            s.ids.push_back(lyr->region_at(IntVector2(x, y)));
            s.colours.push_back(lyr->colour_at(IntVector2(x, y)));
        }
    }
    dd->finished_with_draw(&d);
    return s;
}

// Carries out the redraws queued so far, so that a later inq_needs_redraw tells only of what
// happened after this call.
void flush_redraws() {
    GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
}

// Screen pixels per drawing pixel z, keeping pixel (5, 5) in place.
void set_pixel_zoom(ThreeRegions& s, double z) {
    // unit is the size of a drawing pixel on the canvas, so the canvas zoom wanted is z / unit:
    // with a pixel of 0.5 canvas units, z = 5 needs a zoom of 10. Only the y scale is read, which
    // fits both axes when pixels are square. The limits 1e9 and 1e-9 are wide enough not to clamp
    // the zooms used here.
    const double unit = s.dd->inq_zoom_d2c().inq_scale().y;
    s.canvas.zoom_abs(ScaleVector2(z / unit, z / unit), s.pixel_point(5, 5), 1e9, 1e-9);
}

// The protected members of the paint and ink rules, for the tables.
struct FillProbe : ZtFillPaintTool {
    // The probes are built straight on a toolkit and never activated, so a test can ask for the
    // rule alone, without pointer events.
    explicit FillProbe(Kit* k) : ZtFillPaintTool(k) {}
    using ZtFillPaintTool::inq_highlight_region;
    using ZtFillPaintTool::inq_may_recolour;
};
struct InkProbe : ZtInkTool {
    explicit InkProbe(Kit* k) : ZtInkTool(k) {}
    using ZtInkTool::inq_may_recolour;
};

// Line columns at x = 3 and 6 split the drawing into A (x 0-2), B (x 4-5) and C (x 7-9, red). The
// click lands on (1, 5), and the checks at (0, 0) and (2, 9) read other pixels of A, which shows
// that the paint goes to the region and not to the pixel.
TEST_F(RegionPick, FillPaintClickPaintsOneRegionAsOneUndoableStep) {
    ThreeRegions s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
    const LayerState before = layer_state(s.dd, 0);
    s.move(s.pixel_screen(1, 5));
    s.stroke({s.pixel_screen(1, 5)});
    EXPECT_EQ(colour_at(s.dd, 0, 0, 0), s.colours.blue);
    EXPECT_EQ(colour_at(s.dd, 0, 2, 9), s.colours.blue) << "the whole region";
    EXPECT_EQ(colour_at(s.dd, 0, 4, 5), sys_colour(0)) << "B untouched";
    EXPECT_EQ(colour_at(s.dd, 0, 8, 5), s.colours.red) << "C untouched";
    EXPECT_EQ(last_step(s.undo), "Paint");
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(layer_state(s.dd, 0), before) << "undo restores ids and colours exactly";
    // With "Setup" on top after a single undo, the click cannot have left a second step behind.
    EXPECT_EQ(last_step(s.undo), "Setup") << "the click was one step";
}

// The box covers A, B and C, so the table shows which of them the paint rule lets through. Blue
// replaces unpainted A and B but leaves red C, because a box does not put one colour over another;
// the unpainted colour may replace red, so it clears C as well.
TEST_F(RegionPick, FillPaintBoxFollowsThePaintRule) {
    const struct {
        const char* what;
        bool sys0_current;
        // Turns on the Paint Toggle, which stops a click on red C but not a box that clears it.
        bool paint_safety;
        TemplateColour a, b, c;
    } cases[] = {
        {"blue paints the unpainted", false, false, PickColours::get().blue,
         PickColours::get().blue, PickColours::get().red},
        {"unpainted clears the rest", true, false, sys_colour(0), sys_colour(0), sys_colour(0)},
        {"the Paint Toggle does not guard boxes", true, true, sys_colour(0), sys_colour(0),
         sys_colour(0)},
    };
    for (const auto& c : cases) {
        ThreeRegions s;
        if (c.sys0_current) {
            // The current colour is shared through a manager and not kept in the tool, so it has
            // to be in place before the stroke.
            set_current(sys_colour(0));
        }
        if (c.paint_safety) {
            s.toolkit.flip_paint_safety();
        }
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
        // From outside the drawing's bottom-left to beyond its top-right.
        s.stroke({s.pixel_screen(-1, -1), s.pixel_screen(4, 4), s.pixel_screen(11, 11)});
        EXPECT_EQ(colour_at(s.dd, 0, 1, 5), c.a) << c.what;
        EXPECT_EQ(colour_at(s.dd, 0, 4, 5), c.b) << c.what;
        EXPECT_EQ(colour_at(s.dd, 0, 8, 5), c.c) << c.what;
        EXPECT_EQ(last_step(s.undo), "Paint") << c.what;
    }
}

// In these cases the hover already finds nothing, and the click that follows must leave both the
// pixels and the undo list alone. "Setup" is the step on top before the click, so a stray "Paint"
// would show at once.
TEST_F(RegionPick, ClicksThatPickNothingRecordNothing) {
    const struct {
        const char* what;
        int x, y;  // drawing pixel clicked
        bool paint_safety;
        // Paints A in the current colour first, so that painting it again would change nothing.
        bool blue_a;
    } cases[] = {
        {"outside the drawing", -3, 5, false, false},
        {"a region of the current colour", 1, 5, false, true},
        {"a colour the Paint Toggle protects", 8, 5, true, false},
    };
    for (const auto& c : cases) {
        ThreeRegions s;
        if (c.blue_a) {
            paint_regions(s.dd, 0, {IntVector2(1, 5)}, s.colours.blue);
            // Closes the preparation as a step of its own; otherwise the repainting of A would
            // still be open when the tool is tried.
            s.undo.end_update("Setup");
        }
        if (c.paint_safety) {
            s.toolkit.flip_paint_safety();
        }
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
        auto* tool = s.tool<ZtFillPaintTool>();
        const LayerState before = layer_state(s.dd, 0);
        s.move(s.pixel_screen(c.x, c.y));
        EXPECT_FALSE(tool->inq_has_pick()) << c.what;
        s.stroke({s.pixel_screen(c.x, c.y)});
        EXPECT_EQ(layer_state(s.dd, 0), before) << c.what;
        EXPECT_EQ(last_step(s.undo), "Setup") << c.what;
    }
}

// Runs five tools in two situations, ten stages in all. The stage is a bare ToolStage with no
// "Setup" step, so can_undo has to be false after a hover, a click and a drag.
TEST_F(RegionPick, NothingIsPickedWithoutAnEditableProcessedDrawing) {
    const struct {
        const char* what;
        bool drawing, processed;
    } cases[] = {{"no drawing", false, true}, {"unprocessed", true, false}};
    for (const auto& c : cases) {
        for (int id :
             {Kit::fill_paint, Kit::ink, Kit::copy_paint, Kit::smart_fill, Kit::area_ink_outside}) {
            ToolStage<Kit> s;
            if (c.drawing) {
                s.show(10, 10, three_regions_lines);
                // Taken for writing because remove_processing changes the drawing, and handed back
                // at once so that the tool under test can get at it.
                Drawing* d = s.dd->inq_draw4readwrite();
                d->remove_processing();
                s.dd->finished_with_draw(&d);
            }
            ASSERT_TRUE(s.toolkit.activate_tool(id));
            // The cast also proves that the five ids lead to region-pick tools, which is what
            // makes inq_has_pick available here.
            auto* tool = dynamic_cast<ZtRegionPickTool*>(s.toolkit.inq_current_tool());
            ASSERT_NE(tool, nullptr);
            // The drag from a to b spans 100 by 50 screen pixels, a box with real area, so an
            // empty result is not owed to a short drag or a flat box.
            const Vector2 a(150, 150), b(250, 200);
            const KRVMouseEvent e = s.event(KRVMouseEvent::MouseMoved, a, 0, -1);
            s.canvas.mouse_moved(&e);
            s.stroke({a});
            s.stroke({a, b});
            EXPECT_FALSE(tool->inq_has_pick()) << c.what << " " << id;
            EXPECT_FALSE(s.undo.can_undo(nullptr)) << c.what << " " << id;
        }
    }
}

// The first half calls update_pick directly and reads its result; the second half goes through
// update and looks at what is queued and drawn.
TEST_F(RegionPick, PointerMotionReplacesThePickOnlyBetweenRegions) {
    ThreeRegions s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
    auto* tool = s.tool<ZtFillPaintTool>();
    s.move(s.pixel_screen(1, 5));
    ASSERT_TRUE(tool->inq_has_pick());
    const BoundingBox a_outline = tool->inq_highlight_area();
    EXPECT_FALSE(a_outline.is_empty());
    flush_redraws();

    // The steps build on one another, since the result depends on the region picked before: 0
    // means that the pick stands, 2 that another region has replaced it. From A at (1, 5), pixel
    // (2, 2) is still A and gives 0, (4, 5) is B and gives 2, (5, 8) is still B and gives 0, and
    // (8, 5) is C and gives 2. Reordering the rows changes the expected values.
    const struct {
        const char* what;
        int x, y;
        int result;
    } steps[] = {
        {"within A", 2, 2, 0},
        {"on to B", 4, 5, 2},
        {"within B", 5, 8, 0},
        {"on to C, which is red: still paintable", 8, 5, 2},
    };
    for (const auto& st : steps) {
        s.canvas.set_c_current_mouse_pos(s.pixel_point(st.x, st.y));
        std::unique_ptr<DrawRegionLColourMap> added;
        EXPECT_EQ(tool->update_pick(&added), st.result) << st.what;
        // No region is added to an existing pick here: the pick either stays or is replaced as a
        // whole, so added stays null.
        EXPECT_EQ(added, nullptr) << st.what;
    }

    // Through update: a move within a region draws and redraws nothing; a
    // move to another region redraws the old outline and outlines the new.
    s.canvas.set_c_current_mouse_pos(s.pixel_point(1, 5));
    // The loop ended on C, so this brings the pick back to A, and the flush settles the redraws it
    // caused. Without the flush, the check for no redraw after the move to (1, 2) would see
    // leftovers from this change.
    tool->update();
    flush_redraws();
    s.canvas.set_c_current_mouse_pos(s.pixel_point(1, 2));
    tool->update();
    EXPECT_FALSE(tool->inq_highlight_pending());
    EXPECT_FALSE(s.canvas.inq_needs_redraw());
    s.canvas.set_c_current_mouse_pos(s.pixel_point(4, 5));
    tool->update();
    EXPECT_TRUE(tool->inq_highlight_pending());
    EXPECT_TRUE(s.canvas.inq_needs_redraw());
    // Drawing uses up the pending outline: the first draw_self paints one image, and the second
    // paints none although the pick is unchanged.
    RecordingPainter painter;
    tool->draw_self(&painter);
    EXPECT_EQ(painter.count(RecordingPainter::Image), 1) << "the new outline is drawn";
    painter.clear();
    tool->draw_self(&painter);
    EXPECT_EQ(painter.count(RecordingPainter::Image), 0) << "each outline is drawn once";
}

// At 5 screen pixels per drawing pixel the distances are easy to follow: from x = 2 to x = 4 is 10
// pixels, short of the 12 needed, and from x = 2 to x = 5 is 15.
TEST_F(RegionPick, AfterTheViewMovesNothingIsPickedUntilThePointerHasMoved) {
    ThreeRegions s;
    set_pixel_zoom(s, 5.0);
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
    auto* tool = s.tool<ZtFillPaintTool>();
    // Two moves 13 pixels apart, more than the guard's 12, so a guard left by the zoom is gone
    // before the test sets its own.
    s.move(s.pixel_screen(2, 5) - Vector2(13, 0));
    s.move(s.pixel_screen(2, 5));
    ASSERT_FALSE(s.canvas.inq_pick_guard());
    ASSERT_TRUE(tool->inq_has_pick());
    // As if the view had just moved under the pointer.
    s.canvas.set_pick_guard();
    s.move(s.pixel_screen(4, 5));  // B, 10 screen pixels on
    EXPECT_FALSE(tool->inq_has_pick()) << "no pick within 12 pixels";
    // A press under the guard must not pick either; if it did, B would be painted and the top step
    // would be "Paint".
    s.stroke({s.pixel_screen(4, 5)});
    EXPECT_EQ(last_step(s.undo), "Setup");
    // This move is only 5 pixels long. It picks because the distance counts from the last pick at
    // (2, 5), not from the previous pointer position.
    s.move(s.pixel_screen(5, 5));  // 15 pixels from the last pick
    EXPECT_TRUE(tool->inq_has_pick());
    s.stroke({s.pixel_screen(5, 5)});
    EXPECT_EQ(colour_at(s.dd, 0, 4, 5), s.colours.blue);
}

// Ten pixels of path still act as a click, and a click paints what was highlighted when the button
// went down, even though the pointer is released over another region.
TEST_F(RegionPick, AShortDragPaintsTheRegionHighlightedAtThePress) {
    ThreeRegions s;
    set_pixel_zoom(s, 5.0);
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
    // Pixel (2, 5) of A to pixel (4, 5) of B: 10 screen pixels of path.
    s.move(s.pixel_screen(2, 5));
    s.down(s.pixel_screen(2, 5));
    s.drag(s.pixel_screen(3, 5));
    s.drag(s.pixel_screen(4, 5));
    // The idle pass updates the tool while the button is down.
    s.toolkit.update();
    s.up(s.pixel_screen(4, 5));
    EXPECT_EQ(colour_at(s.dd, 0, 1, 5), s.colours.blue);
    EXPECT_EQ(colour_at(s.dd, 0, 4, 5), sys_colour(0));
    EXPECT_EQ(last_step(s.undo), "Paint");
}

// The first table asks the static functions alone; the second loop checks that a live tool reaches
// the same numbers from the zoom of its canvas. At z = 1, 2, 3 and 10 the widths are 3, 2, 2 and
// 1, so the outline gets thinner in screen pixels as drawing pixels grow.
TEST_F(RegionPick, OutlineFractionAndWidthFollowTheZoom) {
    const struct {
        double z, fraction;
        int width;
    } cases[] = {{1.0, 1e-7, 3}, {1.5, 1e-7, 3}, {2.0, 1e-7, 2}, {2.75, 0.1, 2}, {3.0, 0.2, 2},
                 {3.5, 0.3, 2},  {4.25, 0.4, 2}, {8.5, 0.5, 2},  {10.0, 0.5, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ZtRegionPickTool::highlight_fraction(c.z), c.fraction) << c.z;
        EXPECT_EQ(ZtRegionPickTool::highlight_width(c.z), c.width) << c.z;
    }
    for (double z : {1.0, 2.0, 3.0, 10.0}) {
        ThreeRegions s;
        set_pixel_zoom(s, z);
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
        auto* tool = s.tool<ZtFillPaintTool>();
        s.move(s.pixel_screen(1, 5));
        // Fraction and width are read only once an outline is waiting to be drawn, hence the hover
        // before it.
        ASSERT_TRUE(tool->inq_highlight_pending()) << z;
        EXPECT_DOUBLE_EQ(tool->inq_highlight_fraction(), ZtRegionPickTool::highlight_fraction(z));
        EXPECT_EQ(tool->inq_highlight_width(), ZtRegionPickTool::highlight_width(z));
    }
}

// Having a pick and having an outline are separate states. A in system colour 1, touching the
// drawing's edges, is picked and can be painted, but nothing is queued to outline it.
TEST_F(RegionPick, TheClearSurroundIsPaintedButNotOutlined) {
    ThreeRegions s;
    // A reaches the left, bottom and top edges.
    paint_regions(s.dd, 0, {IntVector2(1, 5)}, sys_colour(1));
    s.undo.end_update("Setup");
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::fill_paint));
    auto* tool = s.tool<ZtFillPaintTool>();
    s.move(s.pixel_screen(1, 5));
    EXPECT_TRUE(tool->inq_has_pick());
    EXPECT_FALSE(tool->inq_highlight_pending());
    s.stroke({s.pixel_screen(1, 5)});
    EXPECT_EQ(colour_at(s.dd, 0, 1, 5), s.colours.blue);
}

// The paint rule allows a change only when one side is unpainted and the other is not. The ink
// rule allows any real change while the colour is unprotected; once protected, red may still go to
// system 2 or to an index 255, but not to blue.
TEST_F(RegionPick, PaintAndInkRulesForBoxes) {
    ThreeRegions s;
    FillProbe fill(&s.toolkit);
    InkProbe ink(&s.toolkit);
    const TemplateColour red = s.colours.red, blue = s.colours.blue;
    const TemplateColour index255(&s.colours.model, 255);
    const struct {
        const char* what;
        // old is the colour already on the region and now the one offered; paint and inked are the
        // answers expected from the two rules.
        TemplateColour old, now;
        bool ink_safety;
        bool paint, inked;
    } cases[] = {
        {"equal colours", red, red, false, false, false},
        {"unpainted to a colour", sys_colour(0), blue, false, true, true},
        {"a colour to unpainted", red, sys_colour(0), false, true, true},
        {"a colour to another", red, blue, false, false, true},
        {"protected, to another colour", red, blue, true, false, false},
        {"protected, to system 2", red, sys_colour(2), true, false, true},
        {"protected, to an index 255", red, index255, true, false, true},
        {"protected, equal", red, red, true, false, false},
    };
    for (const auto& c : cases) {
        // One stage serves the whole table and the toolkit offers a flip, not a setter, so the
        // toggle is flipped only when it differs from what the row needs.
        if (s.toolkit.inq_ink_safety_on() != c.ink_safety) {
            s.toolkit.flip_ink_safety();
        }
        // Comparing protection with the toggle works because the rows with the toggle on have red
        // as their old colour.
        ASSERT_EQ(s.toolkit.inq_ink_protected(c.old), c.ink_safety) << c.what;
        EXPECT_EQ(fill.inq_may_recolour(c.old, c.now), c.paint) << c.what;
        EXPECT_EQ(ink.inq_may_recolour(c.old, c.now), c.inked) << c.what;
    }
}

// 20 x 10: line columns x = 3 and 6, reg layer 0 (ink index 1) a short
// line along y = 1 at x 0-2, reg layer 1 (ink index 2) a line at x = 15,
// y 2-7; C red. Ink preferences of three layers on the canvas.
struct RegStage : ThreeRegions {
    // Lives in the derived part, so it is destroyed before the canvas in the base; the destructor
    // therefore detaches it first.
    InkPrefListView view{std::make_unique<InkPrefList>(0)};
    // The base has already put up its own drawing, which is swapped here for a wider one with two
    // reg layers. The checks are EXPECT and not ASSERT because a fatal gtest assertion returns
    // from the function, which a constructor does not allow.
    RegStage() : ThreeRegions(false) {
        AlignedPixmap image(make_grey_pixmap(20, 10, three_regions_lines), true,
                            test_alignment(120.0, Vector2(0, 0)), true);
        auto d = std::make_unique<Drawing>(&image, nullptr, &undo, nullptr);
        std::vector<RegSource> regs(2);
        const IntVector2 ends[2][2] = {{IntVector2(0, 1), IntVector2(2, 1)},
                                       {IntVector2(15, 2), IntVector2(15, 7)}};
        for (int i = 0; i < 2; ++i) {
            // Starts from an empty 20 x 10 mask and sets the pixels from one end to the other, so
            // i = 0 yields (0, 1) to (2, 1) and i = 1 yields (15, 2) to (15, 7).
            regs[static_cast<size_t>(i)].mask = DrawOneBitRLERunArray(20, 10, 0);
            IntPoint2PixList px;
            px.add(ends[i][0], ends[i][1]);
            regs[static_cast<size_t>(i)].mask.draw_line_into(px, true, nullptr);
        }
        EXPECT_TRUE(d->set_reg_sources(std::move(regs)));
        EXPECT_TRUE(d->process(ProcessParams()));
        // Taken off the canvas while dd still points to the old drawing; two lines further on dd
        // is replaced.
        canvas.remove_graphic(dd);
        // release gives up the unique_ptr's hold as the provider takes the drawing over; from here
        // on it is reached through its id.
        id = DrawingProvider::adopt(d.release());
        dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
        canvas.add_graphic(dd);
        // The new drawing is 20 pixels wide against 10 before, so the view is fitted again for the
        // screen positions the tests compute.
        canvas.zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        paint_regions(dd, 0, {IntVector2(8, 5)}, colours.red);
        undo.end_update("Setup");
        // Ink indices 0 to 2 stand for drawing layers 1 to 3, as layer 0 holds the paint.
        view.set_layers(3, nullptr);
        canvas.set_ink_pref_view(&view);
    }
    ~RegStage() { canvas.set_ink_pref_view(nullptr); }
};

// Ink index 0 writes layer 1 and index 2 writes layer 3. The index is set after the tool is
// activated, so the tool has to follow a later change. The other of the two layers is compared
// whole, to catch ink landing there.
TEST_F(RegionPick, InkWritesTheLayerOfTheCurrentInkIndex) {
    const struct {
        int ink_index;
        int x, y;  // a pixel of the layer's line
        int layer;
    } cases[] = {{0, 3, 5, 1}, {2, 15, 5, 3}};
    for (const auto& c : cases) {
        RegStage s;
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::ink));
        s.toolkit.set_curr_ink_index(c.ink_index);
        const TemplateColour before = colour_at(s.dd, c.layer, c.x, c.y);
        const LayerState others = layer_state(s.dd, c.layer == 1 ? 3 : 1);
        s.move(s.pixel_screen(c.x, c.y));
        s.stroke({s.pixel_screen(c.x, c.y)});
        // Guards the next check: had the line been blue already, the stroke would prove nothing.
        EXPECT_NE(before, s.colours.blue);
        EXPECT_EQ(colour_at(s.dd, c.layer, c.x, c.y), s.colours.blue) << c.ink_index;
        EXPECT_EQ(layer_state(s.dd, c.layer == 1 ? 3 : 1), others) << c.ink_index;
        EXPECT_EQ(last_step(s.undo), "Ink") << c.ink_index;
    }
}

// The press takes red from C in both runs, but only the 5 pixel path goes on to apply it. B starts
// green so that the two outcomes differ: still green after 4 pixels, red after 5.
TEST_F(RegionPick, CopyPaintAppliesOnlyAfterFivePixelsOfDrag) {
    for (int path : {4, 5}) {
        ThreeRegions s;
        paint_regions(s.dd, 0, {IntVector2(4, 5)}, s.colours.green);
        s.undo.end_update("Setup");
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::copy_paint));
        // From C's left edge leftward onto the line column between B and C,
        // whose nearest paint region (ties to the left) is B.
        const Vector2 press =
            s.canvas.canvas2screen(s.dd->draw2canvas(IntVector2(7, 5))) + Vector2(1, -10);
        s.stroke({press, press - Vector2(path, 0)});
        EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(), s.colours.red) << path;
        EXPECT_EQ(colour_at(s.dd, 0, 4, 5), path == 4 ? s.colours.green : s.colours.red) << path;
        EXPECT_EQ(last_step(s.undo), path == 4 ? "Setup" : "Paint") << path;
    }
}

TEST_F(RegionPick, CopyPaintOnUnpaintedTakesTheColourBehind) {
    ThreeRegions s;
    // The previous drawing, all green, shown behind as in place paint.
    const int behind = store_drawing(
        10, 10, 120.0, Vector2(0, 0), [](int, int) { return false; }, &s.undo);
    auto* bg = new DisplayDraw(behind, KRVRectangle(), nullptr, true);
    s.canvas.add_graphic_at_front(bg);
    paint_regions(bg, 0, {IntVector2(5, 5)}, s.colours.green);
    s.undo.end_update("Setup");
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::copy_paint));
    auto* tool = s.tool<ZtCopyPaintTool>();
    EXPECT_EQ(tool->colour_under(s.pixel_point(1, 5)), s.colours.green) << "unpainted A";
    EXPECT_EQ(tool->colour_under(s.pixel_point(8, 5)), s.colours.red) << "painted C";
    // The click must agree with colour_under: the colour seen through unpainted A becomes the
    // current one.
    s.stroke({s.pixel_screen(1, 5)});
    EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(), s.colours.green);
}

// Index 0 is set first so that the move to index 2 can be seen. The press at x = 14 finds the line
// at x = 15 on layer 3, takes its green and makes its ink index current, the layer being the index
// plus one.
TEST_F(RegionPick, CopyInkFindsTheNearestLineOnAnyInkLayer) {
    RegStage s;
    paint_regions(s.dd, 3, {IntVector2(15, 5)}, s.colours.green);
    s.undo.end_update("Setup");
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::copy_ink));
    s.toolkit.set_curr_ink_index(0);
    auto* tool = s.tool<ZtCopyInkTool>();
    // One pixel beside the reg line of ink index 2.
    s.stroke({s.pixel_screen(14, 5)});
    EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(), s.colours.green);
    EXPECT_EQ(s.toolkit.inq_curr_ink_index(), 2);
    EXPECT_EQ(tool->inq_pick_layer(), 3);
    EXPECT_EQ(last_step(s.undo), "Setup") << "a press only takes the colour";
    // Far from every line: the paint colour.
    s.toolkit.set_curr_ink_index(0);
    // From (10, 8) the column at x = 6 is 4 pixels away and the lower or upper end of the reg line
    // at (15, 7) about 5.1, too far for either to be taken, so the answer comes from C on the
    // paint layer.
    EXPECT_EQ(tool->colour_under(s.pixel_point(10, 8)), s.colours.red);
}

// The box spans x 5-7 and y 2-7. The column at x = 6 has pixels in it and keeps its colour along
// its whole length, while the column at x = 3 has none and turns blue.
TEST_F(RegionPick, AreaInkOutsideColoursTheLinesWithNoPixelInTheBox) {
    ThreeRegions s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::area_ink_outside));
    const TemplateColour line_colour = colour_at(s.dd, 1, 6, 5);
    s.stroke({s.pixel_screen(5, 2), s.pixel_screen(6, 5), s.pixel_screen(7, 7)});
    EXPECT_EQ(colour_at(s.dd, 1, 3, 5), s.colours.blue);
    EXPECT_EQ(colour_at(s.dd, 1, 6, 5), line_colour) << "the column crossing the box";
    EXPECT_EQ(last_step(s.undo), "Ink");
    // A click picks nothing.
    s.stroke({s.pixel_screen(1, 1)});
    EXPECT_EQ(last_step(s.undo), "Ink");
    // A second "Ink" step would look just like the first by name, so one undo down to "Setup" is
    // what proves that the click recorded nothing.
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(last_step(s.undo), "Setup");
}

// Works by pixel where the outside tool works by whole line: of the one column at x = 3, row 4
// inside the box turns blue and row 9 does not.
TEST_F(RegionPick, AreaInkInsideInksTheLinePixelsInTheBox) {
    ThreeRegions s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::area_ink_inside));
    s.stroke({s.pixel_screen(2, 2), s.pixel_screen(4, 7)});
    EXPECT_EQ(colour_at(s.dd, 1, 3, 4), s.colours.blue);
    EXPECT_NE(colour_at(s.dd, 1, 3, 9), s.colours.blue) << "outside the box";
    EXPECT_EQ(last_step(s.undo), "Ink Box");
    // Beside the drawing: nothing.
    s.stroke({Vector2(2, 2), Vector2(30, 30)});
    EXPECT_EQ(last_step(s.undo), "Ink Box");
    // As the stroke beside the drawing would leave the same name on top, a single undo has to
    // reach "Setup".
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(last_step(s.undo), "Setup");
}

}  // namespace
