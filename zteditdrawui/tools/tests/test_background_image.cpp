// Background images locked to the window or lying on the canvas: where they
// stand on screen as the view zooms, detached copies, and drawing over white.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/panelkit/RecordingPainter.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Compares position and size within 1e-9, since placements go through view conversions whose
// floating-point results need not be exact. The text in what tells which check failed.
void expect_rect(const KRVRectangle& got, const KRVRectangle& want, const char* what) {
    EXPECT_NEAR(got.inq_left(), want.inq_left(), 1e-9) << what;
    EXPECT_NEAR(got.inq_bottom(), want.inq_bottom(), 1e-9) << what;
    EXPECT_NEAR(got.inq_width(), want.inq_width(), 1e-9) << what;
    EXPECT_NEAR(got.inq_height(), want.inq_height(), 1e-9) << what;
}

// The placement is kept in canvas units, so the canvas's present view decides where it appears on
// screen.
KRVRectangle on_screen(const ZtDrawCanvas& canvas, const DisplayBackgroundPixmap& bg) {
    return canvas.canvas2screen(bg.inq_placement());
}

TEST(BackgroundImage, FitRefusesEmptyPicturesAndAreas) {
    // The picture covers the area instead of fitting inside it. For 200 x 100 over 100 x 100 the
    // larger ratio is 100 / 100 = 1, so the size stays 200 x 100, and centring puts the left edge
    // at 50 - 100 = -50.
    expect_rect(DisplayBackgroundPixmap::fit_pixmap_to_rect(200, 100,
                                                            KRVRectangle(Vector2(0, 0), 100, 100)),
                KRVRectangle(Vector2(-50, 0), 200, 100), "wide over square");
    // A zero width, a zero height, a negative width and an empty area each have to give an empty
    // rectangle.
    const struct {
        int w, h;
        KRVRectangle r;
    } empty[] = {{0, 100, KRVRectangle(Vector2(0, 0), 10, 10)},
                 {100, 0, KRVRectangle(Vector2(0, 0), 10, 10)},
                 {-4, 3, KRVRectangle(Vector2(0, 0), 10, 10)},
                 {10, 10, KRVRectangle()}};
    for (const auto& e : empty) {
        EXPECT_TRUE(DisplayBackgroundPixmap::fit_pixmap_to_rect(e.w, e.h, e.r).is_empty())
            << e.w << "x" << e.h;
    }
}

TEST(BackgroundImage, LockedKeepsItsScreenPlaceWhileZooming) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    auto* bg = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(20, 10, 0),
                                           KRVRectangle(Vector2(0, 0), 100, 100));
    canvas.set_non_place_paint_background(bg);
    // Measured before locking, so the checks below also show that locking itself does not move the
    // image.
    const KRVRectangle before = on_screen(canvas, *bg);
    bg->set_locked_to_window(true);
    EXPECT_TRUE(bg->inq_follows_view());
    // The two zooms use different centres and opposite directions, so a fixed size with a drifting
    // position would be caught too.
    canvas.zoom_about(Vector2(50, 50), 2.0, false);
    expect_rect(on_screen(canvas, *bg), before, "locked, zoomed in");
    canvas.zoom_about(Vector2(10, 70), 0.25, false);
    expect_rect(on_screen(canvas, *bg), before, "locked, zoomed out");

    // Unlocked, it stays where it stands now and then zooms with the drawing.
    const KRVRectangle canvas_place = bg->inq_placement();
    bg->set_locked_to_window(false);
    expect_rect(bg->inq_placement(), canvas_place, "unlocked keeps the canvas place");
    canvas.zoom_about(Vector2(0, 0), 2.0, false);
    expect_rect(bg->inq_placement(), canvas_place, "unlocked zooms with the drawing");
    // At the moment of unlocking the image still had its first screen width, so one zoom by 2
    // doubles exactly that width, whatever the earlier zooms were.
    EXPECT_NEAR(on_screen(canvas, *bg).inq_width(), before.inq_width() * 2, 1e-9);
}

TEST(BackgroundImage, MadeWithoutAnAreaFillsTheWindow) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(300, 200));
    auto* bg = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(30, 20, 0));
    EXPECT_TRUE(bg->inq_locked_to_window());
    // Without an area the placement comes from the window, so it stays empty until the image is on
    // a canvas.
    EXPECT_TRUE(bg->inq_placement().is_empty());  // no view yet
    canvas.set_non_place_paint_background(bg);
    // 30 x 20 and 300 x 200 have the same proportions, so covering the window at scale 10 leaves
    // no overhang and the rectangles match exactly.
    expect_rect(on_screen(canvas, *bg), KRVRectangle(Vector2(0, 0), 300, 200), "fills");
    canvas.zoom_about(Vector2(20, 20), 3.0, false);
    expect_rect(on_screen(canvas, *bg), KRVRectangle(Vector2(0, 0), 300, 200), "still fills");
}

TEST(BackgroundImage, DetachedCopySharesThePixmapAndOutlivesTheOriginal) {
    tools_qt_app();
    auto original = std::make_unique<DisplayBackgroundPixmap>(
        std::make_unique<KRVPixmap>(20, 10, 0), KRVRectangle(Vector2(0, 0), 100, 100));
    std::unique_ptr<DisplayBackgroundPixmap> copy = original->copy_detached();
    // Compares pointers: the copy holds the same pixmap, not a duplicate of its pixels.
    EXPECT_EQ(copy->inq_pixmap(), original->inq_pixmap());
    EXPECT_FALSE(copy->inq_locked_to_window());
    expect_rect(copy->inq_placement(), original->inq_placement(), "same place");
    // Destroying the original first shows that the copy keeps the shared pixmap alive by itself.
    original.reset();
    ASSERT_NE(copy->inq_pixmap(), nullptr);
    EXPECT_EQ(copy->inq_pixmap()->inq_width(), 20);  // still alive

    ZtDrawCanvas canvas;
    canvas.resized(Vector2(100, 100));
    auto* locked = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(5, 5, 0));
    canvas.set_non_place_paint_background(locked);
    // The copy stays locked but belongs to no canvas, so it has no window to take a screen box
    // from.
    std::unique_ptr<DisplayBackgroundPixmap> locked_copy = locked->copy_detached();
    EXPECT_TRUE(locked_copy->inq_locked_to_window());
    EXPECT_TRUE(locked_copy->inq_screen_box().is_empty());
}

TEST(BackgroundImage, DrawnOverWhiteBehindTheDrawing) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(200, 200));
    canvas.set_non_place_paint_background(new DisplayBackgroundPixmap(
        std::make_unique<KRVPixmap>(20, 10, 0), KRVRectangle(Vector2(0, 0), 100, 100)));
    RecordingPainter painter;
    canvas.display(painter, KRVRectangle(Vector2(0, 0), 200, 200));
    const auto& items = painter.inq_items();
    // Starts at the item count to mean "not found", which the assertion after the loop turns into
    // a failure.
    std::size_t image = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == RecordingPainter::Image) {
            image = i;
            break;
        }
    }
    ASSERT_LT(image, items.size());
    EXPECT_EQ(items[image].image_width, 20);
    // The index is unsigned, so image - 1 below would wrap round if the image were the first item.
    ASSERT_GT(image, 0u);
    const auto& white = items[image - 1];
    EXPECT_EQ(white.kind, RecordingPainter::RectFill);
    EXPECT_TRUE(white.colour == KRVColour(1.0));
    // The white covers the whole placed image, overhang included: 20 x 10 over 100 x 100 scales by
    // 10 to 200 x 100, with its left edge at 50 - 100 = -50.
    EXPECT_NEAR(white.bounds.inq_rectangle().inq_left(), -50, 1e-9);
    EXPECT_NEAR(white.bounds.inq_rectangle().inq_width(), 200, 1e-9);
}

}  // namespace
