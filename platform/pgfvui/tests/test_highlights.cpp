// Region and mask highlights, and the change union of a canvas's drawings.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/InkMaskHiLiteDrawableUpdate.h"
#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"
#include "platform/pgfvui/PlacePaintDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasChangeUnion.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

using Highlights = CanvasStoreTest;

// 20 x 20, a one-pixel square ring from (2, 2) to (17, 17).
bool ring20_highlights(int x, int y) {
    const bool in = x >= 2 && x <= 17 && y >= 2 && y <= 17;
    return in && (x == 2 || x == 17 || y == 2 || y == 17);
}

// Rows are stored from the top down while y counts upward, so the row is turned over: in a 20 high
// pixmap y = 10 is row 9. The pointer is good as long as the pixmap lives.
const uint8_t* pixel(const KRVPixmap& p, int x, int y_up) {
    return p.inq_row_RO(p.inq_height() - 1 - y_up) + 4 * x;
}

TEST_F(Highlights, LinesHiLiteDrawsTheOutlineInTheHighlightColourAtWidthThree) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring20_highlights);
    DrawingBorrow d(id);
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    const zt_region inside = paint->label_at(10, 10);
    // The bounds are read from the layer and not taken from the ring, because the paint region
    // need not end where the line does.
    const IntRect b = paint->inq_entry(inside)->bounds;
    // Two edges of 3 pixels take up 6, so a region wider than 8 is sure to leave a middle in which
    // the fill opacity can be seen.
    ASSERT_GT(b.get_width(), 8);
    DrawRegionList regions(std::vector<zt_region>{inside});
    const KRVColour hl = ZtCanvasMode::highlight_colour();
    for (double opacity : {0.0, 0.5}) {
        LinesHiLiteDrawableUpdate u(d.get(), IntZoom2(), IntVector2(), 0, regions, hl, 3, opacity);
        ASSERT_TRUE(u.update());
        auto out = u.get_allocated_pixmap();
        // Row 10 is far from the region's top and bottom, so its outline comes from the left and
        // right edges alone.
        const int y = 10;
        for (int x = 0; x < 20; ++x) {
            const uint8_t* px = pixel(*out, x, y);
            int want_alpha = 0;
            if (x >= b.x1 && x < b.x2) {
                const bool edge = x < b.x1 + 3 || x >= b.x2 - 3;
                // The bounds are half open, so the last highlighted pixel is x2 - 1. The outline
                // is opaque at either opacity; the middle at 0.5 gives 0.5 * 255 + 0.5 = 128.
                want_alpha = edge ? 255 : static_cast<int>(opacity * 255 + 0.5);
            }
            EXPECT_EQ(px[3], want_alpha) << "x " << x << " opacity " << opacity;
            if (want_alpha == 255) {
                EXPECT_EQ(px[0], 255) << x;
                EXPECT_EQ(px[1], 128) << x;
                EXPECT_EQ(px[2], 0) << x;
            }
        }
    }
    // At twice the size the outline stays 3 output pixels wide.
    LinesHiLiteDrawableUpdate big(d.get(), IntZoom2(2, 1), IntVector2(), 0, regions, hl, 3, 0.0);
    ASSERT_TRUE(big.update());
    auto out = big.get_allocated_pixmap();
    // At 2:1 drawing column x1 starts at output column 2 * x1, and output row 20 shows drawing row
    // 10. The outline must fill x1 to x1 + 2 and stop; had it been scaled with the drawing it
    // would be 6 wide and x1 + 3 would still be set.
    const int x1 = 2 * b.x1;
    EXPECT_EQ(pixel(*out, x1 - 1, 20)[3], 0);
    EXPECT_EQ(pixel(*out, x1, 20)[3], 255);
    EXPECT_EQ(pixel(*out, x1 + 2, 20)[3], 255);
    EXPECT_EQ(pixel(*out, x1 + 3, 20)[3], 0);
    // An id the layer does not hold highlights nothing.
    DrawRegionList absent(std::vector<zt_region>{4000});
    // Opacity 1.0 would show any highlighted pixel, so alpha 0 means that nothing was picked. The
    // update still succeeds: an unknown region is not an error.
    LinesHiLiteDrawableUpdate none(d.get(), IntZoom2(), IntVector2(), 0, absent, hl, 3, 1.0);
    ASSERT_TRUE(none.update());
    EXPECT_EQ(pixel(*none.get_allocated_pixmap(), 10, 10)[3], 0);
}

// Two lines a pixel apart leave a region one pixel wide between them; the
// region left of them touches three edges of the drawing.
bool gap12(int x, int y) {
    // Row 0 holds no line, so the column x = 4 between the lines is open to the paper on both
    // sides at that end.
    return (x == 3 || x == 5) && y >= 1;
}

// The outline compared with the plain square test at every output pixel: a
// highlighted output pixel is on the outline when any output pixel within
// `width` of it on both axes (outside the drawing included) is not
// highlighted. Reductions with odd sizes and regions at the drawing's edges
// are where a faster test slips.
TEST_F(Highlights, LinesHiLiteMatchesTheSquareNeighbourhoodTestEverywhere) {
    struct Case {
        const char* name;
        int w, h;
        bool (*lines)(int, int);
        IntVector2 pick;
        IntZoom2 zoom;
        int width;
    };
    // The picks name a pixel whose region is highlighted. The zooms cover enlarging, reducing and
    // a different ratio per axis, and the 9 rows at 1:2 leave an odd one over.
    const Case cases[] = {
        {"ring inside 1:1 w1", 20, 20, ring20_highlights, IntVector2(10, 10), IntZoom2(), 1},
        {"ring inside 1:1 w3", 20, 20, ring20_highlights, IntVector2(10, 10), IntZoom2(), 3},
        {"ring outside at the edges w2", 20, 20, ring20_highlights, IntVector2(0, 0), IntZoom2(),
         2},
        {"ring outside at 2:1 w3", 20, 20, ring20_highlights, IntVector2(0, 0), IntZoom2(2, 1), 3},
        {"ring inside at 1:2 w1", 20, 20, ring20_highlights, IntVector2(10, 10), IntZoom2(1, 2), 1},
        {"ring inside at 3:1 x, 1:1 y w2", 20, 20, ring20_highlights, IntVector2(10, 10),
         IntZoom2(3, 1, 1, 1), 2},
        {"one-pixel gap w1", 12, 9, gap12, IntVector2(4, 4), IntZoom2(), 1},
        {"one-pixel gap w3", 12, 9, gap12, IntVector2(4, 4), IntZoom2(), 3},
        {"one-pixel gap at 2:1 w2", 12, 9, gap12, IntVector2(4, 4), IntZoom2(2, 1), 2},
        {"left of the lines w3", 12, 9, gap12, IntVector2(0, 4), IntZoom2(), 3},
        {"beyond the lines at 1:2 w2", 12, 9, gap12, IntVector2(9, 0), IntZoom2(1, 2), 2},
    };
    const KRVColour hl = ZtCanvasMode::highlight_colour();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = store_drawing(c.w, c.h, 60.0, Vector2(0, 0), c.lines);
        DrawingBorrow d(id);
        const RegionLayer* paint = d->inq_layers()->inq_layer(0);
        // The pick has to hit a region, or the highlight would be empty and the comparison would
        // prove nothing.
        const zt_region picked = paint->label_at(c.pick.x, c.pick.y);
        ASSERT_NE(picked, ZT_NO_REGION);
        LinesHiLiteDrawableUpdate u(d.get(), c.zoom, IntVector2(), 0,
                                    DrawRegionList(std::vector<zt_region>{picked}), hl, c.width,
                                    0.0);
        ASSERT_TRUE(u.update());
        auto out = u.get_allocated_pixmap();
        ASSERT_TRUE(out);
        const int ow = out->inq_width();
        const int oh = out->inq_height();
        // Sizes round down: at 1:2 the 12 x 9 drawing gives 6 x 4 output pixels, and drawing row 8
        // has no output row of its own.
        ASSERT_EQ(ow, c.zoom.zoom_x_rounddown(c.w));
        ASSERT_EQ(oh, c.zoom.zoom_y_rounddown(c.h));
        // Output pixels past the last whole one still show drawing pixels
        // when reducing; label_at is out of the region outside the drawing.
        auto in = [&](int x, int y) {
            return paint->label_at(c.zoom.unzoom_x_rounddown(x), c.zoom.unzoom_y_rounddown(y)) ==
                   picked;
        };
        int outlined = 0;
        for (int y = 0; y < oh; ++y) {
            for (int x = 0; x < ow; ++x) {
                bool edge = false;
                if (in(x, y)) {
                    // The slow but plain form of the rule: a square of 2 * width + 1 on a side, 49
                    // positions at width 3. It also visits the pixel itself, which is harmless
                    // since that one is known to be in the region.
                    for (int dy = -c.width; dy <= c.width; ++dy) {
                        for (int dx = -c.width; dx <= c.width; ++dx) {
                            edge = edge || !in(x + dx, y + dy);
                        }
                    }
                }
                outlined += edge ? 1 : 0;
                // The fill opacity is 0, so the inner pixels of the region are as empty as those
                // outside it and alpha alone tells outline from the rest.
                ASSERT_EQ(pixel(*out, x, y)[3], edge ? 255 : 0) << "at " << x << ", " << y;
            }
        }
        // Guards against a pass in which neither the renderer nor the test found an outline.
        EXPECT_GT(outlined, 0);
    }
}

TEST_F(Highlights, InkMaskHiLiteTintsOnlyLinePixelsUnderTheMask) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring20_highlights);
    DrawingBorrow d(id);
    // The whole 6 x 6 mask is set, so what is left out of the tint is left out because it is
    // paper. The mask goes to the update by address and is declared first, so it outlives it.
    DrawOneBitRLERunArray mask(6, 6, 0);
    mask.set_rect(IntRect(IntVector2(0, 0), 6, 6), true);
    // The mask covers (0, 0) ... (5, 5): the ring's corner at (2, 2).
    InkMaskHiLiteDrawableUpdate u(d.get(), IntZoom2(), IntVector2(), &mask, IntVector2(0, 0), 1,
                                  KRVColour(0, 0, 1), 1.0);
    ASSERT_TRUE(u.update());
    auto out = u.get_allocated_pixmap();
    // Pixel (2, 4) is on the ring's left side and within the mask. Pixel (4, 4) is within the mask
    // but inside the ring, and (2, 10) is on the ring but above the mask's last row, 5.
    EXPECT_EQ(pixel(*out, 2, 4)[3], 255);  // line under the mask
    EXPECT_EQ(pixel(*out, 2, 4)[2], 255);
    EXPECT_EQ(pixel(*out, 4, 4)[3], 0);   // paper under the mask
    EXPECT_EQ(pixel(*out, 2, 10)[3], 0);  // line outside the mask
}

TEST_F(Highlights, RegionTintsAndPlacedPaintAtTheirOpacity) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring20_highlights);
    DrawingBorrow d(id);
    const zt_region inside = d->inq_layers()->inq_layer(0)->label_at(10, 10);
    {
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(inside, IntRect(),
                                 TemplateColour(SysPalTemplate::inq_syspal_template(), 2));
        // The region needs real paint for the second half of the test; the tint before it colours
        // the region whatever its paint.
        ASSERT_TRUE(d->fill(0, m));
    }
    DrawRegionList regions(std::vector<zt_region>{inside});
    HiLiteDrawableUpdate tint(d.get(), IntZoom2(), IntVector2(), 0, regions, KRVColour(0, 0, 1),
                              0.5);
    ASSERT_TRUE(tint.update());
    auto t = tint.get_allocated_pixmap();
    // Colours are stored multiplied by their alpha: full blue at opacity 0.5 reads 128 in both the
    // blue and the alpha byte, not 255 and 128.
    EXPECT_EQ(pixel(*t, 10, 10)[2], 128);
    EXPECT_EQ(pixel(*t, 10, 10)[3], 128);
    EXPECT_EQ(pixel(*t, 0, 0)[3], 0);

    // The previous drawing's paint at half strength, without its lines:
    // black paint inside, the ring (under-paint of the outside, unpainted
    // white) shows no ink.
    PlacePaintDrawableUpdate placed(d.get(), IntZoom2(), IntVector2(), nullptr, 0.5);
    ASSERT_TRUE(placed.update());
    auto p = placed.get_allocated_pixmap();
    EXPECT_EQ(pixel(*p, 10, 10)[0], 0);
    EXPECT_EQ(pixel(*p, 10, 10)[3], 128);
    // Ink would be black, so any red at all on the ring shows that the line was left out and the
    // paint under it used. The alpha of 128 shows that the paint there has the same opacity as
    // elsewhere.
    const uint8_t* on_ring = pixel(*p, 2, 10);
    EXPECT_EQ(on_ring[3], 128);
    EXPECT_NE(on_ring[0], 0) << "no ink drawn";
}

TEST_F(Highlights, TheChangeUnionReportsAFillOnceAfterTheFillItsUndoAndItsRedo) {
    ChangeMngr mngr(10);
    // At 120 dpi a canvas unit is 2 pixels, so the 20 x 20 drawing covers (-5, -5) to (5, 5).
    // Pixels and canvas units differ in scale and origin, and an area reported in pixels would be
    // caught.
    const int id = store_drawing(20, 20, 120.0, Vector2(-5, -5), ring20_highlights, &mngr);
    ZtCanvas_PBC canvas;
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    // Made after the graphic is on the canvas. The first call has nothing to report and sets the
    // point from which later changes count.
    ZtCanvasChangeUnion changes(&canvas);
    EXPECT_TRUE(changes.unite_changes().is_empty()) << "nothing before the drawing was shown";

    zt_region inside = ZT_NO_REGION;
    BoundingBox expected;
    {
        DrawingBorrow d(id);
        inside = d->inq_layers()->inq_layer(0)->label_at(10, 10);
        // The area expected is the filled region's pixel bounds brought to canvas units by the
        // graphic, not the frame of the whole drawing.
        expected =
            BoundingBox(dd->draw2canvas(d->inq_layers()->inq_layer(0)->inq_entry(inside)->bounds));
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(inside, IntRect(),
                                 TemplateColour(SysPalTemplate::inq_syspal_template(), 2));
        ASSERT_TRUE(d->fill(0, m));
        mngr.end_update("Fill");
    }
    // The fill has been done above, so its step is null and the loop only asks for the change.
    // Undo and redo are run through the member pointer and have to report the same area as the
    // fill.
    const struct {
        const char* what;
        bool (ChangeMngr::*step)();
    } steps[] = {{"fill", nullptr}, {"undo", &ChangeMngr::undo}, {"redo", &ChangeMngr::redo}};
    for (const auto& s : steps) {
        if (s.step) {
            ASSERT_TRUE((mngr.*s.step)()) << s.what;
        }
        // Asking also uses the change up, so the result is kept in a variable for the checks. The
        // second call after them must then come back empty.
        const BoundingBox got = changes.unite_changes();
        ASSERT_FALSE(got.is_empty()) << s.what;
        // The corners are compared with a small tolerance because the two boxes may reach the same
        // canvas values through different arithmetic.
        EXPECT_NEAR(got.inq_min().x, expected.inq_min().x, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_min().y, expected.inq_min().y, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_max().x, expected.inq_max().x, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_max().y, expected.inq_max().y, 1e-9) << s.what;
        EXPECT_TRUE(changes.unite_changes().is_empty()) << s.what << " reported twice";
    }
}

}  // namespace
