// Edits of a drawing's region layers and their undo: fills, set_colour with
// seeds and protection, drawing and erasing lines, splits and merges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawSBitUpdate.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/Timestamp.h"
#include "platform/rasterkit/AlignedPixmap.h"

namespace {

// System colours stand in for painted colours: the store only compares them.
TemplateColour sys(int i) {
    return TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(i));
}
const zt_lcolour kRedIndex = 10;
const zt_lcolour kGreenIndex = 11;

class Protects : public VLColSet {
  public:
    explicit Protects(zt_lcolour c) : m_c(c) {}
    bool includes(zt_lcolour c) const override { return c == m_c; }

  private:
    zt_lcolour m_c;
};

const RegionLayer& paint_of(const Drawing& d) {
    return *d.inq_layers()->inq_layer(0);
}

int64_t count_of(const Drawing& d, zt_region r, int layer = 0) {
    const RegionLayer::Entry* e = d.inq_layers()->inq_layer(layer)->inq_entry(r);
    return e ? e->count : -1;
}

DrawOneBitRLERunArray square(int n) {
    DrawOneBitRLERunArray m(n, n, 0);
    IntPoint2PixList px;
    for (int y = 0; y < n; ++y) {
        px.add(IntVector2(0, y), IntVector2(n - 1, y));
    }
    m.draw_line_into(px, true, nullptr);
    return m;
}

IntPoint2PixList one_pixel(int x, int y) {
    IntPoint2PixList p;
    p.add(IntVector2(x, y));
    return p;
}

// Copies of layers 0 and 1, to compare byte for byte.
struct LayersCopy {
    RegionLayer paint;
    RegionLayer line;
    explicit LayersCopy(const Drawing& d)
        : paint(*d.inq_layers()->inq_layer(0)), line(*d.inq_layers()->inq_layer(1)) {}
    bool same_as(const Drawing& d) const {
        return paint.same_content(*d.inq_layers()->inq_layer(0)) &&
               line.same_content(*d.inq_layers()->inq_layer(1));
    }
};

void expect_valid(const Drawing& d, const char* when) {
    std::string why;
    EXPECT_TRUE(d.validate(&why)) << when << ": " << why;
}

}  // namespace

TEST(DrawingEdits, RingEraseMergesEqualColoursAndRedrawSplitsAgainWithExactUndo) {
    ChangeMngr mngr(50);
    auto d = make_drawing(12, 12, ring_b, &mngr);
    ASSERT_EQ(count_of(*d, 0), 108);
    ASSERT_EQ(count_of(*d, 1), 36);
    const LayersCopy start(*d);

    ASSERT_TRUE(d->draw_line(one_pixel(9, 5), false));
    ASSERT_TRUE(mngr.end_update("Erase"));
    EXPECT_EQ(count_of(*d, 0), 144);
    EXPECT_EQ(count_of(*d, 1), -1);
    expect_valid(*d, "erased");
    const LayersCopy erased(*d);

    ASSERT_TRUE(d->draw_line(one_pixel(9, 5), true));
    ASSERT_TRUE(mngr.end_update("Pencil"));
    EXPECT_EQ(count_of(*d, 0), 108);
    EXPECT_EQ(count_of(*d, 1), 36);
    EXPECT_EQ(d->inq_layers()->inq_layer(1)->inq_num_regions(), 1);
    expect_valid(*d, "redrawn");
    const LayersCopy redrawn(*d);

    ASSERT_TRUE(mngr.undo());
    EXPECT_TRUE(erased.same_as(*d));
    expect_valid(*d, "undo redraw");
    ASSERT_TRUE(mngr.undo());
    EXPECT_TRUE(start.same_as(*d));
    expect_valid(*d, "undo erase");
    ASSERT_TRUE(mngr.redo());
    EXPECT_TRUE(erased.same_as(*d));
    ASSERT_TRUE(mngr.redo());
    EXPECT_TRUE(redrawn.same_as(*d));
    expect_valid(*d, "redo both");
}

TEST(DrawingEdits, ErasingBetweenDifferentColoursLosesNoPaint) {
    ChangeMngr mngr(50);
    auto d = make_drawing(12, 12, ring_b, &mngr);
    ASSERT_TRUE(d->inq_region_layer_lcolour_map(0)->set_lcolour_for_region(1, kRedIndex));
    mngr.end_update("Paint");
    const LayersCopy before(*d);
    ASSERT_TRUE(d->draw_line(one_pixel(9, 5), false));
    mngr.end_update("Erase");
    EXPECT_EQ(count_of(*d, 0), 108);
    EXPECT_EQ(count_of(*d, 1), 36);
    EXPECT_EQ(paint_of(*d).inq_entry(1)->colour, kRedIndex);
    expect_valid(*d, "erased");
    ASSERT_TRUE(mngr.undo());
    EXPECT_TRUE(before.same_as(*d));
    ASSERT_TRUE(mngr.undo());
    EXPECT_EQ(paint_of(*d).inq_entry(1)->colour, ZT_LCOLOUR_UNPAINTED);
}

TEST(DrawingEdits, SetColourTableOnAnEmptyDrawing) {
    ChangeMngr mngr(50);
    auto d = make_drawing(
        20, 20, [](int, int) { return false; }, &mngr);
    ASSERT_EQ(paint_of(*d).inq_num_regions(), 1);
    const DrawOneBitRLERunArray m = square(3);

    ASSERT_TRUE(d->set_colour(0, IntVector2(5, 5), &m, sys(kRedIndex), nullptr, nullptr, nullptr));
    EXPECT_TRUE(mngr.end_update("Paint"));
    EXPECT_EQ(count_of(*d, 1), 9);
    EXPECT_EQ(paint_of(*d).inq_entry(1)->bounds, IntRect(8, 5, 5, 8));
    EXPECT_EQ(paint_of(*d).inq_entry(1)->colour, kRedIndex);
    EXPECT_EQ(count_of(*d, 0), 391);

    const unsigned count = d->inq_modification_count();
    EXPECT_FALSE(d->set_colour(0, IntVector2(5, 5), &m, sys(kRedIndex), nullptr, nullptr, nullptr));
    EXPECT_FALSE(mngr.end_update("Paint"));
    EXPECT_EQ(d->inq_modification_count(), count);

    const IntVector2 seed(6, 6);
    ASSERT_TRUE(d->set_colour(0, IntVector2(7, 5), &m, sys(kRedIndex), nullptr, &seed, nullptr));
    mngr.end_update("Paint");
    EXPECT_EQ(count_of(*d, 1), 15);
    EXPECT_EQ(paint_of(*d).inq_num_regions(), 2);

    const Protects red(kRedIndex);
    ASSERT_TRUE(d->set_colour(0, IntVector2(4, 4), &m, sys(kGreenIndex), &red, nullptr, nullptr));
    EXPECT_EQ(count_of(*d, 1), 15);
    EXPECT_EQ(paint_of(*d).inq_entry(1)->colour, kRedIndex);
    expect_valid(*d, "after the table");
}

TEST(DrawingEdits, ABarAcrossARegionSplitsItKeepingTheIdOnTheFirstPiece) {
    auto d = make_drawing(10, 10, [](int, int) { return false; });
    DrawOneBitRLERunArray bar(2, 10, 0);
    IntPoint2PixList px;
    for (int y = 0; y < 10; ++y) {
        px.add(IntVector2(0, y), IntVector2(1, y));
    }
    bar.draw_line_into(px, true, nullptr);
    ASSERT_TRUE(
        d->set_colour(0, IntVector2(4, 0), &bar, sys(kRedIndex), nullptr, nullptr, nullptr));
    EXPECT_EQ(count_of(*d, 1), 20);
    EXPECT_EQ(paint_of(*d).inq_entry(1)->colour, kRedIndex);
    EXPECT_EQ(count_of(*d, 0), 40);
    EXPECT_EQ(paint_of(*d).inq_entry(0)->bounds, IntRect(10, 0, 0, 4));
    EXPECT_EQ(count_of(*d, 2), 40);
    EXPECT_EQ(paint_of(*d).inq_entry(2)->bounds, IntRect(10, 0, 6, 10));
    EXPECT_EQ(paint_of(*d).inq_entry(2)->colour, ZT_LCOLOUR_UNPAINTED);
    expect_valid(*d, "split");
}

TEST(DrawingEdits, FillingEveryRegionPaintsTheDrawingAndUndoCoversTheSameArea) {
    ChangeMngr mngr(50);
    auto d = make_drawing(12, 12, ring_b, &mngr);
    ASSERT_EQ(d->inq_process_status(), 1);
    ASSERT_EQ(d->inq_number_of_unfilled_regions(), 2);
    Timestamp t;
    BBoxChangeUnion drop;
    t = d->inq_change_recorder()->union_to_present_from(t, drop);

    DrawRegionLColourMap map(d->inq_templates_used());
    map.create_specific_region(1, IntRect(), sys(kRedIndex));
    ASSERT_TRUE(d->new_region_lyr_interface4readwrite(0)->fill(map));
    mngr.end_update("Fill");
    BBoxChangeUnion u;
    t = d->inq_change_recorder()->union_to_present_from(t, u);
    // Region 1 is (3,3)-(9,9) in pixels; at 120 dpi a pixel is half a unit,
    // from the origin (-3, 2).
    const BoundingBox expected(KRVRectangle(Vector2(-1.5, 3.5), 3.0, 3.0));
    EXPECT_EQ(u.inq_bbox(), expected);

    ASSERT_TRUE(mngr.undo());
    BBoxChangeUnion after_undo;
    d->inq_change_recorder()->union_to_present_from(t, after_undo);
    EXPECT_EQ(after_undo.inq_bbox(), expected);
    ASSERT_TRUE(mngr.redo());

    DrawRegionLColourMap rest(d->inq_templates_used());
    rest.create_specific_region(0, IntRect(), sys(kGreenIndex));
    ASSERT_TRUE(d->new_region_lyr_interface4readwrite(0)->fill(rest));
    EXPECT_EQ(d->inq_process_status(), 2);
    // The same fill again changes nothing and records nothing.
    EXPECT_FALSE(d->new_region_lyr_interface4readwrite(0)->fill(rest));
}

TEST(DrawingEdits, BadInputAnswersFalseAndRecordsNothing) {
    ChangeMngr mngr(50);
    auto d = make_drawing(12, 12, ring_b, &mngr);
    const DrawOneBitRLERunArray m = square(3);
    PalTemplate foreign(nullptr, nullptr);
    DrawRegionLColourMap foreign_map(nullptr);
    foreign_map.create_specific_region(1, IntRect(), TemplateColour(&foreign, 3));
    AlignedImage* none = nullptr;
    RefDrawing unscanned(&none, nullptr, &mngr, nullptr);
    const LayersCopy before(*d);

    const struct {
        const char* what;
        std::function<bool()> edit;
    } cases[] = {
        {"null mask",
         [&] { return d->set_colour(0, {}, nullptr, sys(kRedIndex), nullptr, nullptr, nullptr); }},
        {"unknown layer",
         [&] { return d->set_colour(7, {}, &m, sys(kRedIndex), nullptr, nullptr, nullptr); }},
        {"mask outside",
         [&] {
             return d->set_colour(0, {40, 40}, &m, sys(kRedIndex), nullptr, nullptr, nullptr);
         }},
        {"foreign colour",
         [&] {
             return d->set_colour(0, {}, &m, TemplateColour(&foreign, 3), nullptr, nullptr,
                                  nullptr);
         }},
        {"foreign fill", [&] { return d->fill(0, foreign_map); }},
        {"fill unknown layer",
         [&] { return d->new_region_lyr_interface4readwrite(9)->fill(foreign_map); }},
        {"lines outside",
         [&] {
             IntPoint2PixList p;
             p.add(IntVector2(-3, 4), IntVector2(-1, 4));
             p.add(IntVector2(12, 0));
             return d->draw_line(p, true);
         }},
        {"erase no line", [&] { return d->draw_line(one_pixel(5, 5), false); }},
        {"unknown region",
         [&] { return d->inq_region_layer_lcolour_map(0)->set_lcolour_for_region(40, kRedIndex); }},
        {"unscanned",
         [&] {
             return unscanned.set_colour(0, {}, &m, sys(kRedIndex), nullptr, nullptr, nullptr);
         }},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.edit()) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(mngr.end_update(c.what)) << c.what;
    }
    EXPECT_TRUE(before.same_as(*d));
    // A mask partly outside is clipped, not refused.
    EXPECT_TRUE(d->set_colour(0, {-1, -1}, &m, sys(kRedIndex), nullptr, nullptr, nullptr));
    EXPECT_EQ(count_of(*d, 2), 4);
    expect_valid(*d, "clipped");
}

TEST(DrawingEdits, ErasingInsideAThickLineMakesAHoleOfItsOwn) {
    // A 3-pixel-thick vertical bar; its middle pixel touches only line pixels
    // once erased, so it becomes a paint region of its own (free pixels of a
    // region stay connected).
    ChangeMngr mngr(10);
    auto d = make_drawing(
        9, 9, [](int x, int) { return x >= 3 && x <= 5; }, &mngr);
    const int before = paint_of(*d).inq_num_regions();
    ASSERT_TRUE(d->draw_line(one_pixel(4, 4), false));
    EXPECT_EQ(paint_of(*d).inq_num_regions(), before + 1);
    const zt_region hole = paint_of(*d).label_at(4, 4);
    // The freed pixel and the two line pixels above and below it, nearer to
    // it than to either side.
    EXPECT_EQ(count_of(*d, hole), 3);
    EXPECT_EQ(paint_of(*d).label_at(4, 5), hole);
    EXPECT_NE(paint_of(*d).label_at(3, 4), hole);
    EXPECT_EQ(paint_of(*d).inq_entry(hole)->colour, ZT_LCOLOUR_UNPAINTED);
    expect_valid(*d, "hole");
}

TEST(DrawingEdits, LineRunWalkVisitsEverySetRunInsideTheArea) {
    auto d = make_drawing(12, 12, ring_b);
    struct Run {
        int y, first, last;
    };
    std::vector<Run> runs;
    auto collect = [](int y, int first, int last, void* data) {
        static_cast<std::vector<Run>*>(data)->push_back({y, first, last});
    };
    // Rows 2 and 3 from x = 0 to 5: the ring's bottom edge from 2 to 5, and
    // its left edge at 2.
    DrawSBitUpdate u(IntZoom2(), IntRect(4, 2, 0, 6), d->inq_size(), false, collect, &runs);
    d->update(u);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].y, 2);
    EXPECT_EQ(runs[0].first, 2);
    EXPECT_EQ(runs[0].last, 5);
    EXPECT_EQ(runs[1].y, 3);
    EXPECT_EQ(runs[1].first, 2);
    EXPECT_EQ(runs[1].last, 2);
    // An area outside the drawing walks nothing.
    runs.clear();
    DrawSBitUpdate outside(IntZoom2(), IntRect(40, 20, 20, 40), d->inq_size(), false, collect,
                           &runs);
    d->update(outside);
    EXPECT_TRUE(runs.empty());

    const struct {
        int x, mag, red, first, last;
    } zooms[] = {
        {3, 1, 1, 3, 3}, {3, 2, 1, 6, 7}, {3, 1, 2, 1, 1}, {2, 1, 2, 1, 1}, {-1, 1, 2, -1, -1}};
    for (const auto& z : zooms) {
        EXPECT_EQ(DrawLyrUpdate::clip_zoomx_rounddown(z.x, IntZoom2(z.mag, z.red)), z.first);
        EXPECT_EQ(DrawLyrUpdate::clip_zoomx_rounddown_to_end(z.x, IntZoom2(z.mag, z.red)), z.last);
    }
}

TEST(DrawingEdits, WritingLabelsInBulkEqualsWritingThemOneByOne) {
    // A drawing spanning several tiles, with pixels moved to an existing
    // region, to a new one and to none, including a whole region (freed).
    auto d = make_drawing(150, 90, [](int x, int y) { return x == 70 || y == 40; });
    const RegionLayer& source = paint_of(*d);
    const zt_region left_low = source.label_at(0, 0);
    const zt_region right_low = source.label_at(100, 0);
    std::vector<std::pair<int, int>> whole;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 150; ++x) {
            if (source.label_at(x, y) == right_low) {
                whole.emplace_back(x, y);
            }
        }
    }
    const std::vector<std::pair<int, int>> some = {{0, 0}, {65, 63}, {64, 64}, {149, 89}, {-1, 3}};
    RegionLayer one(source);
    RegionLayer bulk(source);
    const zt_region made1 = one.new_region(kRedIndex);
    const zt_region made2 = bulk.new_region(kRedIndex);
    ASSERT_EQ(made1, made2);
    for (const auto& [x, y] : whole) {
        one.write_label(x, y, left_low);
    }
    for (const auto& [x, y] : some) {
        one.write_label(x, y, made1);
    }
    EXPECT_TRUE(bulk.write_labels(whole, left_low));
    EXPECT_TRUE(bulk.write_labels(some, made2));
    EXPECT_FALSE(bulk.write_labels(some, 999));
    EXPECT_TRUE(one.same_content(bulk));
    std::string why;
    EXPECT_TRUE(bulk.validate(&why)) << why;
    EXPECT_FALSE(bulk.region_exists(right_low));
}

TEST(DrawingEdits, WritingRunsEqualsWritingTheirPixelsOneByOne) {
    // Random runs over a drawing of several tiles, most of them of one
    // value, written to existing, new and no regions (the line layer), with
    // runs overlapping and reaching outside; journalled as an edit is.
    auto d = make_drawing(200, 150, [](int x, int y) { return x == 100 || (y == 70 && x < 60); });
    uint32_t state = 99;
    auto rnd = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int layer : {0, 1}) {
        const RegionLayer& source = *d->inq_layers()->inq_layer(layer);
        RegionLayer one(source);
        RegionLayer bulk(source);
        RegionLayer by_runs(source);
        for (int step = 0; step < 60; ++step) {
            if (step % 3 == 0) {
                // Back to tiles of one value, which writes store per pixel.
                one = source;
                bulk = source;
                by_runs = source;
            }
            std::vector<RegionLayer::LabelRow> runs;
            std::vector<std::pair<int, int>> pixels;
            const int n = 1 + rnd(6);
            for (int i = 0; i < n; ++i) {
                const int y = rnd(156) - 3;
                const int x0 = rnd(210) - 5;
                const int x1 = x0 + rnd(step % 4 == 0 ? 200 : 20);
                runs.push_back({y, x0, x1});
                if (rnd(3) == 0) {
                    runs.push_back({y, x0 + rnd(10), x1 + rnd(10)});  // overlapping
                }
            }
            for (const RegionLayer::LabelRow& r : runs) {
                for (int x = r.x0; x < r.x1; ++x) {
                    pixels.emplace_back(x, r.y);
                }
            }
            zt_region id = ZT_NO_REGION;
            const std::vector<zt_region> ids = one.inq_regions();
            const int pick = rnd(layer == 1 ? 3 : 2);
            if (pick == 0 && !ids.empty()) {
                id = ids[static_cast<size_t>(rnd(static_cast<int>(ids.size())))];
            } else if (pick == 1 || ids.empty()) {
                id = one.new_region(kRedIndex);
                ASSERT_EQ(bulk.new_region(kRedIndex), id);
                ASSERT_EQ(by_runs.new_region(kRedIndex), id);
            }
            IntRect boxes[3];
            RegionLayer::Snapshot before[3];
            bool changed[3];
            RegionLayer* copies[3] = {&one, &bulk, &by_runs};
            for (int c = 0; c < 3; ++c) {
                copies[c]->begin_journal();
            }
            for (const auto& [x, y] : pixels) {
                one.write_label(x, y, id);
            }
            ASSERT_TRUE(bulk.write_labels(pixels, id));
            ASSERT_TRUE(by_runs.write_runs(runs, id));
            for (int c = 0; c < 3; ++c) {
                changed[c] = copies[c]->end_journal(&before[c], nullptr, &boxes[c]);
            }
            const std::string what =
                "layer " + std::to_string(layer) + " step " + std::to_string(step);
            ASSERT_TRUE(one.same_content(bulk)) << what;
            ASSERT_TRUE(one.same_content(by_runs)) << what;
            for (int c = 1; c < 3; ++c) {
                EXPECT_EQ(changed[c], changed[0]) << what;
                EXPECT_EQ(boxes[c], boxes[0]) << what;
                EXPECT_EQ(before[c].tile_indices, before[0].tile_indices) << what;
            }
            std::string why;
            ASSERT_TRUE(by_runs.validate(&why)) << what << ": " << why;
        }
        EXPECT_FALSE(by_runs.write_runs({{0, 0, 5}}, 60000));
    }
}

TEST(DrawingEdits, SplitsByTileRowsGiveTheLayersOfPixelLabelling) {
    // Large regions over tiles of one value, lines with gaps, a reg layer
    // covering whole tiles and a reg line: random cuts, strokes and lines
    // on three drawings, splitting by the tile walk (bounded check on and
    // off) and pixel by pixel.
    auto make = [] {
        const int w = 260;
        const int h = 200;
        AlignedPixmap image(make_grey_pixmap(w, h,
                                             [](int x, int y) {
                                                 return (x == 90 && (y < 100 || y > 103)) ||
                                                        (y == 120 && (x < 200 || x > 202)) ||
                                                        (x >= 20 && x < 22 && y >= 30 && y < 32);
                                             }),
                            true, test_alignment(), true);
        auto d = std::make_unique<Drawing>(&image, nullptr, nullptr, nullptr);
        std::vector<RegSource> regs(1);
        regs[0].mask = DrawOneBitRLERunArray(w, h, 0);
        regs[0].mask.set_rect(IntRect(128, 64, 128, 192), true);
        regs[0].mask.set_rect(IntRect(h, 0, 230, 231), true);
        d->set_reg_sources(std::move(regs));
        d->process(ProcessParams());
        return d;
    };
    auto walk = make();
    auto walk_whole = make();
    auto pixel = make();
    walk_whole->set_bounded_split_check(false);
    pixel->set_bounded_split_check(false);
    pixel->set_pixel_split_labelling(true);
    Drawing* drawings[3] = {walk.get(), walk_whole.get(), pixel.get()};
    uint32_t state = 4242;
    auto rnd = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int step = 0; step < 80; ++step) {
        const int kind = rnd(4);
        bool done[3];
        if (kind < 2) {
            // Bars across much of the drawing (cuts) or short strokes.
            const bool across = rnd(2) == 0;
            const int len = across ? 100 + rnd(200) : 1 + rnd(30);
            const int thick = 1 + rnd(3);
            const int mw = kind == 0 ? len : thick;
            const int mh = kind == 0 ? thick : len;
            DrawOneBitRLERunArray m(mw, mh, 0);
            m.set_rect(IntRect(mh, 0, 0, mw), true);
            const IntVector2 at(rnd(280) - 20, rnd(220) - 20);
            const IntVector2 seed(rnd(260), rnd(200));
            const TemplateColour c = sys(kRedIndex + rnd(3));
            const IntVector2* s = rnd(3) == 0 ? &seed : nullptr;
            for (int i = 0; i < 3; ++i) {
                done[i] = drawings[i]->set_colour(0, at, &m, c, nullptr, s, nullptr);
            }
        } else {
            IntPoint2PixList px;
            const IntVector2 p0(rnd(260), rnd(200));
            const IntVector2 p1(rnd(260), rnd(200));
            px.add(p0, IntVector2(p1.x, p0.y));
            px.add(IntVector2(p1.x, p0.y), p1);
            for (int i = 0; i < 3; ++i) {
                done[i] = drawings[i]->draw_line(px, kind == 2);
            }
        }
        for (int i = 1; i < 3; ++i) {
            ASSERT_EQ(done[i], done[0]) << "step " << step << " kind " << kind;
            for (int layer = 0; layer < 3; ++layer) {
                ASSERT_TRUE(drawings[i]->inq_layers()->inq_layer(layer)->same_content(
                    *walk->inq_layers()->inq_layer(layer)))
                    << "step " << step << " kind " << kind << " drawing " << i << " layer "
                    << layer;
            }
        }
    }
    expect_valid(*walk, "after the random edits");
    // The edits did split regions.
    EXPECT_GT(paint_of(*walk).inq_num_regions(), 20);
}

TEST(DrawingEdits, RenamingIsUndoable) {
    ChangeMngr mngr(10);
    auto d = make_drawing(
        4, 4, [](int, int) { return false; }, &mngr);
    d->set_name("A1");
    mngr.end_update("Name");
    d->set_name("A2");
    mngr.end_update("Name");
    ASSERT_TRUE(mngr.undo());
    EXPECT_EQ(d->inq_name(), KRVString("A1"));
    ASSERT_TRUE(mngr.redo());
    EXPECT_EQ(d->inq_name(), KRVString("A2"));
}

TEST(DrawingEdits, BoundedSplitCheckGivesTheLayersOfFullLabelling) {
    // A grid of lines with gaps, so strokes both cut regions apart and leave
    // them whole, and erasing reopens gaps; the same random edits on two
    // drawings, one labelling every touched region whole.
    auto lines = [](int x, int y) {
        return (x % 17 == 8 && y % 23 != 3) || (y % 19 == 9 && x % 29 != 5);
    };
    auto fast = make_drawing(90, 80, lines);
    auto full = make_drawing(90, 80, lines);
    full->set_bounded_split_check(false);
    uint32_t state = 12345;
    auto rnd = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int step = 0; step < 300; ++step) {
        const int kind = rnd(4);
        bool a = false;
        bool b = false;
        if (kind < 2) {
            const int mw = 1 + rnd(kind == 0 ? 40 : 4);
            const int mh = 1 + rnd(kind == 0 ? 4 : 40);
            DrawOneBitRLERunArray m(mw, mh, 0);
            IntPoint2PixList px;
            for (int y = 0; y < mh; ++y) {
                px.add(IntVector2(0, y), IntVector2(mw - 1, y));
            }
            m.draw_line_into(px, true, nullptr);
            const IntVector2 at(rnd(100) - 5, rnd(90) - 5);
            const IntVector2 seed(rnd(90), rnd(80));
            const TemplateColour c = sys(kRedIndex + rnd(3));
            const IntVector2* s = rnd(2) ? &seed : nullptr;
            a = fast->set_colour(0, at, &m, c, nullptr, s, nullptr);
            b = full->set_colour(0, at, &m, c, nullptr, s, nullptr);
        } else {
            IntPoint2PixList px;
            const IntVector2 p0(rnd(90), rnd(80));
            const IntVector2 p1(rnd(90), rnd(80));
            px.add(p0, IntVector2(p1.x, p0.y));
            px.add(IntVector2(p1.x, p0.y), p1);
            const bool add = kind == 2;
            a = fast->draw_line(px, add);
            b = full->draw_line(px, add);
        }
        ASSERT_EQ(a, b) << "step " << step << " kind " << kind;
        ASSERT_TRUE(paint_of(*fast).same_content(paint_of(*full)))
            << "step " << step << " kind " << kind;
        ASSERT_TRUE(
            fast->inq_layers()->inq_layer(1)->same_content(*full->inq_layers()->inq_layer(1)))
            << "step " << step << " kind " << kind;
        // Adjacency cached before the edit and kept by it must equal
        // adjacency worked out afresh.
        const_cast<RegionLayerSet*>(full->inq_layers())->invalidate_all();
        for (int layer = 0; layer < 2; ++layer) {
            for (zt_region r : fast->inq_layers()->inq_layer(layer)->inq_regions()) {
                ASSERT_EQ(fast->inq_layers()->same_layer_adjacent(layer, r),
                          full->inq_layers()->same_layer_adjacent(layer, r))
                    << "step " << step << " kind " << kind << " layer " << layer;
                ASSERT_EQ(fast->inq_layers()->cross_layer_adjacent(layer, r),
                          full->inq_layers()->cross_layer_adjacent(layer, r))
                    << "step " << step << " kind " << kind << " layer " << layer;
            }
        }
    }
    expect_valid(*fast, "after the random edits");
}

// With every id of a layer in use an edit that needs a new region cannot
// make one: the edit still lands, the region it would have split keeps its
// id in pieces (the layer is marked as possibly disconnected, so later
// checks expect it), the program error is written once per drawing, and
// undo brings back the exact layers. A line that would need a line region
// of its own is not drawn. The fixtures hold more regions than
// ids, so processing already used every id of the layer.
TEST(DrawingEdits, EditsWithNoRegionIdLeftLandWithoutSplittingAndUndoExactly) {
    // A grid of one-pixel cells (more than 65,535 of them) with one 9 x 9
    // cell at (401..409, 401..409) to cut.
    const auto cells = [](int x, int y) {
        const bool big = x >= 401 && x <= 409 && y >= 401 && y <= 409;
        return !big && (x % 2 == 0 || y % 2 == 0);
    };
    // More than 65,535 separate dots left of x = 514, nothing right of it.
    const auto dots = [](int x, int y) { return x < 514 && x % 2 == 0 && y % 2 == 0; };
    struct Case {
        const char* what;
        std::function<bool(int, int)> line;
        int exhausted_layer;
        IntVector2 from, to;
        IntVector2 left, right;  // paint pixels on either side of the cut
    };
    const Case cases[] = {
        {"cut", cells, 0, IntVector2(405, 401), IntVector2(405, 409), IntVector2(403, 405),
         IntVector2(407, 405)},
        {"lone line", dots, 1, IntVector2(530, 5), IntVector2(530, 7), IntVector2(-1, -1),
         IntVector2(-1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeMngr mngr(50);
        testing::internal::CaptureStderr();
        auto d = make_drawing(540, 514, c.line, &mngr);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(d->inq_layers()->inq_layer(c.exhausted_layer)->inq_num_regions(), 65535);
        const zt_region before_left =
            c.left.x < 0 ? ZT_NO_REGION : paint_of(*d).label_at(c.left.x, c.left.y);
        ASSERT_EQ(before_left == ZT_NO_REGION, c.left.x < 0);
        const LayersCopy before(*d);

        // Two such edits: the second reports nothing more.
        IntPoint2PixList line;
        line.add(c.from, c.to);
        IntPoint2PixList again;
        again.add(IntVector2(c.from.x - 2, c.from.y), IntVector2(c.to.x - 2, c.to.y));
        testing::internal::CaptureStderr();
        // A line with no line next to it has no region to join: nothing is
        // drawn and the call says so.
        const bool lands = before_left != ZT_NO_REGION;
        EXPECT_EQ(d->draw_line(line, true), lands);
        EXPECT_EQ(mngr.end_update("Pencil"), lands);
        EXPECT_EQ(d->draw_line(again, true), lands);
        EXPECT_EQ(mngr.end_update("Pencil"), lands);
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string message = "has no region id left";
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_EQ(errors.find(message), errors.rfind(message)) << errors;

        EXPECT_TRUE(d->inq_layers()->inq_may_be_disconnected(c.exhausted_layer));
        EXPECT_EQ(d->inq_layers()->inq_layer(c.exhausted_layer)->inq_num_regions(), 65535);
        if (!lands) {
            EXPECT_TRUE(before.same_as(*d));
            expect_valid(*d, "after the refused edits");
            continue;
        }
        // The line's pixels went into the line layer, and both sides of it
        // still carry the one id.
        EXPECT_NE(d->inq_layers()->inq_layer(1)->label_at(c.from.x, c.from.y + 4), ZT_NO_REGION);
        EXPECT_EQ(paint_of(*d).label_at(c.left.x, c.left.y), before_left);
        EXPECT_EQ(paint_of(*d).label_at(c.right.x, c.right.y), before_left);
        expect_valid(*d, "after the edits");

        ASSERT_TRUE(mngr.undo());
        ASSERT_TRUE(mngr.undo());
        EXPECT_TRUE(before.same_as(*d));
        expect_valid(*d, "after undo");
    }
}

namespace {

// Whether layer l of a and b group their pixels alike, whatever the ids.
void expect_same_grouping(const Drawing& a, const Drawing& b, int l) {
    const RegionLayer& la = *a.inq_layers()->inq_layer(l);
    const RegionLayer& lb = *b.inq_layers()->inq_layer(l);
    std::map<zt_region, zt_region> a_to_b;
    std::map<zt_region, zt_region> b_to_a;
    for (int y = 0; y < a.inq_height(); ++y) {
        for (int x = 0; x < a.inq_width(); ++x) {
            const zt_region ra = la.label_at(x, y);
            const zt_region rb = lb.label_at(x, y);
            ASSERT_EQ(ra == ZT_NO_REGION, rb == ZT_NO_REGION)
                << "layer " << l << " " << x << "," << y;
            if (ra == ZT_NO_REGION) {
                continue;
            }
            ASSERT_EQ(a_to_b.emplace(ra, rb).first->second, rb)
                << "layer " << l << ": " << x << "," << y << " is grouped apart from the rest of "
                << ra;
            ASSERT_EQ(b_to_a.emplace(rb, ra).first->second, ra)
                << "layer " << l << ": " << x << "," << y << " is grouped with other pixels than "
                << rb;
        }
    }
}

// An outline broken by a gap in its top, with a stripe across its middle.
struct GapOutline {
    const char* name;
    int w;
    int h;
    std::function<bool(int, int)> closed;
    std::function<bool(int, int)> gap;
    // A reg line (x, y_from to y_to) of reg layer 0, or none.
    int reg_x = -1;
    int reg_from = 0;
    int reg_to = 0;
};

// Gives d a reg layer of one upright reg line and processes it again.
void add_reg_line(Drawing& d, int x, int from, int to) {
    std::vector<RegSource> regs(1);
    regs[0].mask = DrawOneBitRLERunArray(d.inq_width(), d.inq_height(), 0);
    regs[0].mask.set_rect(IntRect(to + 1, from, x, x + 1), true);
    ASSERT_TRUE(d.set_reg_sources(std::move(regs)));
    ASSERT_TRUE(d.process(ProcessParams()));
}

bool in_box(int x, int y, int t) {
    const bool inside = x >= 5 && x <= 44 && y >= 5 && y <= 34;
    const bool edge = x < 5 + t || x > 44 - t || y < 5 + t || y > 34 - t;
    const bool stripe = y >= 20 && y < 20 + t;
    return inside && (edge || stripe);
}

}  // namespace

// Closing a gap cuts the region that ran through it in two: the lines
// around the new piece then lie between other regions, and their segments
// must be the ones processing gives the outline drawn closed (so an Ink
// click on the arc inks that arc alone, not the whole outline and the
// stripe). Undo brings back the segments of the open outline, and an ink
// given to the outline before stays on every piece of it. The gaps are at
// the top: the piece cut off there is numbered last, as processing numbers
// it (rows upwards), and a junction pixel that three regions reach at once
// goes by the lower numbers, so the segments match pixel for pixel.
TEST(DrawingEdits, ClosingAGapGroupsTheSegmentsAsTheOutlineDrawnClosed) {
    const GapOutline cases[] = {
        {"one-pixel box", 50, 40, [](int x, int y) { return in_box(x, y, 1); },
         [](int x, int y) { return y == 34 && x >= 20 && x <= 23; }},
        {"three-pixel box", 50, 40, [](int x, int y) { return in_box(x, y, 3); },
         [](int x, int y) { return y >= 32 && x >= 20 && x <= 30; }},
        // A reg line splits the box upright from the bottom edge up through
        // the gap into the paper: its stretch between the two upper halves
        // and its stretch in the paper are one reg segment while both
        // halves run out into the paper, two once the gap is closed.
        {"three-pixel box and a reg line", 50, 40, [](int x, int y) { return in_box(x, y, 3); },
         [](int x, int y) { return y >= 32 && x >= 20 && x <= 30; }, 25, 8, 38},
    };
    for (const GapOutline& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeMngr mngr(50);
        auto open = make_drawing(
            c.w, c.h, [&](int x, int y) { return c.closed(x, y) && !c.gap(x, y); }, &mngr);
        auto closed = make_drawing(c.w, c.h, c.closed);
        if (c.reg_x >= 0) {
            ASSERT_NO_FATAL_FAILURE(add_reg_line(*open, c.reg_x, c.reg_from, c.reg_to));
            ASSERT_NO_FATAL_FAILURE(add_reg_line(*closed, c.reg_x, c.reg_from, c.reg_to));
        }
        const int layers = open->inq_layers()->inq_num_layers();
        // Inked before the gap is closed.
        std::vector<std::pair<zt_region, zt_lcolour>> ink;
        for (zt_region r : open->inq_layers()->inq_layer(1)->inq_regions()) {
            ink.push_back({r, kRedIndex});
        }
        ASSERT_TRUE(open->recolour_regions(1, ink, nullptr));
        ASSERT_TRUE(mngr.end_update("Ink"));
        const LayersCopy before(*open);
        const RegionLayer reg_before(*open->inq_layers()->inq_layer(layers - 1));

        IntPoint2PixList closing;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                if (c.closed(x, y) && c.gap(x, y)) {
                    closing.add(IntVector2(x, y));
                }
            }
        }
        ASSERT_TRUE(open->draw_line(closing, true));
        ASSERT_TRUE(mngr.end_update("Gap Fix"));
        for (int l = 0; l < layers; ++l) {
            expect_same_grouping(*open, *closed, l);
        }
        for (zt_region r : open->inq_layers()->inq_layer(1)->inq_regions()) {
            EXPECT_EQ(open->inq_layers()->inq_layer(1)->inq_entry(r)->colour, kRedIndex) << r;
        }
        expect_valid(*open, "closed");
        const LayersCopy after(*open);
        const RegionLayer reg_after(*open->inq_layers()->inq_layer(layers - 1));

        ASSERT_TRUE(mngr.undo());
        EXPECT_TRUE(before.same_as(*open));
        EXPECT_TRUE(reg_before.same_content(*open->inq_layers()->inq_layer(layers - 1)));
        ASSERT_TRUE(mngr.redo());
        EXPECT_TRUE(after.same_as(*open));
        EXPECT_TRUE(reg_after.same_content(*open->inq_layers()->inq_layer(layers - 1)));
    }
}
