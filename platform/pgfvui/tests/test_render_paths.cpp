// The mode renders' fast paths (composer caches kept per thread, cells of
// one colour copied, the grey plane averaged alone, white laid under each
// finished row) against the plain rule: every drawing pixel composed on its
// own, the rounded mean of each channel per output pixel, white laid under
// the mean where the mode shows white behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/IntRect.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Compares the mode renders with a slow reference that can be checked by reading it. The reference
// composes the area's rows through the same row composer, averages the block of drawing pixels
// behind each output pixel and lays white under the result where needed; the render under test
// must match it byte for byte. Test drawings are run over areas, zooms, modes and thread counts,
// with further tests for very tall cells and for drawing into a buffer handed in. The small odd
// size leaves remainders at the edges for most of the zooms.
constexpr int kW = 37;
constexpr int kH = 29;

// A grid of dark lines with antialiased edges, specks of mid grey and a
// gradient strip, so cells mix paint colours, ink and partial darkness.
KRVPixmap* make_grey() {
    auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
    for (int y = 0; y < kH; ++y) {
        // Pixmap rows run from the top down while y counts from the bottom, so y = 0 lands in row
        // 28.
        unsigned char* row = pm->inq_row(kH - 1 - y);
        for (int x = 0; x < kW; ++x) {
            // The first match wins, so a line covers its own soft edge and a speck covers the
            // gradient. Vertical lines stand at x = 4, 13, 22 and 31, horizontal ones at y = 3,
            // 10, 17 and 24; the latter are softened on one side only.
            unsigned char g = 255;
            if (x % 9 == 4 || y % 7 == 3) {
                g = 0;
            } else if (x % 9 == 3 || x % 9 == 5 || y % 7 == 2) {
                g = 170;
            } else if ((x * 7 + y * 3) % 23 == 0) {
                g = 90;
            } else if (y == kH - 1) {
                // At x = 36 this gives 147, so the value stays within a byte over the whole width.
                g = static_cast<unsigned char>(255 - x * 3);
            }
            row[x] = g;
        }
    }
    return pm;
}

// Red and green paint and blue ink, shown through one palette.
struct Look {
    PalTemplate t{nullptr, nullptr};
    PalArrangeMap arrangement{4, nullptr};
    std::unique_ptr<PalPalette> palette;
    std::unique_ptr<LCol2VisAtt> map;

    explicit Look(Drawing& d) {
        t.add_lcol_info_no_undo(PalLColInfo(1, "red", VisAttAbility(true, false)));
        t.add_lcol_info_no_undo(PalLColInfo(2, "green", VisAttAbility(true, false)));
        t.add_lcol_info_no_undo(PalLColInfo(3, "blue", VisAttAbility(false, true)));
        // The key the drawing gives the template is what links the palette to it in the map below.
        // Colours 1 to 3 must be the same numbers in the template, the palette and the regions
        // filled later.
        const int key = d.inq_templates_used4readwrite()->add(&t);
        palette = std::make_unique<PalPalette>(&arrangement, &t, nullptr, nullptr);
        palette->set_mapping_no_undo(
            1, VisualAttribute(VisualAttribute::constant, KRVColour(1, 0, 0)));
        palette->set_mapping_no_undo(
            2, VisualAttribute(VisualAttribute::constant, KRVColour(0.2, 0.7, 0.1)));
        palette->set_mapping_no_undo(
            3, VisualAttribute(VisualAttribute::constant, KRVColour(0, 0, 1)));
        map = std::make_unique<LCol2VisAtt>(d.inq_templates_used(), false);
        map->set_palette(key, palette.get());
    }
};

// The colour map is made for the single region r, so each region takes its own call.
void colour_region(Drawing& d, int layer, zt_region r, const TemplateColour& c) {
    DrawRegionLColourMap m(d.inq_templates_used());
    m.create_specific_region(r, IntRect(), c);
    d.fill(layer, m);
}

// Exposes one drawing row as the renders compose it, before any averaging.
class RowsOf : public ModeDrawableUpdate {
  public:
    using ModeDrawableUpdate::ModeDrawableUpdate;
    // Has to run once before the first row is asked for, as plain_render does.
    void ready() { prepare(); }
    // x1 is exclusive, and out needs room for 4 bytes per pixel, (x1 - x0) * 4 in all.
    void row(int y, int x0, int x1, uint8_t* out) const { compose_row(y, x0, x1, out); }
};

// Draft and line test are not among these modes, and an unprocessed drawing gets no white in any
// mode.
bool white_under(int mode, bool processed) {
    return processed && (mode == ZtCanvasMode::see_thru || mode == ZtCanvasMode::ink ||
                         mode == ZtCanvasMode::paint || mode == ZtCanvasMode::track ||
                         mode == ZtCanvasMode::check);
}

// The plain rule, pixel by pixel.
std::vector<uint8_t> plain_render(const Drawing* d, const LCol2VisAtt* map, int mode,
                                  const IntZoom2& z, const IntRect& a, int* w, int* h) {
    RowsOf rows(d, z, a.get_bottom_left(), map, mode, true, 0);
    rows.ready();
    const int sw = a.get_width();
    const int sh = a.get_height();
    *w = sw * z.inq_x_mag() / z.inq_x_red();
    *h = sh * z.inq_y_mag() / z.inq_y_red();
    std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        // Drawing rows are stored from the bottom up, so row 0 of src is the lowest row of the
        // area.
        rows.row(a.y1 + y, a.x1, a.x2, src.data() + static_cast<size_t>(y) * sw * 4);
    }
    std::vector<uint8_t> out(static_cast<size_t>(*w) * *h * 4);
    for (int row = 0; row < *h; ++row) {
        // Turns the top-down output row into a height counted from the bottom, to match src.
        const int py = *h - 1 - row;
        const int y0 = py * z.inq_y_red() / z.inq_y_mag();
        // Without the max an enlarged cell would be empty: at 3/1, output row 0 runs from 0 to
        // 1/3, which is 0 in integers, and the mean would divide by zero. The max makes it one
        // drawing row, which is then repeated.
        const int y1 = std::min(sh, std::max(y0 + 1, (py + 1) * z.inq_y_red() / z.inq_y_mag()));
        for (int x = 0; x < *w; ++x) {
            const int x0 = x * z.inq_x_red() / z.inq_x_mag();
            // Cells need not be equally wide. At 2/3, output pixel 0 covers drawing column 0
            // alone, and pixel 1 covers columns 1 and 2.
            const int x1 = std::min(sw, std::max(x0 + 1, (x + 1) * z.inq_x_red() / z.inq_x_mag()));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    for (int k = 0; k < 4; ++k) {
                        sum[k] += src[(static_cast<size_t>(sy) * sw + sx) * 4 + k];
                    }
                }
            }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* px = out.data() + (static_cast<size_t>(row) * *w + x) * 4;
            for (int k = 0; k < 4; ++k) {
                // Adding half the count rounds to nearest: a sum of 766 over 4 pixels is 191.5 and
                // gives 768 / 4 = 192, where plain division would give 191.
                px[k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
            }
            if (white_under(mode, d->inq_is_processed())) {
                // White fills whatever the alpha leaves open, and the colours count as already
                // multiplied by alpha. A pixel of (64, 0, 0, 128) has 127 left and becomes (191,
                // 127, 127, 255). This comes after the averaging because the rounded mean is the
                // value it works on.
                const int keep = 255 - px[3];
                for (int k = 0; k < 3; ++k) {
                    px[k] = static_cast<uint8_t>(std::min(255, px[k] + keep));
                }
                px[3] = 255;
            }
        }
    }
    return out;
}

// Where a render differs from the plain rule ("" when it does not).
std::string difference(const KRVPixmap& got, const std::vector<uint8_t>& want, int w, int h) {
    // Checked first because the loops below index want by w and h; with another size they could
    // read past a row. Only the first differing channel is reported, which keeps a failure
    // readable.
    if (got.inq_width() != w || got.inq_height() != h) {
        std::ostringstream s;
        s << "size " << got.inq_width() << " x " << got.inq_height() << ", want " << w << " x "
          << h;
        return s.str();
    }
    for (int row = 0; row < h; ++row) {
        const uint8_t* g = got.inq_row_RO(row);
        const uint8_t* e = want.data() + static_cast<size_t>(row) * w * 4;
        for (int i = 0; i < w * 4; ++i) {
            if (g[i] != e[i]) {
                std::ostringstream s;
                s << "pixel (" << i / 4 << ", " << row << ") channel " << i % 4 << ": " << int(g[i])
                  << ", want " << int(e[i]);
                return s.str();
            }
        }
    }
    return "";
}

// The limit goes back to 0 when the scope ends, also when a failing ASSERT leaves the function
// early, so it can't carry over into another test.
struct ThreadLimit {
    explicit ThreadLimit(int n) { PixelParallel::set_thread_limit(n); }
    ~ThreadLimit() { PixelParallel::set_thread_limit(0); }
};

// Two numbers are magnification and reduction for both axes; four give x first, then y. The last
// one enlarges x three times while halving y, so the axes can't be mixed up unnoticed.
const IntZoom2 kZooms[] = {
    IntZoom2(),     IntZoom2(1, 2), IntZoom2(1, 3),       IntZoom2(1, 5),       IntZoom2(2, 1),
    IntZoom2(3, 1), IntZoom2(2, 3), IntZoom2(1, 2, 1, 3), IntZoom2(3, 1, 1, 2),
};

// Every area, zoom, mode and thread count of a drawing against the rule.
void expect_plain_rule(const Drawing* d, const LCol2VisAtt* map) {
    // The one-pixel area has output only at the three zooms that reduce neither axis; the other
    // zooms test the empty case.
    const IntRect areas[] = {
        IntRect(IntVector2(0, 0), IntVector2(kW, kH)),
        IntRect(IntVector2(3, 5), IntVector2(34, 27)),  // odd corners, odd sizes
        IntRect(IntVector2(10, 1), IntVector2(11, 2)),  // one pixel
    };
    for (const IntRect& a : areas) {
        for (const IntZoom2& z : kZooms) {
            for (int mode = ZtCanvasMode::first_mode; mode <= ZtCanvasMode::last_mode; ++mode) {
                int w = 0;
                int h = 0;
                // Worked out once per mode and used for both thread counts, so one and three
                // threads are held to the same bytes.
                const std::vector<uint8_t> want = plain_render(d, map, mode, z, a, &w, &h);
                for (int threads : {1, 3}) {
                    // Lives for one pass of the loop and must cover the update below.
                    ThreadLimit limit(threads);
                    std::ostringstream what;
                    what << "mode " << mode << ", zoom " << z.inq_x_mag() << "/" << z.inq_x_red()
                         << " x " << z.inq_y_mag() << "/" << z.inq_y_red() << ", area (" << a.x1
                         << ", " << a.y1 << ")-(" << a.x2 << ", " << a.y2 << "), " << threads
                         << " threads";
                    ModeDrawableUpdate u(d, z, a.get_bottom_left(), map, mode, true, 0);
                    u.set_area(a);
                    // An output without pixels makes update report false, and there is no pixmap
                    // to compare.
                    if (w == 0 || h == 0) {
                        EXPECT_FALSE(u.update()) << what.str();
                        continue;
                    }
                    // A failing ASSERT leaves just this helper; a test that calls it again goes on
                    // with the next call.
                    ASSERT_TRUE(u.update()) << what.str();
                    const auto got = u.get_allocated_pixmap();
                    ASSERT_TRUE(got) << what.str();
                    EXPECT_EQ(difference(*got, want, w, h), "") << what.str();
                }
            }
        }
    }
}

TEST(RenderPaths, ProcessedDrawingInEveryModeMatchesThePlainRule) {
    auto* image = new AlignedImage(make_grey(), true, test_alignment());
    RefDrawing d(&image, nullptr, nullptr, nullptr);
    ASSERT_TRUE(d.inq_is_processed());
    Look look(d);
    // Paint cells in turn red, green, clear and unpainted; the grid's line
    // region in blue ink.
    const RegionLayer* paint = d.inq_layers()->inq_layer(0);
    const TemplateColour colours[] = {TemplateColour(&look.t, 1), TemplateColour(&look.t, 2),
                                      TemplateColour(SysPalTemplate::inq_syspal_template(), 1)};
    int cell = 0;
    for (int cy = 0; cy < kH; cy += 7) {
        for (int cx = 0; cx < kW; cx += 9) {
            const zt_region r = paint->label_at(std::min(kW - 1, cx + 8), std::min(kH - 1, cy));
            // The counter moves on even where nothing is painted, so the % 4 pattern holds. With
            // five probes per row the colours shift from one row to the next, and neighbours above
            // each other differ.
            if (r != ZT_NO_REGION && cell % 4 != 3) {
                colour_region(d, 0, r, colours[cell % 4]);
            }
            ++cell;
        }
    }
    // (4, 3) is where the first vertical and the first horizontal line cross, so the point is dark
    // whichever line is looked at. Without a region here the ink colour would go untested, hence
    // the assertion.
    const zt_region line = d.inq_layers()->inq_layer(1)->label_at(4, 3);
    ASSERT_NE(line, ZT_NO_REGION);
    colour_region(d, 1, line, TemplateColour(&look.t, 3));
    expect_plain_rule(&d, look.map.get());
    // Without a map the system colours and the default ink show.
    expect_plain_rule(&d, nullptr);
}

TEST(RenderPaths, UnprocessedDrawingShowsItsGreyAtEveryZoom) {
    AlignedPixmap page(make_grey(), true, test_alignment(), true);
    Drawing d(&page, nullptr, nullptr, nullptr);
    // These two conditions put the drawing on the grey path; if it counted as processed, the
    // comparison would test something else.
    ASSERT_FALSE(d.inq_is_processed());
    ASSERT_TRUE(d.inq_grey_pixmap());
    expect_plain_rule(&d, nullptr);
}

TEST(RenderPaths, TallGreyCellsAddUpWithoutOverflow) {
    // Cells of hundreds of rows of near white: more than a 16-bit sum holds.
    constexpr int w = 21;
    constexpr int h = 700;
    auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // The scattered 40s make a skipped or doubled row show in the mean. They are rare
            // enough to keep sums high: a column of 300 rows at 253 with four of them at 40 still
            // adds up to 75048, above the 65535 that 16 bits hold.
            pm->inq_row(row)[x] = static_cast<uint8_t>((x * 5 + row) % 97 == 0 ? 40 : 255 - x % 3);
        }
    }
    AlignedPixmap page(pm, true, test_alignment(), true);
    Drawing d(&page, nullptr, nullptr, nullptr);
    ASSERT_FALSE(d.inq_is_processed());
    const IntRect all(IntVector2(0, 0), IntVector2(w, h));
    // 257 rows of pure white come to exactly 65535, so 258 is the first height at which a white
    // column would pass a 16-bit sum.
    for (const IntZoom2& z : {IntZoom2(1, 3, 1, 300), IntZoom2(1, 7, 1, 350),
                              IntZoom2(1, 1, 1, 700), IntZoom2(1, 10, 1, 258)}) {
        std::ostringstream what;
        what << "zoom " << z.inq_x_mag() << "/" << z.inq_x_red() << " x " << z.inq_y_mag() << "/"
             << z.inq_y_red();
        int ow = 0;
        int oh = 0;
        const std::vector<uint8_t> want =
            plain_render(&d, nullptr, ZtCanvasMode::draft, z, all, &ow, &oh);
        // No area is set, so the render has to cover the whole drawing, the same extent the
        // reference was given as all.
        ModeDrawableUpdate u(&d, z, IntVector2(), nullptr, ZtCanvasMode::draft, true, 0);
        ASSERT_TRUE(u.update()) << what.str();
        EXPECT_EQ(difference(*u.get_allocated_pixmap(), want, ow, oh), "") << what.str();
    }
}

TEST(RenderPaths, ARenderIntoAKeptBufferShowsOnlyTheNewPixels) {
    auto* image = new AlignedImage(make_grey(), true, test_alignment());
    RefDrawing d(&image, nullptr, nullptr, nullptr);
    const struct {
        const char* what;
        int mode;
        IntZoom2 zoom;
    } cases[] = {
        {"paint, halved", ZtCanvasMode::paint, IntZoom2(1, 2)},
        {"draft, a third", ZtCanvasMode::draft, IntZoom2(1, 3)},
        {"line test, doubled", ZtCanvasMode::line_test, IntZoom2(2, 1)},
    };
    for (const auto& c : cases) {
        // The reference here is a render without a buffer, not the plain rule, so a failure points
        // at the reuse alone.
        ModeDrawableUpdate fresh(&d, c.zoom, IntVector2(), nullptr, c.mode, true, 0);
        ASSERT_TRUE(fresh.update()) << c.what;
        const auto want = fresh.get_allocated_pixmap();
        const int w = want->inq_width();
        const int h = want->inq_height();
        // Packs the rows without gaps, the layout difference expects of want.
        const std::vector<uint8_t> want_bytes = [&] {
            std::vector<uint8_t> v;
            for (int row = 0; row < h; ++row) {
                v.insert(v.end(), want->inq_row_RO(row), want->inq_row_RO(row) + w * 4);
            }
            return v;
        }();
        // A buffer of the right size full of old pixels is drawn over; one
        // of another size is not used.
        for (const int extra : {0, 1}) {
            auto old = std::make_unique<KRVPixmap>(w + extra, h, kPixTypeRGBA8);
            for (int row = 0; row < h; ++row) {
                // The filler covers the extra column as well; any pixel the render fails to write
                // keeps this value and is compared with the fresh render.
                std::fill_n(old->inq_row(row), (w + extra) * 4, uint8_t{0x5A});
            }
            // Taken before the move and used just to compare addresses, since a rejected buffer
            // may no longer exist by then.
            const KRVPixmap* old_buffer = old.get();
            ModeDrawableUpdate reused(&d, c.zoom, IntVector2(), nullptr, c.mode, true, 0);
            // The buffer has to be handed over before update, which decides by its size whether to
            // draw into it.
            reused.set_target(std::move(old));
            ASSERT_TRUE(reused.update()) << c.what;
            const auto got = reused.get_allocated_pixmap();
            // Both directions count: a fitting buffer must be the very one returned, and one of
            // the wrong width must not be.
            EXPECT_EQ(got.get() == old_buffer, extra == 0) << c.what;
            EXPECT_EQ(difference(*got, want_bytes, w, h), "") << c.what << ", extra " << extra;
        }
    }
}

}  // namespace
