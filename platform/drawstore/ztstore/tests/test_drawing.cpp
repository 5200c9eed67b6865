// Drawings in memory: how they are made from images, their state, notes and
// the greyscale layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"

namespace {

// Counts destroyed CountedPixmaps for the whole process. A test must reset it before relying on
// its value.
int g_freed = 0;

// Makes ownership visible: set_grayscale takes a raw pointer, and the count shows whether a
// refused pixmap was deleted.
class CountedPixmap : public KRVPixmap {
  public:
    CountedPixmap(int w, int h, PixType t = kPixTypeGrey8) : KRVPixmap(w, h, t) {
        set_colour(KRVColour(1.0));
    }
    ~CountedPixmap() override { ++g_freed; }
};

// Line predicate for make_grey_pixmap that marks no pixel, which gives a blank image.
bool no_line(int, int) {
    return false;
}

}  // namespace

TEST(RefDrawing, PixelsOfEveryGreyKindBecomeEightBitGrey) {
    struct Case {
        const char* what;
        PixType type;
        KRVColour in[2];
        // Expected grey bytes. Black at alpha 0.4 over white leaves 0.6 * 255 = 153, and alpha 0
        // leaves pure white whatever the grey. Luma weighs red by 0.299, so 76.2 becomes 76, and
        // blue by 0.114, so 29.07 becomes 29.
        unsigned char out[2];
    };
    // 16-bit: 25829 / 257 = 100.5 rounds up; with alpha, grey over white.
    const Case cases[] = {
        {"8-bit grey", kPixTypeGrey8, {KRVColour(0.0), KRVColour(200 / 255.0)}, {0, 200}},
        {"16-bit grey", kPixTypeGrey16, {KRVColour(25829 / 65535.0), KRVColour(1.0)}, {101, 255}},
        {"grey and alpha",
         kPixTypeGreyAlpha8,
         {KRVColour(0, 0, 0, 0.4), KRVColour(0.2, 0.2, 0.2, 0.0)},
         {153, 255}},
        {"colour by luma", kPixTypeRGB8, {KRVColour(1, 0, 0), KRVColour(0, 0, 1)}, {76, 29}},
    };
    for (const Case& c : cases) {
        auto* pm = new KRVPixmap(2, 1, c.type);
        pm->set_pixel(0, 0, c.in[0]);
        pm->set_pixel(1, 0, c.in[1]);
        auto* image = new AlignedImage(pm, true, test_alignment(150.0, Vector2(-7.5, 4)));
        image->set_orientation(3);
        // The constructor takes the address of this pointer, takes over the image and sets the
        // pointer to null. That is why the test never deletes the image.
        AlignedImage* holder = image;
        RefDrawing d(&holder, nullptr, nullptr, nullptr);
        EXPECT_EQ(holder, nullptr) << c.what;
        ASSERT_EQ(d.inq_size(), IntVector2(2, 1)) << c.what;
        std::unique_ptr<KRVPixmap> g = d.inq_grayscale(0);
        ASSERT_TRUE(g) << c.what;
        EXPECT_EQ(g->inq_pixel_type(), kPixTypeGrey8);
        EXPECT_EQ(g->inq_row_RO(0)[0], c.out[0]) << c.what;
        EXPECT_EQ(g->inq_row_RO(0)[1], c.out[1]) << c.what;
        EXPECT_DOUBLE_EQ(g->inq_dpi(), 150.0);
        EXPECT_EQ(g->inq_origin(), Vector2(-7.5, 4));
        EXPECT_DOUBLE_EQ(d.inq_align_info().inq_dpi(), 150.0);
        EXPECT_EQ(d.inq_align_info().inq_fc_origin(), Vector2(-7.5, 4));
        EXPECT_EQ(d.inq_info4read()->inq_orientation(), 3);
        // A reference drawing is already processed when its constructor returns, unlike a Drawing
        // made from an AlignedPixmap, which starts at status 0.
        EXPECT_GE(d.inq_process_status(), 1) << c.what;
        EXPECT_TRUE(d.validate());
    }
}

TEST(RefDrawing, NoImageGivesAnUnscannedDrawingWithAMessage) {
    AlignedImage* empty_holder = nullptr;
    auto* no_pixels = new AlignedImage(nullptr, true, test_alignment());
    AlignedImage* holder2 = no_pixels;
    // Three ways of having no image: no holder at all, a holder that points to nothing, and an
    // image without pixels.
    AlignedImage** holders[] = {nullptr, &empty_holder, &holder2};
    for (AlignedImage** h : holders) {
        testing::internal::CaptureStderr();
        RefDrawing d(h, nullptr, nullptr, nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(d.inq_process_status(), -1);
        EXPECT_FALSE(d.inq_grayscale(0));
        EXPECT_NE(err.find("unscanned"), std::string::npos) << err;
        // The first case has no holder to look at. In the last one the image must be taken from
        // the holder even though it was of no use.
        if (h) {
            EXPECT_EQ(*h, nullptr);
        }
    }
}

TEST(Drawing, FromAnAlignedPixmapStaysUnprocessed) {
    AlignedPixmap image(make_grey_pixmap(6, 4, [](int x, int) { return x == 2; }), true,
                        test_alignment(300.0, Vector2(1, 1)), false);
    Drawing d(&image, nullptr, nullptr, nullptr);
    // Status 0 means there is an image but no regions yet. A drawing without an image has -1, and
    // a processed one has 1.
    EXPECT_EQ(d.inq_process_status(), 0);
    EXPECT_FALSE(d.inq_is_processed());
    EXPECT_EQ(d.inq_size(), IntVector2(6, 4));
    EXPECT_TRUE(d.is_dirty());
    EXPECT_FALSE(d.inq_layers());
    EXPECT_FALSE(d.inq_region_layer_lcolour_map(0));
    // An unprocessed drawing still hands out an interface, so callers must ask inq_is_valid before
    // they read regions through it.
    EXPECT_FALSE(d.new_region_lyr_interface4read(0)->inq_is_valid());
    // The drawing copied the pixmap: the image's own is untouched by it.
    EXPECT_EQ(d.inq_grayscale(0)->inq_row_RO(0)[2], 0);

    Drawing none(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(none.inq_process_status(), -1);
    EXPECT_NE(none.inq_id(), d.inq_id());
    EXPECT_FALSE(none.is_dirty());

    // Frame in field units: origin and size / (dpi / 60).
    const KRVRectangle f = d.inq_real_boundary_rectangle(true);
    // At 300 dpi one field unit is 300 / 60 = 5 pixels, so the 6 x 4 image measures 1.2 by 0.8.
    EXPECT_DOUBLE_EQ(f.inq_width(), 6 / 5.0);
    EXPECT_DOUBLE_EQ(f.inq_height(), 4 / 5.0);
}

TEST(Drawing, RingProcessesIntoTwoUnpaintedRegionsAndALine) {
    auto d = make_drawing(12, 12, ring_b);
    ASSERT_EQ(d->inq_process_status(), 1);
    // Layer 0 holds the paint regions and layer 1 the lines. Reg layers follow from 2.
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    const RegionLayer* line = d->inq_layers()->inq_layer(1);
    ASSERT_EQ(paint->inq_num_regions(), 2);
    ASSERT_EQ(line->inq_num_regions(), 1);
    EXPECT_EQ(paint->inq_entry(0)->colour, ZT_LCOLOUR_UNPAINTED);
    EXPECT_EQ(paint->inq_entry(1)->colour, ZT_LCOLOUR_UNPAINTED);
    EXPECT_EQ(line->inq_entry(0)->colour, ZT_LCOLOUR_DEFAULT_INK);
    // The two counts add up to 108 + 36 = 144, which is all of 12 x 12. The pixels under the ring
    // therefore belong to paint regions too, and the paint layer has no holes where lines run.
    EXPECT_EQ(paint->inq_entry(0)->count, 108);
    EXPECT_EQ(paint->inq_entry(1)->count, 36);
    EXPECT_EQ(d->inq_number_of_unfilled_regions(), 2);
    std::string why;
    EXPECT_TRUE(d->validate(&why)) << why;
}

TEST(Drawing, RemoveProcessingKeepsTheGreyscaleAndDropsNotes) {
    auto d = make_drawing(12, 12, ring_b);
    d->inq_notecontainer4readwrite()->add(new Note(Vector2(1, 1), "check"));
    // Taken after the note is added, so the later increase can only come from remove_processing.
    const unsigned before = d->inq_modification_count();
    d->remove_processing();
    EXPECT_EQ(d->inq_process_status(), 0);
    EXPECT_EQ(d->inq_notecontainer4read()->size(), 0);
    EXPECT_TRUE(d->inq_grayscale(0));
    EXPECT_GT(d->inq_modification_count(), before);
    // Processing can run again because the greyscale it starts from was kept.
    ASSERT_TRUE(d->process(ProcessParams()));
    EXPECT_EQ(d->inq_process_status(), 1);
}

TEST(Drawing, NoteChangesMarkTheDrawingDirty) {
    Drawing d(nullptr, nullptr, nullptr, nullptr);
    auto* note = new Note(Vector2(2, 3), "fix ear");
    d.inq_notecontainer4readwrite()->add(note);
    EXPECT_TRUE(d.is_dirty());
    // The flag is cleared on the drawing, the container and the note. Otherwise a flag left over
    // from adding the note could make the next check pass.
    d.set_dirty(false);
    d.inq_notecontainer4readwrite()->set_dirty(false);
    note->set_dirty(false);
    auto* arrow = new Arrow(Vector2(4, 4));
    note->add(arrow);
    // The arrow was added to the note alone, so the change has to travel up through the container
    // to the drawing.
    EXPECT_TRUE(d.is_dirty());
    EXPECT_TRUE(note->remove(arrow));
    EXPECT_FALSE(note->remove(arrow));
    EXPECT_TRUE(d.inq_notecontainer4readwrite()->remove(note));
    EXPECT_EQ(d.inq_notecontainer4read()->size(), 0);
}

TEST(Drawing, RegSourcesOfAnotherSizeAreRefusedAndGoodOnesMakeRegLayers) {
    auto d = make_drawing(12, 12, ring_b);
    std::vector<RegSource> wrong(1);
    // The mask is 5 x 5 but the drawing is 12 x 12. Sources must match the drawing's size exactly.
    wrong[0].mask = DrawOneBitRLERunArray(5, 5, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(d->set_reg_sources(std::move(wrong)));
    testing::internal::GetCapturedStderr();

    std::vector<RegSource> ok(1);
    ok[0].mask = DrawOneBitRLERunArray(12, 12, 0);
    ok[0].info.is_bg = true;
    IntPoint2PixList px;
    px.add(IntVector2(5, 5), IntVector2(6, 5));
    ok[0].mask.draw_line_into(px, true, nullptr);
    ASSERT_TRUE(d->set_reg_sources(std::move(ok)));
    // set_reg_sources only stores the sources. The reg layer checked below is built by this call.
    ASSERT_TRUE(d->process(ProcessParams()));
    EXPECT_EQ(d->inq_layers()->inq_num_reg_layers(), 1);
    EXPECT_EQ(d->inq_reg_info4read()->size(), 1);
    EXPECT_TRUE(d->inq_reg_info4read()->inq_is_bg(0));
    // There is one entry, so index 1 is out of range and must answer false.
    EXPECT_FALSE(d->inq_reg_info4read()->inq_is_bg(1));
    // Layer 2 is the first reg layer, and the short line from (5, 5) to (6, 5) forms its single
    // region.
    EXPECT_EQ(d->inq_layers()->inq_layer(2)->inq_num_regions(), 1);
    EXPECT_TRUE(d->validate());
}

TEST(DrawingGreyscale, AnotherSizeIsRefusedWhenProcessedAndGrowsAnUnprocessedDrawing) {
    auto d = make_drawing(12, 12, ring_b);
    // The counter is shared by the whole process, so it starts again from zero here.
    g_freed = 0;
    testing::internal::CaptureStderr();
    // The drawing is processed and its layers are 12 wide, so a greyscale 14 wide cannot fit them.
    EXPECT_FALSE(d->set_grayscale(new CountedPixmap(14, 12), IntRect(12, 0, 0, 14), 0));
    const std::string err = testing::internal::GetCapturedStderr();
    // set_grayscale owns the pixmap from the moment of the call, even when it refuses it. A caller
    // must not delete or reuse it after a failure.
    EXPECT_EQ(g_freed, 1);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(d->inq_size(), IntVector2(12, 12));

    // Other refusals free the pixmap too.
    testing::internal::CaptureStderr();
    // Refused in turn for the pixel type, for an unknown mode and for a null pixmap.
    EXPECT_FALSE(d->set_grayscale(new CountedPixmap(12, 12, kPixTypeRGBA8), IntRect(), 0));
    EXPECT_FALSE(d->set_grayscale(new CountedPixmap(12, 12), IntRect(), 3));
    EXPECT_FALSE(d->set_grayscale(nullptr, IntRect(), 0));
    testing::internal::GetCapturedStderr();
    // One freed by the size refusal plus two here. The null call had nothing to free.
    EXPECT_EQ(g_freed, 3);

    AlignedPixmap image(make_grey_pixmap(6, 4, no_line), true, test_alignment(60.0, Vector2(0, 0)),
                        false);
    Drawing trace(&image, nullptr, nullptr, nullptr);
    BitmapAlignment grown = trace.inq_align_info();
    grown.set_fc_origin(Vector2(-2, -1));
    // The new origin is set before the larger pixmap goes in. The pixmap is given no origin of its
    // own, so the (-2, -1) read back below comes from the drawing's alignment.
    trace.inq_info4readwrite()->set_alignment(grown);
    const unsigned before = trace.inq_modification_count();
    ASSERT_TRUE(trace.set_grayscale(new CountedPixmap(10, 8), IntRect(8, 0, 0, 10), 1));
    EXPECT_EQ(trace.inq_size(), IntVector2(10, 8));
    EXPECT_GT(trace.inq_modification_count(), before);
    std::unique_ptr<KRVPixmap> g = trace.inq_grayscale(0);
    EXPECT_EQ(g->inq_width(), 10);
    EXPECT_EQ(g->inq_origin(), Vector2(-2, -1));
    EXPECT_FALSE(trace.inq_grayscale(1));
}

// The owner of a grey pixel off the lines: the lowest line id at
// 8-direction distance 1, else at distance 2, else none.
static zt_region reference_owner(const Drawing& d, const KRVPixmap& grey, int x, int y) {
    const RegionLayer* line = d.inq_layers()->inq_layer(1);
    // Pixmap rows run opposite to y: in a drawing 80 high, y = 0 is row 79. White pixels and
    // pixels on a line have no owner.
    if (grey.inq_row_RO(d.inq_height() - 1 - y)[x] == 255 || line->label_at(x, y) != ZT_NO_REGION) {
        return ZT_NO_REGION;
    }
    for (int dist = 1; dist <= 2; ++dist) {
        // Starting from ZT_NO_REGION works with std::min only because that value is greater than
        // any real line id.
        zt_region owner = ZT_NO_REGION;
        for (int dy = -dist; dy <= dist; ++dy) {
            for (int dx = -dist; dx <= dist; ++dx) {
                // Visits just the ring at this distance, 8 pixels for 1 and 16 for 2, so the inner
                // pixels are not looked at twice.
                if (std::max(std::abs(dx), std::abs(dy)) == dist) {
                    // Near the edges this asks for labels outside the drawing, and relies on
                    // label_at answering ZT_NO_REGION there.
                    owner = std::min(owner, line->label_at(x + dx, y + dy));
                }
            }
        }
        if (owner != ZT_NO_REGION) {
            return owner;
        }
    }
    return ZT_NO_REGION;
}

TEST(DrawingGreyscale, InkOwnersAreTheNearestLowestLineOnTheWholeDrawingAndInPart) {
    // Separate strokes (several line ids) close to each other, to the edges
    // and across the 64-pixel tiles of the layers, then grey paper
    // everywhere off the lines.
    constexpr int w = 150;
    constexpr int h = 80;
    auto strokes = [](int x, int y) {
        return (x == 1 && y < 9) || (x == 4 && y > 3 && y < 70) || (y == 6 && x > 6 && x < 17) ||
               (x + y == 90 && x > 8) || (x == 148 && y < 3) || (y == 0 && x > 10 && x < 14) ||
               (x == 65 && y > 20) || (y == 62 && x > 30 && x < 120) || (x == 127 && y > 60);
    };
    for (int mode : {0, 1}) {
        auto d = make_drawing(w, h, strokes);
        // Guards the test itself. With too few separate lines, the rule that the lowest id wins
        // would hardly be exercised.
        ASSERT_GT(d->inq_layers()->inq_layer(1)->inq_num_regions(), 5);
        std::unique_ptr<KRVPixmap> g = d->inq_grayscale(0);
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                // Greys the white paper but leaves every seventh pixel of a row at 255, so that
                // white pixels without an owner are checked among the grey ones.
                if (g->inq_row(row)[x] == 255 && (x + row) % 7 != 0) {
                    g->inq_row(row)[x] = 250;
                }
            }
        }
        // The arguments are y2, y1, x1, x2, which gives rows 50 to 69 and columns 60 to 129.
        const IntRect part(70, 50, 60, 130);
        ASSERT_TRUE(d->set_grayscale(g.release(), IntRect(h, 0, 0, w), mode));
        // Mode 1 does not compute owners itself, so they are brought up to date for this part
        // only.
        if (mode == 1) {
            d->update_adjacent_info(part);
        }
        // The pixmap was released to the drawing above, so it is read back from there and not
        // deleted here.
        const KRVPixmap* grey = d->inq_grey_pixmap();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // An owner lies at most 2 pixels away, so the update must also be right in a
                // margin of 2 around the part: columns 58 to 131 and rows 48 to 71. Owners beyond
                // that are not promised and are skipped.
                if (mode == 1 &&
                    (x < part.x1 - 2 || x >= part.x2 + 2 || y < part.y1 - 2 || y >= part.y2 + 2)) {
                    continue;
                }
                ASSERT_EQ(d->inq_ink_owner(x, y), reference_owner(*d, *grey, x, y))
                    << mode << ": " << x << ", " << y;
            }
        }
    }
}

TEST(DrawingGreyscale, ModesZeroAndTwoUpdateInkOwnersModeOneLeavesThemToTheTool) {
    // A vertical line at x = 3; a grey fringe is painted at x = 5 afterwards.
    for (int mode : {0, 1, 2}) {
        auto d = make_drawing(8, 6, [](int x, int) { return x == 3; });
        // Column 5 is within reach of the line but still white, so it has no owner yet.
        EXPECT_EQ(d->inq_ink_owner(5, 2), ZT_NO_REGION);
        std::unique_ptr<KRVPixmap> g = d->inq_grayscale(0);
        for (int row = 0; row < 6; ++row) {
            g->inq_row(row)[5] = 200;
        }
        ASSERT_TRUE(d->set_grayscale(g.release(), IntRect(6, 0, 5, 6), mode));
        if (mode == 1) {
            // The pixel is grey by now, but in mode 1 the old answer stays until
            // update_adjacent_info runs.
            EXPECT_EQ(d->inq_ink_owner(5, 2), ZT_NO_REGION);
            d->update_adjacent_info(IntRect(6, 0, 5, 6));
        }
        // The line at x = 3 is 2 pixels away and is the only one, so its id is 0.
        EXPECT_EQ(d->inq_ink_owner(5, 2), 0) << mode;
        EXPECT_EQ(d->inq_ink_owner(6, 2), ZT_NO_REGION) << "white pixels have no owner";
    }
}
