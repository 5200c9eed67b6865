// What DisplayDraw and the mode renderers draw, the display time and the
// borrows given back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/ComposedDrawableUpdate.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/PlacePaintDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

using DisplayDrawRender = CanvasStoreTest;

TemplateColour sys(int i) {
    return TemplateColour(SysPalTemplate::inq_syspal_template(), i);
}

// Paints one region of a layer through a colour map that holds an entry for that region alone. The
// map is built from the templates the drawing already uses. The result is that of the fill, so a
// caller can insist on it or leave it.
bool fill_region(Drawing& d, int layer, zt_region r, const TemplateColour& c) {
    DrawRegionLColourMap m(d.inq_templates_used());
    m.create_specific_region(r, IntRect(), c);
    return d.fill(layer, m);
}

// The 2 x 1 composition drawing: pixel 0 a black line, pixel 1 paper.
int two_pixel_drawing(ChangeMngr* undo = nullptr) {
    // Without an undo manager the drawing gets a null one; the display time test passes its own so
    // that it can take the fill back.
    return store_drawing(
        2, 1, 60.0, Vector2(0, 0), [](int x, int) { return x == 0; }, undo);
}

// Renders at 1:1 with no offset and no colour maps. A failed update is reported with EXPECT
// because ASSERT needs a function that returns void, so a caller that reads the pixels has to make
// sure of the pixmap itself.
std::unique_ptr<KRVPixmap> render_mode(const Drawing* d, int mode) {
    ModeDrawableUpdate u(d, IntZoom2(), IntVector2(), nullptr, mode, true, 0);
    EXPECT_TRUE(u.update()) << mode;
    return u.get_allocated_pixmap();
}

TEST_F(DisplayDrawRender, ModesSixThreeAndNineOfTheTwoPixelDrawing) {
    const int id = two_pixel_drawing();
    DrawingBorrow d(id);
    ASSERT_TRUE(d && d->inq_is_processed());
    // Pixel 0 is the line, so the paper's region is looked up at pixel 1. The same region is
    // repainted for each row of the table.
    const zt_region paper = d->inq_layers()->inq_layer(0)->label_at(1, 0);
    // The channels are widened to int so that a failing check prints numbers; gtest would print a
    // uint8_t as a character.
    struct Px {
        int r, g, b, a;
    };
    const struct {
        const char* what;
        int paint_colour;  // system colour of the paper's region
        int mode;
        Px line, paper;
    } cases[] = {
        {"paint mode: unpainted is white", 0, 6, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"paint mode: clear shows the white behind", 1, 6, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"final: clear is transparent", 1, 3, {0, 0, 0, 255}, {0, 0, 0, 0}},
        {"final: black paint", 2, 3, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"line test: no paint", 2, 9, {0, 0, 0, 255}, {0, 0, 0, 0}},
        {"line test: unpainted shows nothing either", 0, 9, {0, 0, 0, 255}, {0, 0, 0, 0}},
        {"draft: the greyscale", 2, 2, {0, 0, 0, 255}, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        // The rows share one drawing, so the colour is set again each time, also back to 0 for
        // unpainted after black. The result therefore does not depend on the order of the rows.
        fill_region(*d.get(), 0, paper, sys(c.paint_colour));
        auto out = render_mode(d.get(), c.mode);
        ASSERT_TRUE(out) << c.what;
        ASSERT_EQ(out->inq_width(), 2);
        const uint8_t* px = out->inq_row_RO(0);
        // A pixel takes four bytes in the order red, green, blue, alpha, so the line is bytes 0 to
        // 3 and the paper bytes 4 to 7.
        const Px got[2] = {{px[0], px[1], px[2], px[3]}, {px[4], px[5], px[6], px[7]}};
        const Px want[2] = {c.line, c.paper};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].r, want[i].r) << c.what << " pixel " << i;
            EXPECT_EQ(got[i].g, want[i].g) << c.what << " pixel " << i;
            EXPECT_EQ(got[i].b, want[i].b) << c.what << " pixel " << i;
            EXPECT_EQ(got[i].a, want[i].a) << c.what << " pixel " << i;
        }
    }
}

TEST_F(DisplayDrawRender, CheckModeHighlightsUnpaintedPaint) {
    const int id = two_pixel_drawing();
    DrawingBorrow d(id);
    auto out = render_mode(d.get(), 8);
    // Skips the line pixel. The pointer reaches into the pixmap held by out, so it must not be
    // used once out is replaced further down.
    const uint8_t* px = out->inq_row_RO(0) + 4;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 128);
    EXPECT_EQ(px[2], 0);
    fill_region(*d.get(), 0, d->inq_layers()->inq_layer(0)->label_at(1, 0), sys(2));
    out = render_mode(d.get(), 8);
    // Green tells the two states apart: it was 128 in the highlight and is 0 in black paint. The
    // row is fetched again because the pixmap is a new one.
    EXPECT_EQ(out->inq_row_RO(0)[4 + 1], 0);  // black now
}

TEST_F(DisplayDrawRender, DisplayTimeChangesWithEditsUndoAndClearCacheOnly) {
    ChangeMngr mngr(10);
    const int id = two_pixel_drawing(&mngr);
    ZtCanvas_PBC canvas;
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    // The first reading is the base for the later comparisons. Reading twice in a row has to give
    // the same time, or a view would render again each time it asked.
    Timestamp t = dd->inq_display_time();
    EXPECT_EQ(dd->inq_display_time(), t) << "a query changes nothing";
    {
        DrawingBorrow d(id);
        ASSERT_TRUE(
            fill_region(*d.get(), 0, d->inq_layers()->inq_layer(0)->label_at(1, 0), sys(2)));
        // Closes the fill as one step, so that the undo() below has something to take back.
        mngr.end_update("Fill");
        // Asking the drawing about itself is no change either.
        EXPECT_EQ(d->inq_process_status(), 2);
    }
    Timestamp after_fill = dd->inq_display_time();
    EXPECT_GT(after_fill, t);
    EXPECT_EQ(dd->inq_display_time(), after_fill);
    ASSERT_TRUE(mngr.undo());
    Timestamp after_undo = dd->inq_display_time();
    // Undo restores the old colours but not the old time. The time must move forward, since a
    // render made after the fill would otherwise pass as up to date.
    EXPECT_GT(after_undo, after_fill);
    // Nothing in the drawing changes here, yet the time has to move so that whoever compares times
    // draws again.
    dd->clear_cache();
    EXPECT_GT(dd->inq_display_time(), after_undo);
}

TEST_F(DisplayDrawRender, RendersAreKeptAtTheViewsIntZoomAndEveryBorrowIsGivenBack) {
    const int id = store_drawing(64, 32, 60.0, Vector2(0, 0), [](int x, int) { return x == 10; });
    ZtCanvas_PBC canvas;
    canvas.resized(Vector2(200, 100));
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    // The render is made at a whole ratio near the view's zoom: 0.3 is about 1 / 3.33 and becomes
    // 1:3, which gives 64 / 3 = 21 whole pixels. A width of 0 means that the width is not checked
    // in that row.
    struct {
        double zoom;
        IntZoom2 expected;
        int width;
    } cases[] = {{1.0, IntZoom2(1, 1), 64},
                 {0.5, IntZoom2(1, 2), 32},
                 {3.0, IntZoom2(3, 1), 0},
                 {0.3, IntZoom2(1, 3), 21}};
    for (const auto& c : cases) {
        canvas.set_zoom(Zoom2(ScaleVector2(c.zoom), Vector2(0, 0)));
        IntZoom2 iz;
        // Outputs the caller has no use for may be null; just the integer zoom is asked for here.
        dd->inq_drawable_update_parameters(BoundingBox(Vector2(0, 0), Vector2(64, 32)), &iz,
                                           nullptr, nullptr, nullptr);
        EXPECT_EQ(iz, c.expected) << c.zoom;
        RecordingPainter painter;
        // The painter carries its own view, so it is given the same origin and zoom as the canvas
        // before the graphic draws itself.
        painter.set_view(canvas.inq_zoom_xy(), c.zoom, canvas.inq_s_area());
        dd->draw_self(&painter, KRVDrawNormal);
        ASSERT_EQ(painter.count(RecordingPainter::Image), 1) << c.zoom;
        if (c.width) {
            EXPECT_EQ(dd->inq_cached_render()->inq_width(), c.width) << c.zoom;
        }
        // Drawn over the part of the frame it covers.
        const BoundingBox& b = painter.find_first(RecordingPainter::Image)->bounds;
        // The upper edge is tested as a bound and not for equality: at 1:3 the 21 render pixels
        // cover 63 of the 64 units. The small tolerance takes up rounding in the division.
        EXPECT_NEAR(b.inq_min().x, 0, 1e-9);
        EXPECT_LE(b.inq_max().x, 64 + 1e-9);
        EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0) << c.zoom;
        // The same view again reuses the render.
        const KRVPixmap* kept = dd->inq_cached_render();
        dd->draw_self(&painter, KRVDrawNormal);
        EXPECT_EQ(dd->inq_cached_render(), kept);
    }
    // A change of mode renders again.
    const KRVPixmap* kept = dd->inq_cached_render();
    canvas.set_display_mode(9);
    RecordingPainter painter;
    // The zoom is still 0.3 from the loop's last row, so the mode is the one thing that differs
    // from the kept render.
    painter.set_view(canvas.inq_zoom_xy(), 0.3, canvas.inq_s_area());
    dd->draw_self(&painter, KRVDrawNormal);
    EXPECT_NE(dd->inq_cached_render(), kept);

    // Borrowed by a caller and never given back: the graphic returns it.
    const Drawing* lent = dd->inq_draw4read();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 1);
    const Drawing* lent2 = dd->inq_draw4read();
    dd->finished_with_draw(&lent2);
    EXPECT_EQ(lent2, nullptr);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 1);
    // The first loan is still open at this point, so the count can drop to 0 only if the graphic
    // returns the drawing as it goes. Neither dd nor lent may be used after this.
    canvas.remove_graphic(dd, true);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);
}

TEST_F(DisplayDrawRender, AFailedRenderStillGivesTheDrawingBack) {
    // A render too large to make (a 65536-fold magnification is capped, but
    // an area of 50000 pixels at 16x passes the size limit).
    const int id = store_drawing(50000, 1, 60.0, Vector2(0, 0), [](int, int) { return false; });
    ZtCanvas_PBC canvas;
    // The view below is wide enough to show the whole drawing: 50000 pixels at 16x make 800000,
    // within the 1e6 given. A smaller area would cut the render down and it might succeed.
    canvas.resized(Vector2(100000, 10));
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    RecordingPainter painter;
    painter.set_view(Vector2(0, 0), 16.0, KRVRectangle(Vector2(0, 0), 1e6, 10));
    dd->draw_self(&painter, KRVDrawNormal);
    // Both halves matter: a failed render paints no image, and it still has to release the borrow
    // it took, or the drawing would stay lent out.
    EXPECT_EQ(painter.count(RecordingPainter::Image), 0);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);
}

TEST_F(DisplayDrawRender, ComposedUpdateLaysNothingUnderTheDrawing) {
    const int id = two_pixel_drawing();
    DrawingBorrow d(id);
    const zt_region paper = d->inq_layers()->inq_layer(0)->label_at(1, 0);
    // The flag called behind decides about unpainted regions alone: they are opaque white without
    // it and transparent with it. Clear paint is transparent even without the flag, and black
    // paint stays opaque even with it.
    const struct {
        const char* what;
        int paint_colour;
        bool paint, behind;
        int paper_grey, paper_alpha;
    } cases[] = {
        {"unpainted is its white paint", 0, true, false, 255, 255},
        {"unpainted shows what is behind", 0, true, true, 0, 0},
        {"clear shows what is behind", 1, true, false, 0, 0},
        {"black paint stays opaque", 2, true, true, 0, 255},
        {"without paint only the lines", 2, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        fill_region(*d.get(), 0, paper, sys(c.paint_colour));
        ComposedDrawableUpdate u(d.get(), IntZoom2(), IntVector2(), nullptr, c.paint, true, true,
                                 c.behind);
        ASSERT_TRUE(u.update()) << c.what;
        auto out = u.get_allocated_pixmap();
        const uint8_t* px = out->inq_row_RO(0);
        EXPECT_EQ(px[0], 0) << c.what << ": the line";
        EXPECT_EQ(px[3], 255) << c.what << ": the line";
        // Red stands for the grey value, since the paints in the table are white, black or nothing
        // at all.
        EXPECT_EQ(px[4], c.paper_grey) << c.what;
        EXPECT_EQ(px[7], c.paper_alpha) << c.what;
    }
}

TEST_F(DisplayDrawRender, PlacePaintOverAnArrayTakesThePaintColoursOfItsFirstMap) {
    const int id = two_pixel_drawing();
    DrawingBorrow d(id);
    ASSERT_TRUE(fill_region(*d.get(), 0, d->inq_layers()->inq_layer(0)->label_at(1, 0), sys(2)));
    // Takes over the maps and returns the paper pixel as a copy. The copy is needed because the
    // pixmap is freed when the lambda returns and px points into it.
    auto render = [&d](std::unique_ptr<LCol2VisAttArray> maps) {
        PlacePaintDrawableUpdate u(d.get(), IntZoom2(), IntVector2(), std::move(maps), 1.0);
        EXPECT_TRUE(u.update());
        const std::unique_ptr<KRVPixmap> out = u.get_allocated_pixmap();
        const uint8_t* px = out->inq_row_RO(0) + 4;
        return std::vector<int>(px, px + 4);
    };
    // A map that draws everything blue, first or second in the array.
    auto blue_map = [&d] {
        // Returned as a bare pointer for an array to take over: the calls below pass true along
        // with it, whereas a map that keeps its own owner goes in with false.
        auto* map = new LCol2VisAtt(d->inq_templates_used(), false);
        const VisualAttribute blue(VisualAttribute::constant, KRVColour(0, 0, 1));
        map->set_override_trace_att(&blue);
        return map;
    };
    auto first = std::make_unique<LCol2VisAttArray>(1, blue_map(), 0, true);
    EXPECT_EQ(render(std::move(first)), (std::vector<int>{0, 0, 255, 255}));
    auto plain = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
    // The plain map stays owned by its unique_ptr, which lives until the test ends and so outlasts
    // the array that is moved into render(). The blue map goes to index 1, where it must have no
    // effect on the paint.
    auto second = std::make_unique<LCol2VisAttArray>(2, plain.get(), 0, false);
    second->set(1, blue_map(), true);
    EXPECT_EQ(render(std::move(second)), (std::vector<int>{0, 0, 0, 255})) << "black paint";
    // An array without a first map draws as a null map does.
    EXPECT_EQ(render(std::make_unique<LCol2VisAttArray>(1, nullptr, 0, false)),
              (std::vector<int>{0, 0, 0, 255}));
}

// A canvas that draws its background drawings without white under them and
// records which graphics asked.
class ChoosingCanvas : public ZtCanvas_PBC {
  public:
    // Called when a graphic needs a new render. The background flag is noted before the choice is
    // made, so both branches are recorded, and drawings in front fall through to the base canvas
    // with the same arguments.
    std::unique_ptr<DrawableUpdate> new_DrawableUpdate_for(const DisplayDraw& dd, const Drawing* d,
                                                           const IntZoom2& zoom,
                                                           const IntVector2& offset) override {
        asked.push_back(dd.inq_is_background());
        if (dd.inq_is_background()) {
            // The last argument lets unpainted regions show what is behind, which is what sets
            // this render apart from the usual paint mode.
            return std::make_unique<ComposedDrawableUpdate>(d, zoom, offset, nullptr, true, true,
                                                            true, true);
        }
        return ZtCanvas_PBC::new_DrawableUpdate_for(dd, d, zoom, offset);
    }
    std::vector<bool> asked;
};

TEST_F(DisplayDrawRender, EachDrawingGraphicAsksItsCanvasForItsRenderer) {
    const int front_id = two_pixel_drawing();
    const int back_id = two_pixel_drawing();
    ChoosingCanvas canvas;
    canvas.resized(Vector2(100, 100));
    auto* front = new DisplayDraw(front_id, KRVRectangle(), nullptr, false);
    auto* back = new DisplayDraw(back_id, KRVRectangle(), nullptr, true);
    canvas.add_graphic(front);
    canvas.set_background(back);
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));
    // The front drawing is painted first, so the recorded flags must read false, then true.
    // Another request from either graphic would make the list longer and fail the comparison, so
    // the check also holds them to one request per render.
    for (DisplayDraw* dd : {front, back}) {
        RecordingPainter painter;
        painter.set_view(canvas.inq_zoom_xy(), 1.0, canvas.inq_s_area());
        dd->draw_self(&painter, KRVDrawNormal);
        ASSERT_NE(dd->inq_cached_render(), nullptr);
    }
    EXPECT_EQ(canvas.asked, (std::vector<bool>{false, true}));
    // The unpainted paper: white in paint mode in front, left transparent
    // behind by the canvas's own choice.
    EXPECT_EQ(front->inq_cached_render()->inq_row_RO(0)[4 + 3], 255);
    EXPECT_EQ(front->inq_cached_render()->inq_row_RO(0)[4], 255);
    EXPECT_EQ(back->inq_cached_render()->inq_row_RO(0)[4 + 3], 0);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(back_id), 0);
}

}  // namespace
