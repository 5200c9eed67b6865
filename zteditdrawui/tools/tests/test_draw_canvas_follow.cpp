// The painting canvas follows the store's current drawing and view: what it
// shows and keeps locked, the view it fits and records, place paint, the
// colour behind the drawing, preference changes, the unpainted count, the
// view operations and the pending-edit hooks.

#include <gtest/gtest.h>

#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntRect.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/InkPrefList.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Writes current, previous and next in one call, with next set to -1. Because prev defaults to -1,
// set_current(b) also drops a previous drawing set earlier.
void set_current(int curr, int prev = -1) {
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, prev, -1);
}

// Every test leaves the store's records as it found them.
class DrawCanvasFollow : public CanvasStoreTest {
  protected:
    // The managers are reached through inq_sysmngr() and outlive a single test, so a view left
    // there by another test could decide what a new canvas fits first. Empty rectangles remove
    // that influence.
    void SetUp() override {
        CanvasStoreTest::SetUp();
        tools_qt_app();
        set_current(-1);
        CurrViewMngr::inq_sysmngr()->set_current(KRVRectangle());
        CurrViewMngr::inq_sysmngr()->set_union(KRVRectangle());
        CurrViewMngr::inq_sysmngr()->set_saved(KRVRectangle());
    }
    // The current drawing is cleared first, so no id is still recorded as current when the base
    // fixture tears down.
    void TearDown() override {
        set_current(-1);
        CanvasStoreTest::TearDown();
    }
};

// Steps one canvas through a list of current drawings and compares, after each update, the drawing
// shown and the change in each drawing's borrow count.
TEST_F(DrawCanvasFollow, ShowsAndLocksTheCurrentDrawingOnly) {
    const int a = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    const int b = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    CurrViewMngr::inq_sysmngr()->set_union(KRVRectangle(Vector2(0, 0), Vector2(10, 10)));
    // The counts are read before the canvas shows anything. The steps check differences from these
    // values, so borrows that exist for other reasons do not matter.
    const int base_a = DrawingProvider::inq_borrow_count(a);
    const int base_b = DrawingProvider::inq_borrow_count(b);

    // Each row builds on the state left by the one before. Going from a to b must release a and
    // borrow b, giving 0 and 1; an id without a drawing, 4242, must behave like -1; and the last
    // row shows that the canvas recovers from it.
    const struct {
        int curr;
        int shown;
        int locks_a;
        int locks_b;
    } steps[] = {{a, a, 1, 0}, {b, b, 0, 1}, {-1, -1, 0, 0}, {4242, -1, 0, 0}, {a, a, 1, 0}};
    for (const auto& s : steps) {
        set_current(s.curr);
        canvas.update();
        DisplayDraw* dd = canvas.inq_displaydraw();
        EXPECT_EQ(dd != nullptr ? dd->inq_id() : -1, s.shown) << "current " << s.curr;
        EXPECT_EQ(DrawingProvider::inq_borrow_count(a) - base_a, s.locks_a) << s.curr;
        EXPECT_EQ(DrawingProvider::inq_borrow_count(b) - base_b, s.locks_b) << s.curr;
        int drawings = 0;
        // Walks the whole list of graphics, because inq_displaydraw() gives a single drawing and
        // would not reveal an old one left behind it.
        for (DisplayGraphic* g = canvas.inq_first_graphic(); g != nullptr; g = g->inq_next()) {
            drawings += dynamic_cast<DisplayDraw*>(g) != nullptr ? 1 : 0;
        }
        EXPECT_LE(drawings, 1) << "one drawing at a time";
    }
    // The table ended with drawing a on show, so this checks once more that its borrow is given
    // back, this time together with the window title.
    set_current(-1);
    canvas.update();
    EXPECT_EQ(DrawingProvider::inq_borrow_count(a), base_a);
    EXPECT_EQ(canvas.inq_ui_title(), KRVString("[No drawing] - Painting Window"));
}

// Gives the same template a different index in the browser than in the drawings, then checks that
// the canvas still finds the palette's red, both in the drawing on top and in the one behind.
TEST_F(DrawCanvasFollow, DrawingsShowTheBrowsersPalettesWhateverTheirTemplateIndexes) {
    // The document counts the painters' template as 1; the drawings use it
    // at index 2, after another template.
    PalTemplate painters(nullptr, nullptr);
    painters.add_lcol_info_no_undo(PalLColInfo(1, "red", VisAttAbility(true, false)));
    PalTemplate other(nullptr, nullptr);
    PalArrangeMap arrangement(4, nullptr);
    PalPalette palette(&arrangement, &painters, nullptr, nullptr);
    // Template colour 1 is mapped to constant red, the one colour the checks below look for.
    palette.set_mapping_no_undo(1, VisualAttribute(VisualAttribute::constant, KRVColour(1, 0, 0)));
    PalTemplatesUsed doc_templates;
    doc_templates.add(&painters);
    LCol2VisAtt browser(&doc_templates, false);
    ASSERT_TRUE(browser.set_palette(&palette));

    const int prev = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    const int curr = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    zt_lcolour red = ZT_NO_LCOLOUR;
    for (int id : {prev, curr}) {
        // The borrow lasts for one turn of the loop. Both drawings add the two templates in the
        // same order, so the value of red left by the last turn is valid for either of them.
        DrawingBorrow d(id);
        d->inq_templates_used4readwrite()->add(&other);
        d->inq_templates_used4readwrite()->add(&painters);
        red = d->inq_templates_used()->to_lcolour(TemplateColour(&painters, 1));
    }
    // These two guards give the test its meaning. If the indexes agreed, or if the browser's own
    // map already answered red for the drawing's colour number, the later checks would pass
    // without any translation by the canvas.
    ASSERT_NE(doc_templates.to_lcolour(TemplateColour(&painters, 1)), red);
    ASSERT_NE(browser.inq_colour(red), KRVColour(1, 0, 0)) << "the indexes differ";

    ZtDrawCanvas canvas;
    canvas.resized(Vector2(200, 200));
    canvas.set_display_mode(ZtCanvasMode::track);
    // Both drawings are on show before the browser's map is set, so set_lcol2visatt has to reach
    // drawings that already exist, including the one behind.
    set_current(curr, prev);
    canvas.update();
    canvas.set_lcol2visatt(&browser);
    // Falls back to a default colour when the drawing has no map, so a missing map does not lead
    // to a null dereference.
    auto shown_colour = [&canvas](zt_lcolour lcol) {
        const LCol2VisAtt* map = canvas.inq_displaydraw()->inq_lcol2visatt();
        return map != nullptr ? map->inq_colour(lcol) : KRVColour();
    };
    // Needs a drawing as the background, because the result of the cast is used directly. Track
    // mode with a previous drawing set provides that here.
    auto behind_colour = [&canvas](zt_lcolour lcol) {
        const LCol2VisAtt* map =
            dynamic_cast<DisplayDraw*>(canvas.inq_background())->inq_lcol2visatt();
        return map != nullptr ? map->inq_colour(lcol) : KRVColour();
    };
    EXPECT_EQ(shown_colour(red), KRVColour(1, 0, 0));
    EXPECT_EQ(behind_colour(red), KRVColour(1, 0, 0));

    // A drawing shown later, and one that starts using another template,
    // are drawn with the browser's palettes too.
    PalTemplate late(nullptr, nullptr);
    const int next = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    // The drawing that was current moves behind, so the colour number in red still applies to the
    // background, while next is a drawing the canvas has not shown before.
    set_current(next, curr);
    canvas.update();
    zt_lcolour late_red = ZT_NO_LCOLOUR;
    {
        // The template is added after next is already on show, so the following update has to
        // notice the change. The borrow ends with this block, before that update.
        DrawingBorrow d(next);
        d->inq_templates_used4readwrite()->add(&late);
        // The shift binds before the or, so the template index lands above the low eight bits and
        // the colour number 1 goes into them. With painters added second, index 2 gives 2 * 256 +
        // 1 = 513.
        late_red = d->inq_templates_used4readwrite()->add(&painters) << 8 | 1;
    }
    canvas.update();
    EXPECT_EQ(shown_colour(late_red), KRVColour(1, 0, 0));
    EXPECT_EQ(behind_colour(red), KRVColour(1, 0, 0));

    // Taking the browser's map out leaves the drawings without it.
    canvas.set_lcol2visatt(nullptr);
    EXPECT_EQ(canvas.inq_displaydraw()->inq_lcol2visatt(), nullptr);
    EXPECT_EQ(dynamic_cast<DisplayDraw*>(canvas.inq_background())->inq_lcol2visatt(), nullptr);
    // The last mode set is where the next canvas starts, so paint mode is put back for the tests
    // that follow.
    canvas.set_display_mode(ZtCanvasMode::paint);
}

// Checks the two halves of one rule: the first drawing shown fits the view to the union, while a
// later one leaves the zoom alone.
TEST_F(DrawCanvasFollow, FirstDrawingFitsTheUnionViewLaterOnesKeepTheView) {
    const int a = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    const int b = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    const KRVRectangle all(Vector2(0, 0), Vector2(10, 10));
    // The union has to be in place before the first update, since that update does the fitting.
    CurrViewMngr::inq_sysmngr()->set_union(all);
    set_current(a);
    canvas.update();
    // 400 x 300 pixels over 10 x 10 units: the largest power of two that
    // fits is 16 pixels a unit, centred on the union.
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 16.0);
    EXPECT_NEAR(canvas.inq_area().inq_centre().x, 5.0, 1e-9);
    // The first fit also records the union as the saved view, and it leaves nothing on the zoom
    // stack to go back to.
    EXPECT_EQ(CurrViewMngr::inq_sysmngr()->inq_saved(), all);
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 0);

    // Moves the scale away from the fitted one, so that a second fit on changing to b would show
    // as a different number.
    canvas.zoom_abs_ui(2);
    const double zoomed = canvas.inq_zoom().x;
    set_current(b);
    canvas.update();
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, zoomed) << "moving to another drawing keeps the view";
}

// Tests both directions of the link with CurrViewMngr: a zoom on the canvas is written to it, and
// a view written to it by someone else is taken up at the next update.
TEST_F(DrawCanvasFollow, ViewFollowsTheCurrentViewAndRecordsItsOwn) {
    const int a = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    set_current(a);
    canvas.update();

    // Zooming here becomes the current view, so the next update keeps it.
    canvas.zoom_abs_ui(4);
    EXPECT_EQ(CurrViewMngr::inq_sysmngr()->inq_current(), canvas.inq_area());
    // The origin is compared before and after an update to show that the canvas does not refit a
    // view it recorded itself.
    const Vector2 origin = canvas.inq_zoom_xy();
    canvas.update();
    EXPECT_EQ(canvas.inq_zoom_xy(), origin);

    // A view chosen elsewhere is fitted at the next update.
    CurrViewMngr::inq_sysmngr()->set_current(KRVRectangle(Vector2(100, 100), Vector2(140, 130)));
    canvas.update();
    // The requested view is 40 x 30 units on 400 x 300 pixels, which is 10 pixels a unit both
    // ways. The largest power of two within that is 8, and the centre stays at (120, 115).
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 8.0);
    EXPECT_NEAR(canvas.inq_area().inq_centre().x, 120.0, 1e-9);
    EXPECT_NEAR(canvas.inq_area().inq_centre().y, 115.0, 1e-9);
    // At 8 pixels a unit the canvas shows 50 x 37.5 units, more than was asked for. The current
    // view is replaced by this real area, so the two agree again.
    EXPECT_EQ(CurrViewMngr::inq_sysmngr()->inq_current(), canvas.inq_area());
}

// Changes the mode, the previous drawing and the background image in turn, and checks after each
// change which graphic lies behind the current drawing.
TEST_F(DrawCanvasFollow, PlacePaintShowsThePreviousDrawingBehindUnlessAnImageIs) {
    const int prev = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    const int curr = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    // The mode is set explicitly because a new canvas starts in whatever mode was last set on
    // another one.
    canvas.set_display_mode(ZtCanvasMode::paint);
    set_current(curr, prev);
    canvas.update();
    EXPECT_EQ(canvas.inq_background(), nullptr) << "only place-paint mode shows it";
    EXPECT_FALSE(canvas.background_is_display_draw());

    canvas.set_display_mode(ZtCanvasMode::track);
    canvas.update();
    auto* behind = dynamic_cast<DisplayDraw*>(canvas.inq_background());
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->inq_id(), prev);
    // The graphic behind must carry the background flag as well as the right id, since the same
    // class also shows the current drawing.
    EXPECT_TRUE(behind->inq_is_background());
    EXPECT_TRUE(canvas.background_is_display_draw());

    // No previous drawing: nothing behind.
    set_current(curr, -1);
    canvas.update();
    EXPECT_EQ(canvas.inq_background(), nullptr);
    set_current(curr, prev);
    canvas.update();
    ASSERT_NE(dynamic_cast<DisplayDraw*>(canvas.inq_background()), nullptr);

    // A background image takes the place of the previous drawing.
    auto* image = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(4, 4, kPixTypeRGB8),
                                              KRVRectangle(Vector2(0, 0), Vector2(10, 10)));
    canvas.set_non_place_paint_background(image);
    canvas.update();
    EXPECT_EQ(canvas.inq_background(), image);
    EXPECT_FALSE(canvas.background_is_display_draw());
    // Removing the image is followed by an update, after which the previous drawing must be behind
    // again, although neither the current ids nor the mode changed.
    canvas.set_non_place_paint_background(nullptr);
    canvas.update();
    ASSERT_NE(dynamic_cast<DisplayDraw*>(canvas.inq_background()), nullptr);

    // Leaving place-paint mode takes the previous drawing away; the mode
    // left is where the next canvas starts.
    canvas.set_display_mode(ZtCanvasMode::check);
    EXPECT_EQ(canvas.inq_background(), nullptr);
    EXPECT_EQ(ZtDrawCanvas::inq_last_display_mode(), ZtCanvasMode::check);
    // The second canvas has no mode set on it, so check mode can only come from the shared last
    // mode. Paint mode is then put back for later tests.
    ZtDrawCanvas later;
    EXPECT_EQ(later.inq_display_mode(), ZtCanvasMode::check);
    later.set_display_mode(ZtCanvasMode::paint);
}

// For each thing an update watches, clears the pending redraw, makes a single change, updates, and
// looks at the effect.
TEST_F(DrawCanvasFollow, UpdateTakesTheColourThePreferencesAndTheUnpaintedCount) {
    ChangeMngr mngr(10);
    const int id = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring, &mngr);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(200, 200));
    // The view is declared after the canvas and is therefore destroyed before it. This is why the
    // test detaches it from the canvas at its end.
    InkPrefListView prefs(std::make_unique<InkPrefList>(0));
    canvas.set_ink_pref_view(&prefs);
    set_current(id);
    canvas.update();
    int unfilled = 0;
    {
        // The expected count comes from the drawing itself. The inner block ends the borrow before
        // the canvas is updated again.
        DrawingBorrow d(id);
        unfilled = d->inq_number_of_unfilled_regions();
    }
    // There must be at least one unpainted region, or painting one later could not lower the
    // count.
    ASSERT_GT(unfilled, 0);
    EXPECT_EQ(canvas.inq_ui_unfilled_areas(), unfilled);
    // Clearing first means that any redraw seen afterwards was asked for by this second update and
    // not by the first showing of the drawing.
    canvas.clear_pending_redraw();
    canvas.update();
    EXPECT_FALSE(canvas.inq_needs_redraw()) << "nothing changed";

    // A change of the reg-layer preferences redraws everything once.
    prefs.set_layers(3, nullptr);
    canvas.update();
    // The first update after the change asks for a full redraw; the second one, with no further
    // change, must ask for nothing.
    EXPECT_TRUE(canvas.inq_redraw_all_pending());
    canvas.clear_pending_redraw();
    canvas.update();
    EXPECT_FALSE(canvas.inq_needs_redraw());

    // The colour behind the drawing is taken at the next update.
    const KRVColour old = ZtDrawCanvas::inq_background_colour();
    ZtDrawCanvas::set_background_colour(KRVColour(0.25));
    canvas.clear_pending_redraw();
    canvas.update();
    EXPECT_EQ(canvas.inq_clear_colour(), KRVColour(0.25));
    ZtDrawCanvas::set_background_colour(old);

    // Painting a region lowers the count at the next update.
    ASSERT_TRUE(fill_ring_inside(id, mngr));
    canvas.update();
    EXPECT_EQ(canvas.inq_ui_unfilled_areas(), unfilled - 1);
    // With no drawing on show the count must drop to zero and not keep the last drawing's number.
    set_current(-1);
    canvas.update();
    EXPECT_EQ(canvas.inq_ui_unfilled_areas(), 0);
    canvas.set_ink_pref_view(nullptr);
}

// Runs the view commands one after another on a single canvas. Each part starts from the view the
// previous part left, so the order of the steps matters.
TEST_F(DrawCanvasFollow, ViewOperations) {
    const int id = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    EXPECT_FALSE(canvas.zoom_to_win()) << "no drawing shown";
    CurrViewMngr::inq_sysmngr()->set_union(KRVRectangle(Vector2(0, 0), Vector2(10, 10)));
    set_current(id);
    canvas.update();

    // Save zoom, move away, come back.
    canvas.zoom_abs_ui(2);
    // The area is read right after saving, and the zoom by 4 then moves the view away, so that
    // zoom_to_saved has something to undo.
    canvas.save_zoom();
    const KRVRectangle saved = canvas.inq_area();
    canvas.zoom_abs_ui(4);
    ASSERT_TRUE(canvas.zoom_to_saved());
    // Both rectangles are rounded to whole numbers first, so tiny floating-point differences in
    // the restored view do not fail the test.
    EXPECT_EQ(IntRect::roundoff(canvas.inq_area()), IntRect::roundoff(saved));

    // Unzoom goes back one step, only while the stack is enabled.
    canvas.zoom_abs_ui(2);
    // The zoom by 2 just made doubled the scale, so one step back must give half of this value.
    const double before = canvas.inq_zoom().x;
    // With the stack disabled, unzoom refuses and returns false. The call after re-enabling
    // succeeds, which shows that the recorded step survived in between.
    canvas.enable_zoom_stack(false);
    EXPECT_FALSE(canvas.unzoom());
    canvas.enable_zoom_stack(true);
    ASSERT_TRUE(canvas.unzoom());
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, before / 2);
    EXPECT_EQ(canvas.inq_ui_zoom_text(), ZtDrawCanvas::zoom_factor_text(canvas.inq_zoom_factor()));

    // Pans move the image by a tenth of the visible area: leftward (the
    // view rightward) for true, upward for false.
    const Vector2 o = canvas.inq_zoom_xy();
    const double w = canvas.inq_area().inq_width();
    const double h = canvas.inq_area().inq_height();
    canvas.pan_x(true);
    canvas.pan_y(false);
    EXPECT_NEAR(canvas.inq_zoom_xy().x, o.x + w / 10, 1e-9);
    EXPECT_NEAR(canvas.inq_zoom_xy().y, o.y - h / 10, 1e-9);

    // A resize moves the origin by the screen change at the same scale and
    // clears the zoom stack.
    const Vector2 o2 = canvas.inq_zoom_xy();
    // The screen change is in pixels and the origin in canvas units, so it is divided by the
    // scale. At 32 pixels a unit, 40 and -20 pixels become 1.25 and -0.625 units.
    const double s = canvas.inq_zoom().x;
    canvas.window_did_resize(40, -20, 0, 0);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, s);
    EXPECT_NEAR(canvas.inq_zoom_xy().x, o2.x + 40 / s, 1e-9);
    EXPECT_NEAR(canvas.inq_zoom_xy().y, o2.y - 20 / s, 1e-9);
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 0);
    // Fitting the drawing to the window must not leave a step on the stack that the resize has
    // just cleared.
    ASSERT_TRUE(canvas.zoom_to_win());
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 0);

    // Resizing the canvas keeps the view's top-left corner in place and the
    // scale.
    const double fitted = canvas.inq_zoom().x;
    // The later rows vary the height alone, then the width alone, then both in opposite
    // directions, so a corner tied to the wrong edge would show up.
    const struct {
        double w;
        double h;
    } sizes[] = {{400, 340}, {400, 200}, {520, 200}, {300, 360}};
    for (const auto& size : sizes) {
        // Read anew for each size, so every resize is judged against the view just before it. The
        // scale, in contrast, is compared with the one fitted before the loop.
        const KRVRectangle before = canvas.inq_area();
        canvas.resized(Vector2(size.w, size.h));
        EXPECT_NEAR(canvas.inq_area().inq_left(), before.inq_left(), 1e-9)
            << size.w << "x" << size.h;
        EXPECT_NEAR(canvas.inq_area().inq_top(), before.inq_top(), 1e-9) << size.w << "x" << size.h;
        EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, fitted);
    }
}

// Counts calls of the apply hook to find which actions commit a pending edit, then checks what
// became_active reports about editing.
TEST_F(DrawCanvasFollow, PendingEditsAreAppliedBeforeTheViewOrModeChanges) {
    const int id = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    int applied = 0;
    std::vector<bool> editable;
    // The first hook counts its calls and returns true each time, as the counter is at least 1
    // after the increment. The second records each editable state it is given; the other two stay
    // null.
    canvas.set_tool_hooks({[&applied]() { return ++applied > 0; },
                           [&editable](bool on) { editable.push_back(on); }, nullptr, nullptr});
    set_current(id);
    canvas.update();

    // The rows share one canvas and must stay in this order: "same mode" depends on the row before
    // it having switched to ink. A zoom factor of 1 leaves the scale alone, so it must not apply
    // anything.
    const struct {
        const char* what;
        std::function<void()> act;
        int applies;
    } cases[] = {
        {"zoom", [&] { canvas.zoom_abs_ui(2); }, 1},
        {"zoom box at the same scale", [&] { canvas.zoom_abs_ui(1); }, 0},
        {"pan", [&] { canvas.pan_x(false); }, 0},
        {"mode change", [&] { canvas.set_display_mode(ZtCanvasMode::ink); }, 1},
        {"same mode", [&] { canvas.set_display_mode(ZtCanvasMode::ink); }, 0},
        {"apply_edits", [&] { canvas.apply_edits(); }, 1},
    };
    for (const auto& c : cases) {
        // Only the difference made by this row counts, so calls from the first update or from
        // earlier rows do not matter.
        const int before = applied;
        c.act();
        EXPECT_EQ(applied - before, c.applies) << c.what;
    }
    canvas.set_display_mode(ZtCanvasMode::paint);

    // became_active tells the toolkit whether editing tools may be used:
    // the drawing is editable and processed.
    editable.clear();
    canvas.became_active();
    ASSERT_EQ(editable.size(), 1u);
    EXPECT_TRUE(editable.back());
    set_current(-1);
    canvas.update();
    // The list is not cleared this time, so the check looks at the last entry. Without a drawing
    // on show, editing must be reported as off.
    canvas.became_active();
    EXPECT_FALSE(editable.back());
}

}  // namespace
