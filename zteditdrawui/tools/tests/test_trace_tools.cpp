// The trace tools: the brush stamp and its line, strokes through the canvas
// with their undo steps, erase and unerase with the erased-trace record,
// growth of unprocessed drawings, the width multipliers, the outline and
// the region lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtTraceBrushTool.h"
#include "zteditdrawui/tools/ZtTraceEraseTool.h"
#include "zteditdrawui/tools/ZtTraceUneraseTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

using Kit = ZtDrawToolkit;

// Drives the trace brush, eraser and uneraser with pointer strokes through a canvas and reads back
// the drawing's grey pixels, the erased-trace record and the undo state. TraceStage holds what the
// tests share: a drawing in the store, the canvas and toolkit, and the window that supplies line
// width and grey. A test picks a tool with use, sends a click or stroke in drawing pixels, then
// checks the result with grey and kept. Those helpers count y from the bottom while pixmap rows
// run from the top. Erased-trace records and KRVDefaults keys outlive a stage, so they are cleared
// explicitly.
bool nothing_trace_tools(int, int) {
    return false;
}

// Records where it stamps instead of stamping.
class StampRecorder : public ZtTraceBrushTool {
  public:
    using ZtTraceBrushTool::ZtTraceBrushTool;
    // Positions in call order, repeats included, so that a point stamped twice shows up as a
    // mismatch.
    std::vector<IntVector2> at;
    // The target, the brush and the grey value 0 merely satisfy stamp_line's parameters, since the
    // override looks at the position alone.
    void line(const IntVector2& a, const IntVector2& b) {
        KRVPixmap target(10, 10, kPixTypeGrey8);
        KRVPixmap brush(1, 1, kPixTypeGrey8);
        stamp_line(&target, brush, a, b, 0);
    }

  protected:
    // Takes the place of the real stamping, so the test sees how stamp_line chooses its points and
    // no pixel is written.
    void stamp(KRVPixmap*, const KRVPixmap&, const IntVector2& pos, const IntRect&, int) override {
        at.push_back(pos);
    }
};

// A stage with a trace window ready for use. The default drawing is 60 by 40 and blank, so a grey
// of 255 means untouched.
struct TraceStage : ToolStage<Kit> {
    TracedLineQualityWin_PBC window;
    explicit TraceStage(int w = 60, int h = 40,
                        const std::function<bool(int, int)>& line = nothing_trace_tools) {
        // The drawing has to be shown first, because the zoom below is worked out from dd.
        show(w, h, line);
        const auto d2c = dd->inq_zoom_d2c().inq_scale();
        // Picks the zoom at which one drawing pixel covers two screen pixels, taking the mean of
        // the x and y scales. With a scale of 0.5 on both axes the zoom is 4 / 1 = 4, and 0.5 * 4
        // = 2.
        canvas.set_zoom_no_stack(4.0 / (d2c.x + d2c.y));
        window.set_line_width(3);
        window.set_grey_value(0);
        // The setters leave the old brush in place until update rebuilds it, so this comes after
        // them.
        window.update();
    }
    // The store is shared by the whole process. Without the reset, erased pixels of one test could
    // turn up in the next.
    ~TraceStage() { ErasedTraceStore::inq_store()->reset(); }
    // Null when the current tool is not a trace tool; use checks for that before calling it.
    ZtTraceTool* tool() { return dynamic_cast<ZtTraceTool*>(toolkit.inq_current_tool()); }
    // Selects a tool and updates it before the first stroke. An ASSERT that fails here returns
    // from this helper alone, not from the test that called it.
    void use(int id) {
        ASSERT_TRUE(toolkit.activate_tool(id));
        ASSERT_NE(tool(), nullptr);
        tool()->update();
    }
    // Reads one pixel with y counted from the bottom: in a drawing 40 high, y 20 is row 40 - 1 -
    // 20 = 19. The value is copied out before the unlock, as the pixmap belongs to the locked
    // drawing.
    int grey(int x, int y) {
        Drawing* d = DrawingProvider::lock(id);
        const KRVPixmap* g = d->inq_grey_pixmap();
        const int v = g->inq_row_RO(g->inq_height() - 1 - y)[x];
        DrawingProvider::unlock(id);
        return v;
    }
    // Changes one pixel directly, without a tool, and leaves no undo step. It edits the pixmap it
    // got from inq_grayscale and gives up ownership through release. The rectangle names the
    // changed pixel with y from the bottom, while the row index is flipped.
    void set_grey(int x, int y, int v) {
        Drawing* d = DrawingProvider::lock(id);
        std::unique_ptr<KRVPixmap> g = d->inq_grayscale(0);
        g->inq_row(g->inq_height() - 1 - y)[x] = static_cast<unsigned char>(v);
        d->set_grayscale(g.release(), IntRect(IntVector2(x, y), 1, 1), 0);
        DrawingProvider::unlock(id);
    }
    // The value the erased-trace record holds for a pixel, or -1 when there is no record or it has
    // no pixmap. A value of 255 means nothing is kept there.
    int kept(int x, int y) {
        ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(id, false);
        if (!r || !r->inq_pixmap()) {
            return -1;
        }
        const KRVPixmap* p = r->inq_pixmap();
        return p->inq_row_RO(p->inq_height() - 1 - y)[x];
    }
    // A click is a stroke of one point; mods carries flags such as the eraser's rect_flag.
    void click(int x, int y, int mods = 0) { stroke({pixel_screen(x, y)}, mods); }
};

class TraceTools : public CanvasStoreTest {};

}  // namespace

TEST(TraceStamp, DarkensTowardTheGreyValueAndNeverLightens) {
    struct Case {
        int t, b, g, want;
    };
    // Order is target, brush coverage, grey. Coverage 128 over white toward 0 takes away 128 and
    // leaves 127. A target of 100 is darker than grey 150 and stays, and coverage 0 changes
    // nothing.
    const Case cases[] = {
        {255, 255, 0, 0}, {255, 128, 0, 127}, {100, 255, 150, 100},
        {200, 0, 0, 200}, {200, 255, 90, 90}, {90, 128, 90, 90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZtTraceBrushTool::darken(c.t, c.b, c.g), c.want)
            << "t " << c.t << " b " << c.b << " g " << c.g;
    }
}

TEST_F(TraceTools, StampLineStampsEveryPositionOnce) {
    tools_qt_app();
    StampRecorder rec(nullptr);
    struct Case {
        IntVector2 a, b;
        std::vector<IntVector2> want;
    };
    // The longer axis sets the number of stamps, and both ends are included. From (0,0) to (3,1)
    // there are four: y is 1/3 at x 1 and rounds to 0, then 2/3 at x 2 and rounds to 1. Equal ends
    // give a single stamp. In the last case y leads, and the halfway x of 0.5 becomes 0.
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{2, 2}, {2, 2}, {{2, 2}}},
        {{0, 3}, {0, 0}, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {{1, 0}, {0, 2}, {{1, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        // One recorder serves the whole table, so the points of the previous case must go first.
        rec.at.clear();
        rec.line(c.a, c.b);
        EXPECT_EQ(rec.at, c.want) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST_F(TraceTools, AClickStampsOnceAndClosesOneTraceChangeStep) {
    TraceStage stage;
    stage.use(Kit::trace_brush);
    stage.click(30, 20);
    EXPECT_EQ(stage.grey(30, 20), 0);
    // The brush centred on x 30 covers 29 to 31, which leaves 33 white.
    EXPECT_EQ(stage.grey(33, 20), 255) << "a width-3 brush reaches one pixel out";
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Trace change"));
    ASSERT_TRUE(stage.undo.undo());
    EXPECT_EQ(stage.grey(30, 20), 255);
    // Nothing is left after one undo, so the click made exactly one step.
    EXPECT_FALSE(stage.undo.can_undo(nullptr));
}

TEST_F(TraceTools, StrokesOutsideAProcessedDrawingAreCutAtItsEdge) {
    TraceStage stage;
    stage.use(Kit::trace_brush);
    // Starts outside: nothing until the pointer comes in.
    stage.stroke({stage.pixel_screen(-10, 20), stage.pixel_screen(-5, 20),
                  stage.pixel_screen(5, 20), stage.pixel_screen(70, 20)});
    // The segment from x -5 to 5 enters the drawing at column 0, and the one from 5 to 70 leaves
    // it at column 59, the last of 60. Both border pixels must be stamped.
    EXPECT_EQ(stage.grey(0, 20), 0);
    EXPECT_EQ(stage.grey(59, 20), 0) << "cut at the right edge, still stamped there";
    Drawing* d = DrawingProvider::lock(stage.id);
    EXPECT_EQ(d->inq_width(), 60) << "a processed drawing never grows";
    DrawingProvider::unlock(stage.id);
    // A stroke wholly outside records nothing and leaves no step.
    const bool had = stage.undo.undo();
    // Taking back the first stroke empties the undo history, so a step found below could come from
    // the outside stroke alone.
    EXPECT_TRUE(had);
    stage.stroke({stage.pixel_screen(-10, 20), stage.pixel_screen(-20, 25)});
    EXPECT_FALSE(stage.undo.can_undo(nullptr));
}

TEST_F(TraceTools, EraseKeepsTheDarkestValueAndUneraseBringsItBack) {
    TraceStage stage;
    stage.set_grey(30, 20, 40);
    // Grey 90 is lighter than the pixel's 40, so the record shows which of the two values it kept.
    stage.window.set_grey_value(90);
    stage.window.update();
    struct Step {
        const char* what;
        int tool;
        int want_grey;
        int want_kept;
    };
    // The steps build on each other and must run in this order. The first erase keeps 40. The
    // brush then paints 90, and erasing that leaves min(40, 90) = 40 in the record. Unerase puts
    // 40 back and clears the kept value to 255, so a second unerase finds nothing to restore.
    const Step steps[] = {
        {"erase", Kit::trace_erase, 255, 40},           {"brush", Kit::trace_brush, 90, 40},
        {"erase again", Kit::trace_erase, 255, 40},     {"unerase", Kit::trace_unerase, 40, 255},
        {"unerase again", Kit::trace_unerase, 40, 255},
    };
    for (const Step& s : steps) {
        stage.use(s.tool);
        stage.click(30, 20);
        EXPECT_EQ(stage.grey(30, 20), s.want_grey) << s.what;
        EXPECT_EQ(stage.kept(30, 20), s.want_kept) << s.what;
    }
    // Undo walks back through the record too.
    ASSERT_TRUE(stage.undo.undo());
    // Two undos take back both unerase clicks and return to the state after the second erase. The
    // last click changed no pixel but still left a step of its own.
    ASSERT_TRUE(stage.undo.undo());
    EXPECT_EQ(stage.grey(30, 20), 255);
    EXPECT_EQ(stage.kept(30, 20), 40);
}

TEST_F(TraceTools, RectangleEraseIsOneStepAndAnEmptyOneNone) {
    TraceStage stage;
    // Blackens columns 10 to 13. The band dragged from (9, 9) to (12, 11) takes in column 12 but
    // not 13.
    for (int x = 10; x < 14; ++x) {
        stage.set_grey(x, 10, 0);
    }
    stage.use(Kit::trace_erase);
    stage.down(stage.pixel_screen(9, 9), ZtTraceEraseTool::rect_flag);
    stage.drag(stage.pixel_screen(12, 11), ZtTraceEraseTool::rect_flag);
    stage.up(stage.pixel_screen(12, 11), ZtTraceEraseTool::rect_flag);
    EXPECT_EQ(stage.grey(10, 10), 255);
    EXPECT_EQ(stage.grey(12, 10), 255);
    EXPECT_EQ(stage.grey(13, 10), 0) << "outside the band";
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Trace change"));
    ASSERT_TRUE(stage.undo.undo());
    EXPECT_EQ(stage.grey(10, 10), 0);
    // A band wholly outside the drawing, and a click band: no step.
    stage.down(stage.pixel_screen(-20, -20), ZtTraceEraseTool::rect_flag);
    stage.drag(stage.pixel_screen(-10, -10), ZtTraceEraseTool::rect_flag);
    stage.up(stage.pixel_screen(-10, -10), ZtTraceEraseTool::rect_flag);
    stage.click(5, 5, ZtTraceEraseTool::rect_flag);
    // The undo above emptied the history and set_grey adds no step, so a step here could come from
    // these two bands alone.
    EXPECT_FALSE(stage.undo.can_undo(nullptr));
}

TEST_F(TraceTools, StrokesGrowAnUnprocessedDrawing) {
    TraceStage stage(50, 50);
    Drawing* d = DrawingProvider::lock(stage.id);
    // A processed drawing keeps its size; taking the processing away lets strokes enlarge it.
    d->remove_processing();
    // Origin and dpi are copied before the stroke, as growth to the left moves the origin.
    const Vector2 origin = d->inq_align_info().inq_fc_origin();
    const double dpi = d->inq_align_info().inq_dpi();
    DrawingProvider::unlock(stage.id);
    // A marker pixel, used below to find where the old content went.
    stage.set_grey(5, 5, 17);
    stage.use(Kit::trace_erase);  // makes the record at the old size
    stage.click(40, 40);
    stage.use(Kit::trace_brush);
    stage.stroke({stage.pixel_screen(25, 25), stage.pixel_screen(-10, 60)});
    d = DrawingProvider::lock(stage.id);
    // Half the brush and one pixel beyond the stroke: 12 left, 12 up.
    const int left = 10 + 3 / 2 + 1;
    EXPECT_EQ(d->inq_width(), 50 + left);
    // The stroke's top is y 60. Half the brush and one more pixel bring the highest y to 62, and
    // rows 0 to 62 make a height of 63.
    EXPECT_EQ(d->inq_height(), 60 + 3 / 2 + 1 + 1);
    // The factor 60.0 / dpi converts pixels to the origin's units, so x drops by 12 pixels' worth.
    // The new rows are at the top, which leaves the origin's y alone.
    EXPECT_DOUBLE_EQ(d->inq_align_info().inq_fc_origin().x, origin.x - left * 60.0 / dpi);
    EXPECT_DOUBLE_EQ(d->inq_align_info().inq_fc_origin().y, origin.y);
    const KRVPixmap* g = d->inq_grey_pixmap();
    // Twelve new columns on the left move the marker from x 5 to 17. Its distance from the bottom
    // is still 5.
    EXPECT_EQ(g->inq_row_RO(g->inq_height() - 1 - 5)[5 + left], 17) << "old pixels stay put";
    EXPECT_EQ(g->inq_row_RO(0)[d->inq_width() - 1], 255) << "the new part is white";
    DrawingProvider::unlock(stage.id);
    // The record grows at the next recording.
    stage.canvas.update();
    stage.use(Kit::trace_erase);
    // The pixel clicked at x 40 before the growth is now at 52.
    stage.click(40 + left, 40);
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(stage.id, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->inq_pixmap()->inq_width(), 50 + left);
}

TEST_F(TraceTools, ABrowserThumbnailFollowsStrokesAndTheirUndo) {
    TraceStage stage(50, 50);
    Drawing* d = DrawingProvider::lock(stage.id);
    d->remove_processing();
    DrawingProvider::unlock(stage.id);
    DrawingList list(nullptr);
    list.insert(stage.id, 0);
    CurrDrawMngr mngr;
    SeqBrowserCanvas_PBC browser;
    browser.set_list(&list, &mngr);
    browser.resized(Vector2(300, 300));
    browser.zoom_rect_to_win(browser.inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
    // Displays the browser, then returns the darkest red value in the cached thumbnail and the
    // area it covers. Pixels take four bytes with red first, hence 4 * x. With no cached render
    // the value stays 255.
    auto show = [&browser] {
        RecordingPainter painter;
        browser.display(painter, browser.inq_area());
        // The darkest red value of the thumbnail and the pixels it covers.
        const DisplaySeqDraw* t = browser.inq_thumbnail(0);
        const KRVPixmap* r = t->inq_cached_render();
        int least = 255;
        for (int row = 0; r && row < r->inq_height(); ++row) {
            for (int x = 0; x < r->inq_width(); ++x) {
                least = std::min<int>(least, r->inq_row_RO(row)[4 * x]);
            }
        }
        return std::make_pair(least, t->inq_cached_area());
    };
    // Fills the cache from the blank drawing, so that a thumbnail left stale by the edits below
    // would be noticed.
    show();
    stage.use(Kit::trace_brush);
    // Each step starts from the result of the one before. The second stroke reaches y 70 in a
    // drawing 50 high and enlarges it. Undoing both strokes whitens the pixels but does not shrink
    // the drawing, so grown stays true.
    const struct {
        const char* what;
        std::function<void()> edit;
        int darkest;
        bool grown;
    } steps[] = {
        {"a stroke inside",
         [&] {
             stage.stroke({stage.pixel_screen(10, 25), stage.pixel_screen(40, 25)});
         },
         0, false},
        {"a stroke that grows the drawing",
         [&] {
             stage.stroke({stage.pixel_screen(25, 10), stage.pixel_screen(25, 70)});
         },
         0, true},
        {"undoing both",
         [&] {
             ASSERT_TRUE(stage.undo.undo());
             ASSERT_TRUE(stage.undo.undo());
         },
         255, true},
    };
    for (const auto& step : steps) {
        step.edit();
        browser.update();
        // Checked before show draws again: the edit must mark the thumbnail's own cell for
        // redrawing and nothing beyond it.
        EXPECT_EQ(browser.inq_redraw_area(), BoundingBox(browser.inq_cell(0))) << step.what;
        const auto [darkest, area] = show();
        EXPECT_EQ(darkest, step.darkest) << step.what;
        d = DrawingProvider::lock(stage.id);
        EXPECT_EQ(d->inq_height() > 50, step.grown) << step.what;
        // The cached area must match the drawing's present size, not the size it had when first
        // shown.
        EXPECT_EQ(area, IntRect(IntVector2(0, 0), d->inq_width(), d->inq_height())) << step.what;
        DrawingProvider::unlock(stage.id);
    }
}

TEST_F(TraceTools, WidthMultipliersApplyWhileSelected) {
    TraceStage stage;
    struct Case {
        const char* eraser;
        const char* uneraser;
        int tool;
        int width;
        int while_selected;
    };
    // Width 7 times 2.0 is 14, while 15 times 2.0 would be 30 and is held to 20. The uneraser
    // falls back on the eraser's factor, 4 * 1.5 = 6, unless it has its own, 4 * 3 = 12. Text that
    // is no number, zero and negative factors leave the width as it is.
    const Case cases[] = {
        {"2.0", nullptr, Kit::trace_erase, 7, 14},    {"2.0", nullptr, Kit::trace_erase, 15, 20},
        {"1.5", nullptr, Kit::trace_unerase, 4, 6},   {"1.5", "3", Kit::trace_unerase, 4, 12},
        {"garbage", nullptr, Kit::trace_erase, 7, 7}, {"-2", "0", Kit::trace_unerase, 7, 7},
        {nullptr, nullptr, Kit::trace_erase, 7, 7},
    };
    for (const Case& c : cases) {
        // Both keys are removed first, so that a null entry really means an unset key.
        KRVDefaults::remove_default("TraceEraserSizeMult");
        KRVDefaults::remove_default("TraceUneraserSizeMult");
        if (c.eraser) {
            KRVDefaults::set_default("TraceEraserSizeMult", c.eraser);
        }
        if (c.uneraser) {
            KRVDefaults::set_default("TraceUneraserSizeMult", c.uneraser);
        }
        ToolStage<Kit> fresh;  // a new toolkit reads the settings anew
        fresh.show(20, 20, nothing_trace_tools);
        // The width is set before the tool is chosen, since selecting the tool is what multiplies
        // it.
        stage.window.set_line_width(c.width);
        ASSERT_TRUE(fresh.toolkit.activate_tool(c.tool));
        EXPECT_EQ(stage.window.inq_line_width(), c.while_selected) << c.eraser;
        ASSERT_TRUE(fresh.toolkit.activate_tool(Kit::trace_brush));
        // Leaving the tool must restore the exact earlier width. Dividing would not do: 15 was
        // held to 20, and 20 / 2 is 10.
        EXPECT_EQ(stage.window.inq_line_width(), c.width) << c.eraser;
    }
    KRVDefaults::remove_default("TraceEraserSizeMult");
    KRVDefaults::remove_default("TraceUneraserSizeMult");
}

TEST_F(TraceTools, TheOutlineHasTheBrushSizeOnScreen) {
    TraceStage stage;
    stage.window.set_line_width(4);
    stage.use(Kit::trace_brush);
    struct Case {
        double scale;
        double want;
    };
    // Width 4 measures 2 at zoom 1, so a drawing pixel is half a unit there; at zoom 3 it measures
    // 4 * 0.5 * 3 = 6.
    for (const Case& c : {Case{1.0, 2.0}, Case{3.0, 6.0}}) {
        stage.canvas.set_zoom_no_stack(c.scale);
        // The outline is brought up to date after the zoom change, before its size is read.
        stage.tool()->update();
        EXPECT_DOUBLE_EQ(stage.tool()->inq_outline_size(), c.want) << c.scale;
        EXPECT_DOUBLE_EQ(stage.tool()->inq_outline()->inq_rect().inq_width(), c.want);
    }
}

TEST_F(TraceTools, WithRegionsOnAStrokeAddsLinesUndoneWithTheGreyInOneStep) {
    TraceStage stage;
    // Tells whether layer 1 has a region at the pixel. A missing layer counts as no line, which is
    // the expected state before the first one is added.
    auto line_at = [&](int x, int y) {
        Drawing* d = DrawingProvider::lock(stage.id);
        const auto lyr = d->new_region_lyr_interface4read(1);
        const bool on = lyr && lyr->region_at(IntVector2(x, y)) != ZT_NO_REGION;
        DrawingProvider::unlock(stage.id);
        return on;
    };
    struct Case {
        bool regions;
        bool want_line;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // The switch is static and outlasts the stage, so it is turned off again after the loop.
        ZtTraceTool::set_trace_adds_region_without_app(c.regions);
        stage.use(Kit::trace_brush);
        stage.stroke({stage.pixel_screen(10, 20), stage.pixel_screen(30, 20)});
        EXPECT_EQ(stage.grey(20, 20), 0);
        EXPECT_EQ(line_at(20, 20), c.want_line) << c.regions;
        ASSERT_TRUE(stage.undo.undo());
        EXPECT_EQ(stage.grey(20, 20), 255);
        EXPECT_FALSE(line_at(20, 20));
        // A separate step for the region line would still be waiting here after the single undo.
        EXPECT_FALSE(stage.undo.can_undo(nullptr)) << "one step";
    }
    ZtTraceTool::set_trace_adds_region_without_app(false);
}
