// A mipmapped image shown on four corners, rendered at screen resolution.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/panelkit/DisplayMipMap.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// 64 x 32 at 60 dpi (one pixel per field unit): columns alternate black and
// white, so a reduction that picks pixels instead of averaging them shows
// stripes, and a red ramp down the rows tells the rows apart.
std::string write_striped_tiff(const ScratchFolder& dir) {
    KRVPixmap p(64, 32, kPixTypeRGB8);
    for (int y = 0; y < 32; ++y) {
        unsigned char* row = p.inq_row(y);
        for (int x = 0; x < 64; ++x) {
            const unsigned char v = (x % 2) ? 255 : 0;
            // Rows 0 to 31 give red 0 to 248, so the ramp stays within a byte, and neighbouring
            // rows differ by 8, well above the tolerance of 2 used below.
            row[3 * x] = static_cast<unsigned char>(y * 8);
            row[3 * x + 1] = v;
            row[3 * x + 2] = v;
        }
    }
    p.set_dpi(60, 1);
    const std::string path = dir / "striped.tif";
    // An ASSERT macro returns void and cannot be used in a function that returns a string. A
    // failed write is therefore only recorded here, and the path is returned all the same.
    EXPECT_TRUE(write_tiff_file(p, path, 0, 0, true));
    return path;
}

// The screen area stays at 200 x 100 pixels and only the zoom varies, so the canvas part in view
// is 200/zoom by 100/zoom: 800 x 400 units at zoom 0.25, 50 x 25 at zoom 4.
void view_at(RecordingPainter& painter, const Vector2& origin, double zoom) {
    painter.set_view(origin, zoom, KRVRectangle(Vector2(0, 0), 200, 100));
}

}  // namespace

TEST(DisplayMipMap, ShowsTheImagePixelsAtZoomOneAndASmoothedReductionAtAQuarter) {
    ScratchFolder dir;
    const std::string path = write_striped_tiff(dir);
    // The raw pointer is kept so that the render can be compared with the levels of the very image
    // the graphic draws from.
    auto* image = new TiledMipMap(path, nullptr, nullptr, 0, false);
    ASSERT_TRUE(image->inq_is_loaded());
    DisplayMipMap shown(image, true);
    shown.set_place(KRVRectangle(Vector2(0, 0), 64, 32));

    RecordingPainter full;
    view_at(full, Vector2(0, 0), 1.0);
    shown.draw_self(&full, KRVDrawNormal);
    const KRVPixmap* r = shown.inq_screen_render();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->inq_width(), 64);
    ASSERT_EQ(r->inq_height(), 32);
    ASSERT_EQ(full.count(RecordingPainter::Image), 1);
    const KRVPixmap* level0 = image->inq_level_pixmap(0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The two strides differ: the level has the 3 bytes per pixel of the RGB file, while
            // the render's stride is asked for, since it also carries an alpha sample at index 3.
            const unsigned char* got = r->inq_row_RO(y) + x * r->inq_bytes_per_pixel();
            const unsigned char* want = level0->inq_row_RO(y) + 3 * x;
            ASSERT_EQ(got[0], want[0]) << x << "," << y;
            ASSERT_EQ(got[1], want[1]) << x << "," << y;
            ASSERT_EQ(got[3], 255) << x << "," << y;
        }
    }

    // A fresh painter, so that find_first at the end meets the image of this draw and not the one
    // recorded at zoom 1.
    RecordingPainter quarter;
    view_at(quarter, Vector2(0, 0), 0.25);
    shown.draw_self(&quarter, KRVDrawNormal);
    // The render is fetched again after the draw, because the new zoom calls for one of another
    // size: 64 x 0.25 = 16 by 32 x 0.25 = 8.
    r = shown.inq_screen_render();
    ASSERT_EQ(r->inq_width(), 16);
    ASSERT_EQ(r->inq_height(), 8);
    // rasterkit's own reduction of the image to that size.
    const KRVPixmap* level2 = image->inq_level_pixmap(2);
    ASSERT_EQ(level2->inq_width(), 16);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const unsigned char* got = r->inq_row_RO(y) + x * r->inq_bytes_per_pixel();
            const unsigned char* want = level2->inq_row_RO(y) + 3 * x;
            for (int s = 0; s < 3; ++s) {
                // Both samples are unsigned char but are promoted to int before the subtraction,
                // so a negative difference survives for abs to handle.
                EXPECT_LE(std::abs(got[s] - want[s]), 2) << x << "," << y << " sample " << s;
            }
            // Each reduced pixel covers four columns, two at 0 and two at 255, which average to
            // 127.5. A reduction that picked one pixel would give 0 or 255 and fail here.
            EXPECT_NEAR(got[1], 128, 2) << "stripes averaged at " << x << "," << y;
        }
    }
    // The image lands on its place, in canvas units.
    const auto* item = quarter.find_first(RecordingPainter::Image);
    ASSERT_NE(item, nullptr);
    // The bounds are still 64 x 32 although the pixmap drawn is 16 x 8: the zoom changes the
    // render's resolution and not the place.
    EXPECT_EQ(item->bounds, BoundingBox(Vector2(0, 0), Vector2(64, 32)));
}

TEST(DisplayMipMap, RendersOnlyTheShownPartAndReusesIt) {
    ScratchFolder dir;
    DisplayMipMap shown(new TiledMipMap(write_striped_tiff(dir), nullptr, nullptr, 0, false), true);
    shown.set_place(KRVRectangle(Vector2(0, 0), 64, 32));
    // At zoom 4 the view of 200 x 100 screen pixels shows canvas 10..60 x 8..33.
    RecordingPainter painter;
    view_at(painter, Vector2(10, 8), 4.0);
    shown.draw_self(&painter, KRVDrawNormal);
    const KRVPixmap* r = shown.inq_screen_render();
    ASSERT_NE(r, nullptr);
    // The 50 canvas units across the view all lie on the image: 50 x 4 = 200 pixels.
    EXPECT_EQ(r->inq_width(), 200);
    // Only canvas y 8 to 32 holds image, so the height is 24 x 4 = 96 and not the full 100 of the
    // view.
    EXPECT_EQ(r->inq_height(), 96);  // the image ends at canvas y 32
    shown.draw_self(&painter, KRVDrawNormal);
    // Neither view nor place changed between the draws, so the same pixmap object must come back.
    EXPECT_EQ(shown.inq_screen_render(), r);
}

TEST(DisplayMipMap, AnImageThatIsNotLoadedOrAPlaceWithoutAreaDrawsNothing) {
    ScratchFolder dir;
    // Nothing writes this file. The graphic still gets a valid place below, so the absent image
    // alone is what keeps it from drawing.
    DisplayMipMap missing(new TiledMipMap(dir / "absent.tif", nullptr, nullptr, 0, false), true);
    missing.set_place(KRVRectangle(Vector2(0, 0), 64, 32));
    RecordingPainter painter;
    view_at(painter, Vector2(0, 0), 1.0);
    missing.draw_self(&painter, KRVDrawNormal);
    EXPECT_EQ(painter.count(RecordingPainter::Image), 0);

    DisplayMipMap flat(new TiledMipMap(write_striped_tiff(dir), nullptr, nullptr, 0, false), true);
    // All three corners lie on y 0 and the first two coincide, so the place is 64 long but has no
    // height. The image itself loads, which leaves the shape as the only reason to draw nothing.
    flat.set_corners(Vector2(0, 0), Vector2(0, 0), Vector2(64, 0));
    // The painter is the one used for the missing image. Its count covers both draws and must
    // still be 0.
    flat.draw_self(&painter, KRVDrawNormal);
    EXPECT_EQ(painter.count(RecordingPainter::Image), 0);
    EXPECT_EQ(flat.inq_screen_render(), nullptr);
}
