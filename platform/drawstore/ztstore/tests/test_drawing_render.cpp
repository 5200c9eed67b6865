// Rendering drawings: the composition rule, the full-size and zoomed
// renderers and the drawing as a rasterkit image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/drawstore/ztstore/BeautyRegionDrawableUpdate.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/DrawingImage.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/MainColDrawableUpdate.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

// A model of two colours, red paint and blue ink, and the maps that show it.
struct Look {
    // The members refer to each other by pointer: palette to arrangement and t, map to palette,
    // maps to map. Destruction runs in reverse order, so each one goes before the things it points
    // at. Keep this order when adding members.
    PalTemplate t{nullptr, nullptr};
    PalArrangeMap arrangement{4, nullptr};
    std::unique_ptr<PalPalette> palette;
    std::unique_ptr<LCol2VisAtt> map;
    std::unique_ptr<LCol2VisAttArray> maps;
    // The number under which the drawing's own template table knows t. The map needs it to attach
    // the palette to the right template, so a Look serves only the drawing it was built for.
    int key = -1;

    explicit Look(Drawing& d) {
        // The numbers 1 and 2 tie together the entries added here, the palette mappings below and
        // the colours returned by red() and blue(). Changing one of them means changing all three.
        t.add_lcol_info_no_undo(PalLColInfo(1, "red", VisAttAbility(true, false)));
        t.add_lcol_info_no_undo(PalLColInfo(2, "blue", VisAttAbility(false, true)));
        // The template is registered before the map is built on the drawing's table, because
        // set_palette needs the key this returns.
        key = d.inq_templates_used4readwrite()->add(&t);
        palette = std::make_unique<PalPalette>(&arrangement, &t, nullptr, nullptr);
        palette->set_mapping_no_undo(
            1, VisualAttribute(VisualAttribute::constant, KRVColour(1, 0, 0)));
        palette->set_mapping_no_undo(
            2, VisualAttribute(VisualAttribute::constant, KRVColour(0, 0, 1)));
        map = std::make_unique<LCol2VisAtt>(d.inq_templates_used(), false);
        map->set_palette(key, palette.get());
        // The renderers take an array of maps, so the single map is wrapped here. Later tests set
        // the trace override on map and render through maps.
        maps = std::make_unique<LCol2VisAttArray>(1, map.get(), 0, false);
    }
    TemplateColour red() const { return TemplateColour(&t, 1); }
    TemplateColour blue() const { return TemplateColour(&t, 2); }
};

// Colours one region by building a map that names just that region and filling the layer with it.
// The label must come from the same layer, since regions are numbered within their layer.
void colour_region(Drawing& d, int layer, zt_region r, const TemplateColour& c) {
    DrawRegionLColourMap m(d.inq_templates_used());
    m.create_specific_region(r, IntRect(), c);
    d.fill(layer, m);
}

// Makes the smallest drawing that still has a neighbour for the tested pixel. With a single row,
// the order in which rows are stored does not matter.
std::unique_ptr<RefDrawing> two_pixels(unsigned char g0, unsigned char g1) {
    auto* pm = new KRVPixmap(2, 1, kPixTypeGrey8);
    pm->inq_row(0)[0] = g0;
    pm->inq_row(0)[1] = g1;
    auto* image = new AlignedImage(pm, true, test_alignment());
    return std::make_unique<RefDrawing>(&image, nullptr, nullptr, nullptr);
}

std::unique_ptr<KRVPixmap> beauty(const Drawing& d, const LCol2VisAttArray* maps) {
    BeautyRegionDrawableUpdate u(&d, IntZoom2(), IntVector2(), maps, true, true, true, false, true,
                                 -1, -1, nullptr);
    // EXPECT is used because ASSERT returns without a value and cannot be used in a function that
    // returns one. When the update fails, callers see it as a null pixmap.
    EXPECT_TRUE(u.update());
    return u.get_allocated_pixmap();
}

}  // namespace

TEST(DrawingRender, CompositionOfPaintAndInkOnTwoPixels) {
    // Grey sets the share of paint, and ink takes the rest. With grey 128, red keeps 255 * 128 /
    // 255 = 128 and blue gets 255 - 128 = 127, which is the second case. White over clear paint
    // stays fully transparent.
    const struct {
        const char* what;
        unsigned char g0, g1;
        bool clear_paint;
        bool blue_line;
        uint8_t expected[4];
    } cases[] = {
        {"red paint, white", 255, 255, false, false, {255, 0, 0, 255}},
        {"red paint, grey 128 owned by blue ink", 0, 128, false, true, {128, 0, 127, 255}},
        {"clear paint, white", 255, 255, true, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto d = two_pixels(c.g0, c.g1);
        // The labels and ink owners read below come from processing, so an unprocessed drawing
        // would make the rest of the case meaningless.
        ASSERT_TRUE(d->inq_is_processed()) << c.what;
        Look look(*d);
        // Pixel (1, 0) is the one tested. In the ink case its left neighbour is solid black, which
        // gives the grey pixel a line to belong to.
        const zt_region p = d->inq_layers()->inq_layer(0)->label_at(1, 0);
        colour_region(
            *d, 0, p,
            c.clear_paint ? TemplateColour(SysPalTemplate::inq_syspal_template(), 1) : look.red());
        if (c.blue_line) {
            // The next line colours region 0 of the line layer, so the pixel must belong to that
            // very region or the blue would not reach it.
            ASSERT_EQ(d->inq_ink_owner(1, 0), 0) << c.what;
            colour_region(*d, 1, 0, look.blue());
        }
        auto out = beauty(*d, look.maps.get());
        ASSERT_TRUE(out);
        // Each pixel takes four bytes, so adding 4 skips the left pixel.
        const uint8_t* px = out->inq_row_RO(0) + 4;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(px[k], c.expected[k]) << c.what << " sample " << k;
        }
    }
}

TEST(DrawingRender, UnprocessedDrawsItsGreyOverWhiteAndUnscannedNothing) {
    AlignedPixmap image(make_grey_pixmap(3, 2, [](int x, int) { return x == 1; }), true,
                        test_alignment(), false);
    // This drawing is not processed and gets no colour maps, so the renderer has nothing but the
    // grey image: the dark column comes out black and the others white, all opaque.
    Drawing d(&image, nullptr, nullptr, nullptr);
    auto out = beauty(d, nullptr);
    ASSERT_TRUE(out);
    const uint8_t* row = out->inq_row_RO(0);
    const uint8_t expected[3][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    // Compares the first row only, three pixels of four bytes each.
    EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0);

    // With no scanned image there is nothing to draw, and update() says so by returning false.
    Drawing none(nullptr, nullptr, nullptr, nullptr);
    BeautyRegionDrawableUpdate u(&none, IntZoom2(), IntVector2(), nullptr, true, true, true, false,
                                 true, -1, -1, nullptr);
    EXPECT_FALSE(u.update());
}

TEST(DrawingRender, ZoomRepeatsWhenEnlargingAndAveragesWhenShrinking) {
    auto d = make_drawing(12, 12, ring_b);
    Look look(*d);
    colour_region(*d, 0, 1, look.red());
    auto full = beauty(*d, look.maps.get());
    // Drawing coordinates count y up from the bottom while pixmap rows are stored from the top,
    // hence the flip. In a pixmap 12 high, y = 2 is row 9.
    auto at = [](const KRVPixmap& p, int x, int y) {
        return p.inq_row_RO(p.inq_height() - 1 - y) + 4 * x;
    };

    // A zoom of 2 to 1 turns each drawing pixel into a block of 2 by 2, so 12 pixels become 24.
    MainColDrawableUpdate big(d.get(), IntZoom2(2, 1), IntVector2(), look.maps.get(), false, true,
                              true, true);
    ASSERT_TRUE(big.update());
    auto b = big.get_allocated_pixmap();
    ASSERT_EQ(b->inq_width(), 24);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Looks at the far corner of each block: drawing pixel (5, 2) must appear unchanged at
            // (11, 5). Blending with a neighbour would show up here.
            ASSERT_EQ(std::memcmp(at(*b, 2 * x + 1, 2 * y + 1), at(*full, x, y), 4), 0)
                << x << "," << y;
        }
    }

    // A zoom of 1 to 2 starting at drawing pixel (2, 2) leaves 12 - 2 = 10 pixels across, which
    // give 5 output pixels.
    MainColDrawableUpdate small(d.get(), IntZoom2(1, 2), IntVector2(2, 2), look.maps.get(), false,
                                true, true, true);
    ASSERT_TRUE(small.update());
    auto s = small.get_allocated_pixmap();
    ASSERT_EQ(s->inq_width(), 5);
    // Output (0,0) averages drawing (2..3, 2..3): three ring pixels (black)
    // and one red inside pixel.
    const uint8_t* p = at(*s, 0, 0);
    // The mean of 0, 0, 0 and 255 is 63.75, and it is rounded to 64 rather than cut to 63. The
    // four pixels are opaque, so alpha stays 255.
    EXPECT_EQ(p[0], 64);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 255);
}

TEST(DrawingRender, DrawingImageMatchesTheFullSizeRenderingAndTracesDarkness) {
    auto d = make_drawing(12, 12, ring_b);
    Look look(*d);
    colour_region(*d, 0, 1, look.red());
    auto full = beauty(*d, look.maps.get());

    DrawingImage image(d.get(), look.maps.get(), nullptr, true, true, true, true);
    image.completeLuts();
    EXPECT_EQ(image.inq_width(), 12);
    KRVPixmap target(12, 12, kPixTypeRGBA8);
    // The target starts out transparent, so a pixel the image failed to write would differ from
    // the rendering it is compared with.
    target.set_colour(KRVColour(0, 0, 0, 0));
    PixmapImage t(&target);
    ASSERT_TRUE(image.compositeAffine(0, 0, 0, 12, 12, 12, t, RenderableImage::kReplace));
    for (int row = 0; row < 12; ++row) {
        // A row is 12 pixels of four bytes, 48 in all. Both pixmaps store their top row first, so
        // they can be compared row by row without a flip.
        EXPECT_EQ(std::memcmp(target.inq_row_RO(row), full->inq_row_RO(row), 48), 0) << row;
    }

    image.setTraceColour(KRVColour(0, 1, 0));
    // Cleared again, because the red left by the first composite would otherwise hide whether
    // tracing leaves the inside empty.
    target.set_colour(KRVColour(0, 0, 0, 0));
    ASSERT_TRUE(image.compositeAffine(0, 0, 0, 12, 12, 12, t, RenderableImage::kReplace));
    const uint8_t* ring_px = target.inq_row_RO(12 - 1 - 2) + 4 * 5;  // (5, 2) on the ring
    const uint8_t* inside = target.inq_row_RO(12 - 1 - 5) + 4 * 5;   // (5, 5) inside
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t clear[4] = {0, 0, 0, 0};
    // In trace mode darkness takes the trace colour and everything else is left out, so the ring
    // turns green and the red paint inside it disappears.
    EXPECT_EQ(std::memcmp(ring_px, green, 4), 0);
    EXPECT_EQ(std::memcmp(inside, clear, 4), 0);
}

TEST(DrawingRender, RowCompositionEqualsPixelCompositionEverywhere) {
    // Paint, ink and unpainted regions, rows reaching past both edges, each
    // layer switched off in turn, and the drawing once unprocessed.
    auto d = make_drawing(12, 12, ring_b);
    Look look(*d);
    colour_region(*d, 0, 1, look.red());
    // Pixel (2, 2) lies on the ring, so its label in the line layer is the ring's own region.
    colour_region(*d, 1, d->inq_layers()->inq_layer(1)->label_at(2, 2), look.blue());
    const struct {
        bool paint, lines, reg, unprocess;
    } cases[] = {{true, true, true, false},
                 {false, true, true, false},
                 {true, false, false, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        // Removing the processing cannot be undone for this drawing, so the case that asks for it
        // has to stay last in the table.
        if (c.unprocess) {
            d->remove_processing();
        }
        const DrawingComposer composer(d.get(), look.maps.get(), c.paint, c.lines, c.reg);
        // Rows -1 and 12 lie just outside the drawing, and x runs from -2 to 13 over a width of
        // 12. Both ways of composing must agree there too, not only inside.
        for (int y = -1; y <= 12; ++y) {
            uint8_t row[16 * 4];
            composer.compose_row(y, -2, 14, row);
            for (int x = -2; x < 14; ++x) {
                uint8_t one[4];
                composer.compose(x, y, one);
                // The row buffer starts at x = -2, so pixel x is found at index x + 2.
                ASSERT_EQ(std::memcmp(one, row + 4 * (x + 2), 4), 0)
                    << x << "," << y << " paint " << c.paint << " lines " << c.lines
                    << " unprocessed " << c.unprocess;
            }
        }
    }
    // Rows crossing tiles, some stored as one value and some per pixel.
    auto wide = make_drawing(150, 70, [](int x, int y) { return x == 70 || (y == 40 && x > 100); });
    Look wide_look(*wide);
    // Pixel (120, 60) lies right of the vertical line and above the horizontal one, so the region
    // there is painted while its neighbours are not.
    colour_region(*wide, 0, wide->inq_layers()->inq_layer(0)->label_at(120, 60), wide_look.red());
    const DrawingComposer composer(wide.get(), wide_look.maps.get(), true, true, true);
    std::vector<uint8_t> row(150 * 4);
    for (int y = 0; y < 70; ++y) {
        composer.compose_row(y, 0, 150, row.data());
        for (int x = 0; x < 150; ++x) {
            uint8_t one[4];
            composer.compose(x, y, one);
            ASSERT_EQ(std::memcmp(one, row.data() + 4 * x, 4), 0) << x << "," << y;
        }
    }
}

namespace {

// A drawing with antialiased lines of many greys, two reg layers (one of
// them reg-under), paint in three looks and one line region in blue.
struct ShadedDrawing {
    // Declared before look, so that look is destroyed first: its map is built on this drawing's
    // template table.
    std::unique_ptr<Drawing> d;
    std::unique_ptr<Look> look;

    ShadedDrawing(int w, int h) {
        // The seed is fixed and the numbers are used through a plain remainder, not a library
        // distribution, so the same greys appear in every run and a failure can be repeated.
        std::mt19937 rng(7);
        auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
        for (int y = 0; y < h; ++y) {
            unsigned char* row = pm->inq_row(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                // Vertical lines stand at x = 5, 42, 79 and so on, horizontal ones at y = 3, 32,
                // 61 and so on, and slanting ones where x + 2y is a multiple of 71. Together they
                // enclose many paint regions.
                const bool line = x % 37 == 5 || y % 29 == 3 || (x + 2 * y) % 71 == 0;
                const bool fringe = x % 37 == 6 || y % 29 == 4;
                // Lines get greys from 0 to 127 and fringes from 128 to 254. Neither can reach
                // 255, so pure white marks exactly the pixels that no line or fringe touches.
                row[x] = static_cast<unsigned char>(line     ? rng() % 128
                                                    : fringe ? 128 + rng() % 127
                                                             : 255);
            }
        }
        AlignedPixmap image(pm, true, test_alignment(), true);
        d = std::make_unique<Drawing>(&image, nullptr, nullptr, nullptr);
        std::vector<RegSource> regs(2);
        regs[0].mask = DrawOneBitRLERunArray(w, h, 0);
        // IntRect takes upper y, lower y, left x and right x, with the upper and right bounds
        // excluded. This mask is the strip x = 20 and 21 over the full height; the next one is the
        // rows 50 and 51 over the full width.
        regs[0].mask.set_rect(IntRect(h, 0, 20, 22), true);
        regs[1].mask = DrawOneBitRLERunArray(w, h, 0);
        regs[1].mask.set_rect(IntRect(52, 50, 0, w), true);
        // The masks are set before process() runs, since the labels read below from layer 2 belong
        // to the first of them.
        d->set_reg_sources(std::move(regs));
        d->process(ProcessParams());
        look = std::make_unique<Look>(*d);
        const RegionLayer* paint = d->inq_layers()->inq_layer(0);
        DrawRegionLColourMap m(d->inq_templates_used());
        for (zt_region r : paint->inq_regions()) {
            // Regions fall into three groups by number: region 3 gets system colour 1, region 4
            // red, and region 5 is left unpainted. All of them go into one map and are filled in a
            // single step.
            if (r % 3 != 2) {
                m.create_specific_region(r, IntRect(), r % 3 ? look->red() : sys(1));
            }
        }
        d->fill(0, m);
        // The points are chosen to lie on what they colour: (5, 10) is on the first vertical line,
        // and (20, 10) is inside the first mask.
        colour_region(*d, 1, d->inq_layers()->inq_layer(1)->label_at(5, 10), look->blue());
        colour_region(*d, 2, d->inq_layers()->inq_layer(2)->label_at(20, 10), sys(6));
    }
    static TemplateColour sys(int i) {
        return TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(i));
    }
};

}  // namespace

TEST(DrawingRender, CachedDarkPixelsAndUniformCellsMatchPixelComposition) {
    ShadedDrawing s(150, 101);
    const Drawing& d = *s.d;
    const int w = d.inq_width();
    const int h = d.inq_height();
    const VisualAttribute green(VisualAttribute::constant, KRVColour(0, 1, 0));
    for (bool trace : {false, true}) {
        // Set before the composers below are built, and each round builds new ones, so none of
        // them carries over a state from the round before.
        s.look->map->set_override_trace_att(trace ? &green : nullptr);
        const struct {
            bool paint, lines, reg;
        } layers[] = {{true, true, true}, {true, true, false}, {false, true, true}};
        for (const auto& c : layers) {
            const DrawingComposer composer(&d, s.look->maps.get(), c.paint, c.lines, c.reg);
            // One cache over every row, as the renderers use it.
            DrawingComposer::RowCache cache;
            // Room for two pixels beyond each side of the drawing, so that the row also covers
            // places where nothing may be drawn.
            std::vector<uint8_t> row(static_cast<size_t>(w + 4) * 4);
            for (int y = 0; y < h; ++y) {
                composer.compose_row(y, -2, w + 2, row.data(), cache);
                for (int x = -2; x < w + 2; ++x) {
                    uint8_t one[4];
                    // The single-pixel composition takes no cache and acts as the reference. If
                    // the row cache kept something from an earlier row that no longer holds, the
                    // two would differ here.
                    composer.compose(x, y, one);
                    ASSERT_EQ(std::memcmp(one, row.data() + 4 * (x + 2), 4), 0)
                        << x << "," << y << " trace " << trace << " reg " << c.reg;
                }
            }
        }
        // The reduced views against the rounded mean of each cell.
        const DrawingComposer composer(&d, s.look->maps.get(), true, true, true);
        // The width of 150 divides by both 2 and 3, giving 75 and 50 output pixels.
        for (int red : {2, 3}) {
            MainColDrawableUpdate u(&d, IntZoom2(1, red), IntVector2(), s.look->maps.get(), false,
                                    true, true, true);
            ASSERT_TRUE(u.update());
            auto out = u.get_allocated_pixmap();
            ASSERT_EQ(out->inq_width(), w / red);
            for (int row = 0; row < out->inq_height(); ++row) {
                const int py = out->inq_height() - 1 - row;
                for (int x = 0; x < out->inq_width(); ++x) {
                    unsigned sum[4] = {0, 0, 0, 0};
                    // Adds up the cell that output pixel (x, py) stands for. With a reduction of
                    // 3, output x = 4 covers drawing columns 12 to 14.
                    for (int sy = py * red; sy < (py + 1) * red; ++sy) {
                        for (int sx = x * red; sx < (x + 1) * red; ++sx) {
                            uint8_t one[4];
                            composer.compose(sx, sy, one);
                            for (int k = 0; k < 4; ++k) {
                                sum[k] += one[k];
                            }
                        }
                    }
                    const unsigned n = static_cast<unsigned>(red * red);
                    const uint8_t* px = out->inq_row_RO(row) + 4 * x;
                    for (int k = 0; k < 4; ++k) {
                        // Adding half the divisor before the division rounds to the nearest value:
                        // a sum of 255 over 4 pixels gives 257 / 4 = 64, where a plain division
                        // would give 63.
                        ASSERT_EQ(px[k], (sum[k] + n / 2) / n) << "reduction " << red << " at " << x
                                                               << "," << row << " trace " << trace;
                    }
                }
            }
        }
    }
    // The map was given the address of green, a local that goes out of scope before s does, so the
    // override is taken off again.
    s.look->map->set_override_trace_att(nullptr);
}

namespace {

// A drawing larger than a tile with most tiles of one value in every layer:
// a few antialiased lines and specks, a reg layer covering whole tiles and a
// thin reg-under line, paint in three looks.
struct SparseDrawing {
    std::unique_ptr<Drawing> d;
    std::unique_ptr<Look> look;

    SparseDrawing(int w, int h) {
        std::mt19937 rng(11);
        auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
        for (int y = 0; y < h; ++y) {
            unsigned char* row = pm->inq_row(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                // One vertical line at x = 130 up to y = 149, one horizontal line at y = 150 up to
                // x = 199, and a speck of 3 by 3 pixels at x 221 to 223 and y 21 to 23. The rest
                // stays empty, so that most tiles hold one value.
                const bool line = (x == 130 && y < 150) || (y == 150 && x < 200) ||
                                  (x > 220 && x < 224 && y > 20 && y < 24);
                // Both long lines have a fringe on either side. The lone pixel at (40, 40) is grey
                // with no line next to it.
                const bool fringe = ((x == 129 || x == 131) && y < 150) ||
                                    ((y == 149 || y == 151) && x < 200) || (x == 40 && y == 40);
                row[x] = static_cast<unsigned char>(line     ? rng() % 128
                                                    : fringe ? 128 + rng() % 127
                                                             : 255);
            }
        }
        AlignedPixmap image(pm, true, test_alignment(), true);
        d = std::make_unique<Drawing>(&image, nullptr, nullptr, nullptr);
        std::vector<RegSource> regs(2);
        regs[0].mask = DrawOneBitRLERunArray(w, h, 0);
        // A block over x 128 to 191 and y 64 to 139, large enough to fill whole tiles. The second
        // mask is the single column x = 60.
        regs[0].mask.set_rect(IntRect(140, 64, 128, 192), true);
        regs[1].mask = DrawOneBitRLERunArray(w, h, 0);
        regs[1].mask.set_rect(IntRect(h, 0, 60, 61), true);
        d->set_reg_sources(std::move(regs));
        d->process(ProcessParams());
        look = std::make_unique<Look>(*d);
        const RegionLayer* paint = d->inq_layers()->inq_layer(0);
        DrawRegionLColourMap m(d->inq_templates_used());
        for (zt_region r : paint->inq_regions()) {
            if (r % 3 != 2) {
                m.create_specific_region(r, IntRect(), r % 3 ? look->red() : sys(1));
            }
        }
        d->fill(0, m);
        // Layer 1 holds the lines, and (130, 10) lies on the vertical one. Layer 3 belongs to the
        // second mask, whose column passes through (60, 10).
        colour_region(*d, 1, d->inq_layers()->inq_layer(1)->label_at(130, 10), look->blue());
        colour_region(*d, 3, d->inq_layers()->inq_layer(3)->label_at(60, 10), sys(5));
    }
    static TemplateColour sys(int i) {
        return TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(i));
    }
};

}  // namespace

TEST(DrawingRender, RowsOverTilesOfOneValueMatchPixelComposition) {
    SparseDrawing s(300, 200);
    const Drawing& d = *s.d;
    const int w = d.inq_width();
    const int h = d.inq_height();
    // The fixture must hold what the row walk treats apart.
    int uniform_paint = 0;
    // Counts uniform tiles of the first reg layer that hold a region. Tiles that are uniform
    // because they are empty are left out, since they would be counted even if the mask covered no
    // whole tile.
    int uniform_reg_line = 0;
    const RegionLayerSet* layers = d.inq_layers();
    for (int t = 0; t < layers->inq_layer(0)->inq_num_tiles(); ++t) {
        uniform_paint += layers->inq_layer(0)->tile_is_uniform(t) ? 1 : 0;
        uniform_reg_line += layers->inq_layer(2)->tile_is_uniform(t) &&
                                    layers->inq_layer(2)->tile_uniform_value(t) != ZT_NO_REGION
                                ? 1
                                : 0;
    }
    // Without such tiles the comparison below would still pass but would no longer test the
    // shortcut for them. These checks stop the test if a change to the fixture or the tile size
    // removes them.
    ASSERT_GT(uniform_paint, 0);
    ASSERT_GT(uniform_reg_line, 0);
    const VisualAttribute green(VisualAttribute::constant, KRVColour(0, 1, 0));
    for (bool trace : {false, true}) {
        s.look->map->set_override_trace_att(trace ? &green : nullptr);
        const struct {
            bool paint, lines, reg;
        } cases[] = {
            {true, true, true}, {true, true, false}, {false, true, true}, {true, false, true}};
        for (const auto& c : cases) {
            const DrawingComposer composer(&d, s.look->maps.get(), c.paint, c.lines, c.reg);
            DrawingComposer::RowCache cache;
            // Three extra pixels on each side. Together with the rows -1 and h, each edge of the
            // drawing is crossed.
            std::vector<uint8_t> row(static_cast<size_t>(w + 6) * 4);
            for (int y = -1; y <= h; ++y) {
                composer.compose_row(y, -3, w + 3, row.data(), cache);
                for (int x = -3; x < w + 3; ++x) {
                    uint8_t one[4];
                    composer.compose(x, y, one);
                    ASSERT_EQ(std::memcmp(one, row.data() + 4 * (x + 3), 4), 0)
                        << x << "," << y << " trace " << trace << " paint " << c.paint << " lines "
                        << c.lines << " reg " << c.reg;
                }
            }
        }
    }
    s.look->map->set_override_trace_att(nullptr);
}

TEST(DrawingRender, FullSizeRenderingOfAnAreaIsThatPartOfTheWholeRendering) {
    SparseDrawing s(300, 200);
    const Drawing& d = *s.d;
    // Pixels per unit of the pixmap origin, used below to turn an offset in pixels into the shift
    // of the origin.
    const double per_px = d.inq_align_info().inq_dpcasi();
    const struct {
        // Bounds are given as upper y, lower y, left x, right x. The second case reaches above y =
        // 200 and left of x = 0, so it must be cut back to the drawing.
        IntRect area;
        IntRect clipped;
    } cases[] = {
        {IntRect(170, 30, 50, 250), IntRect(170, 30, 50, 250)},
        {IntRect(230, 180, -10, 70), IntRect(200, 180, 0, 70)},  // past two edges
        {IntRect(200, 0, 0, 300), IntRect(200, 0, 0, 300)},
        {IntRect(65, 64, 129, 130), IntRect(65, 64, 129, 130)},  // one pixel
    };
    for (const auto& c : cases) {
        for (bool over_white : {false, true}) {
            BeautyRegionDrawableUpdate u(&d, IntZoom2(), IntVector2(), s.look->maps.get(), true,
                                         true, true, false, !over_white, -1, -1, nullptr);
            // The same settings without an area render the whole drawing, which the part is then
            // compared with byte for byte.
            BeautyRegionDrawableUpdate ref(&d, IntZoom2(), IntVector2(), s.look->maps.get(), true,
                                           true, true, false, !over_white, -1, -1, nullptr);
            u.set_area(c.area);
            ASSERT_TRUE(u.update());
            ASSERT_TRUE(ref.update());
            const std::unique_ptr<KRVPixmap> part = u.get_allocated_pixmap();
            const std::unique_ptr<KRVPixmap> full = ref.get_allocated_pixmap();
            const IntRect& a = c.clipped;
            ASSERT_EQ(part->inq_width(), a.x2 - a.x1);
            ASSERT_EQ(part->inq_height(), a.y2 - a.y1);
            // The origin belongs to the lower left corner, so it moves by the left and lower
            // bounds of the clipped area. For the first case that is 50 pixels right and 30 up.
            EXPECT_NEAR(part->inq_origin().x, full->inq_origin().x + a.x1 / per_px, 1e-9);
            EXPECT_NEAR(part->inq_origin().y, full->inq_origin().y + a.y1 / per_px, 1e-9);
            EXPECT_EQ(part->inq_dpi(), full->inq_dpi());
            for (int y = a.y1; y < a.y2; ++y) {
                // The two pixmaps have different heights, so each needs its own flip. In the first
                // case y = 169 is row 0 of the part and row 30 of the whole.
                const uint8_t* got = part->inq_row_RO(a.y2 - 1 - y);
                const uint8_t* want = full->inq_row_RO(d.inq_height() - 1 - y) + 4 * a.x1;
                ASSERT_EQ(std::memcmp(got, want, static_cast<size_t>(a.x2 - a.x1) * 4), 0)
                    << "row " << y << " of area at " << a.x1 << "," << a.y1 << " over white "
                    << over_white;
            }
        }
    }
    // Nothing of the drawing inside: no pixmap.
    BeautyRegionDrawableUpdate outside(&d, IntZoom2(), IntVector2(), s.look->maps.get(), true, true,
                                       true, false, true, -1, -1, nullptr);
    // The last column of the drawing is x = 299, so an area starting at x = 300 just misses it.
    // This checks that the right edge is excluded.
    outside.set_area(IntRect(10, 0, 300, 310));
    EXPECT_FALSE(outside.update());
    EXPECT_EQ(outside.get_allocated_pixmap(), nullptr);
}

// The composer guesses the next row from the rows its cache composed; rows
// asked in any order, near the edges and across tiles, still come out as
// pixel composition gives them.
TEST(DrawingRender, RowsInAnyOrderMatchPixelComposition) {
    SparseDrawing s(300, 200);
    const Drawing& d = *s.d;
    const int w = d.inq_width();
    const int h = d.inq_height();
    std::vector<int> pairs_down;  // the reduced views' order: a cell's rows up, cells down
    // With a height of 200 the order is 198, 199, 196, 197 and so on down to 0, 1: upwards within
    // a pair, downwards from pair to pair.
    for (int y0 = h - 2; y0 >= 0; y0 -= 2) {
        pairs_down.push_back(y0);
        pairs_down.push_back(y0 + 1);
    }
    std::vector<int> descending;
    for (int y = h - 1; y >= 0; --y) {
        descending.push_back(y);
    }
    std::vector<int> shuffled = descending;
    // The way std::shuffle uses the generator is left to the library, so the order may differ
    // between platforms. A failure message therefore prints the row.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const struct {
        const char* what;
        // The edge to edge list below jumps between the first and last rows, steps from 63 to 64,
        // repeats rows, and asks for -1 and h outside the drawing, so a guess based on the
        // previous row is often wrong.
        std::vector<int> ys;
    } orders[] = {
        {"cells down", pairs_down},
        {"descending", descending},
        {"edge to edge", {0, h - 1, 0, h - 1, 1, h - 2, 63, 64, 0, -1, h, h - 1, 0}},
        {"shuffled", shuffled},
    };
    const DrawingComposer composer(&d, s.look->maps.get(), true, true, true);
    for (const auto& o : orders) {
        // Each order starts with an empty cache, so its result cannot depend on the rows of the
        // order before. The composer itself is shared by all of them.
        DrawingComposer::RowCache cache;
        std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
        for (int y : o.ys) {
            composer.compose_row(y, 0, w, row.data(), cache);
            for (int x = 0; x < w; ++x) {
                uint8_t one[4];
                composer.compose(x, y, one);
                ASSERT_EQ(std::memcmp(one, row.data() + 4 * x, 4), 0)
                    << o.what << " at " << x << "," << y;
            }
        }
    }
}

// Where no line darkens it, a pixel shows its paint region's colour as the
// map gives it, whichever template the colour comes from.
TEST(DrawingRender, WhitePixelsShowTheirPaintColourFromEveryTemplate) {
    ShadedDrawing s(150, 101);
    const Drawing& d = *s.d;
    const RegionLayer* paint = d.inq_layers()->inq_layer(0);
    const LCol2VisAtt& map = *s.look->map;
    const DrawingComposer composer(&d, s.look->maps.get(), true, true, true);
    // One flag for each colour page, the part of a colour number above its low eight bits.
    std::vector<int> seen_pages(256, 0);
    for (int y = 0; y < d.inq_height(); ++y) {
        const unsigned char* g = d.inq_grey_pixmap()->inq_row_RO(d.inq_height() - 1 - y);
        for (int x = 0; x < d.inq_width(); ++x) {
            // In this fixture lines and fringes stay below 255, so white means that no line is
            // there. White pixels under the reg masks are included and must show their paint as
            // well.
            if (g[x] != 255) {
                continue;
            }
            // Finds the expected colour without the composer: from the pixel to its paint region,
            // from the region to its colour, and from there through the map.
            const zt_lcolour c = paint->inq_entry(paint->label_at(x, y))->colour;
            const VisualAttribute a = map.inq_vis_att(c);
            uint8_t want[4] = {0, 0, 0, 0};
            // Only a constant attribute gives an opaque colour. For other kinds the expected pixel
            // stays at four zeros, fully transparent.
            if (a.inq_kind() == VisualAttribute::constant) {
                const KRVColour k = a.getOldColour();
                // Channels run from 0 to 1 and are rounded to the nearest byte, so 1 becomes 255
                // and 0.5 becomes 128.
                want[0] = static_cast<uint8_t>(std::lround(k.inq_red() * 255));
                want[1] = static_cast<uint8_t>(std::lround(k.inq_green() * 255));
                want[2] = static_cast<uint8_t>(std::lround(k.inq_blue() * 255));
                want[3] = 255;
            }
            uint8_t got[4];
            composer.compose(x, y, got);
            ASSERT_EQ(std::memcmp(got, want, 4), 0) << "colour " << c << " at " << x << "," << y;
            seen_pages[c >> 8] = 1;
        }
    }
    // Exactly two pages must have been seen. Fewer would mean that one template was not tested at
    // all, and unpainted regions must not bring in a third.
    EXPECT_EQ(std::count(seen_pages.begin(), seen_pages.end(), 1), 2)
        << "the fixture paints with the system template and the model's";
}
