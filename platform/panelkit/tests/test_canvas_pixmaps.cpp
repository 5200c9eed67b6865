// Pixmaps on canvases: displayed pixmaps, pixel buffers, bitmap backgrounds
// and pixmaps taken out of off-screen bitmaps.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/panelkit/BitmapBackground.h"
#include "platform/panelkit/DisplayPixmap.h"
#include "platform/panelkit/DisplayPixmapImage.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/OffScreenBitmap_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

TEST(DisplayPixmap, ShowsThePixmapAtItsScaleWithTheTopRowUp) {
    canvas_test_app();
    KRVPixmap pixmap(4, 2, kPixTypeRGB8);
    pixmap.set_colour(KRVColour(0, 0, 1));
    // Pixmap row 0 is the top row, so this one-row rectangle paints the upper half red and leaves
    // the lower half blue.
    pixmap.set_colour(KRVColour(1, 0, 0), IntRect(IntVector2(0, 0), 4, 1));  // the top row
    GraphicCanvas canvas;
    canvas.resized(Vector2(100, 100));
    auto* shown = new DisplayPixmap(&pixmap, 10.0);
    shown->set_position(Vector2(20, 30));
    canvas.add_graphic(shown);
    // At 10 units per pixel the 4 x 2 pixmap covers 40 x 20 units up from its bottom-left position
    // (20, 30), which ends at (60, 50).
    EXPECT_EQ(shown->inq_bounds(), BoundingBox(Vector2(20, 30), Vector2(60, 50)));

    RecordingPainter painter;
    canvas.display(painter, canvas.inq_area());
    const auto* image = painter.find_first(RecordingPainter::Image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image_width, 4);
    EXPECT_EQ(image->image_height, 2);
    EXPECT_EQ(image->path.inq_elements()[0].p[0], Vector2(20, 50));  // top-left corner

    QImage drawn = GraphicCanvas::render_visible(&canvas);
    // Canvas y 45 (top row band) is screen y 45, Qt row 100 - 45.
    EXPECT_EQ(drawn.pixelColor(40, 100 - 45), QColor(255, 0, 0));
    // Red fills canvas y 40 to 50 and blue y 30 to 40, so 45 and 35 are the middles of the two
    // rows. A pixmap shown upside down would swap the colours.
    EXPECT_EQ(drawn.pixelColor(40, 100 - 35), QColor(0, 0, 255));
    EXPECT_EQ(drawn.pixelColor(10, 10), QColor(255, 255, 255));
}

TEST(DisplayPixmap, OtherPixelTypesAreConvertedAndMissingPixmapsShowNothing) {
    KRVPixmap grey_alpha(3, 3, kPixTypeGreyAlpha8);
    // The pixmap is a local passed by address, so the graphic only refers to it. Declared first,
    // it outlives the graphic.
    DisplayPixmap shown(&grey_alpha, 1.0);
    RecordingPainter painter;
    shown.draw_self(&painter, KRVDrawNormal);
    EXPECT_EQ(painter.count(RecordingPainter::Image), 1);
    shown.set_pixmap(nullptr, 1.0);
    EXPECT_TRUE(shown.inq_bounds().is_empty());
    shown.draw_self(&painter, KRVDrawNormal);
    // The painter still holds the image from the first draw. A count that stays at 1 means the
    // draw without a pixmap added nothing.
    EXPECT_EQ(painter.count(RecordingPainter::Image), 1);
}

TEST(DisplayPixmapImage, PaintsItsBufferIntoItsPlace) {
    DisplayPixmapImage graphic;
    EXPECT_EQ(graphic.allocate_buffer(0, 5), nullptr);
    KRVPixmap* buffer = graphic.allocate_buffer(8, 4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(graphic.allocate_buffer(8, 4), buffer);                     // kept at the same size
    // The corners are given as bottom-left, top-left and top-right. The fourth follows from them:
    // (20, 20) - ((0, 10) - (0, 0)) = (20, 10), the bottom-right checked below.
    graphic.set_corners(Vector2(0, 0), Vector2(0, 10), Vector2(20, 20));  // sheared
    EXPECT_EQ(graphic.inq_bounds(), BoundingBox(Vector2(0, 0), Vector2(20, 20)));
    RecordingPainter painter;
    graphic.draw_self(&painter, KRVDrawNormal);
    const auto* image = painter.find_first(RecordingPainter::Image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->path.inq_elements()[2].p[0], Vector2(20, 10));  // bottom-right
    painter.set_view(Vector2(0, 0), 2.0, KRVRectangle(Vector2(0, 0), Vector2(30, 30)));
    // At zoom 2 the bounds of 20 x 20 units would cover 40 x 40 pixels, which the 30 x 30 screen
    // area cuts down to itself.
    EXPECT_EQ(graphic.inq_visible_screen_area(&painter),
              KRVRectangle(Vector2(0, 0), Vector2(30, 30)));
}

TEST(BitmapBackground, FitsItsPixmapIntoTheViewAndOwnsIt) {
    BitmapBackground background;
    background.set_pixmap(new KRVPixmap(200, 100, kPixTypeRGBA8));
    KRVRectangle r = background.inq_image_rect(KRVRectangle(Vector2(0, 0), Vector2(100, 100)));
    // A 200 x 100 pixmap in a 100 x 100 view is held by its width: scaled by 0.5 it is 100 x 50,
    // and the 50 left over is split into 25 below and 25 above.
    EXPECT_EQ(r, KRVRectangle(Vector2(0, 25), Vector2(100, 75)));
    background.set_pixmap(new KRVPixmap(10, 10, kPixTypeGrey8));  // the first is deleted
    EXPECT_EQ(background.inq_pixmap()->inq_width(), 10);
    EXPECT_DOUBLE_EQ(background.get_selection_distance(Vector2(), 0, false), -1);
}

TEST(OffScreenBitmap, ExtractsPixmapsOfTheRequestedType) {
    canvas_test_app();
    OffScreenBitmap bitmap(6, 4, 1.0, 0, 0);
    bitmap.inq_painter()->setrgbcolor(1, 1, 1);
    // y 2 to 4 is the upper half of a bitmap 4 high, which makes it pixel rows 0 and 1. Row 3 is
    // never painted and must come out fully transparent.
    bitmap.inq_painter()->rectfill(0, 2, 6, 2);  // the upper half white
    // The caller owns each extracted pixmap, hence the unique_ptr.
    std::unique_ptr<KRVPixmap> rgba(bitmap.extract_pixmap(kPixTypeRGBA8));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->inq_width(), 6);
    EXPECT_EQ(rgba->get_pixel(0, 0), KRVColour(1, 1, 1, 1));
    EXPECT_EQ(rgba->get_pixel(0, 3), KRVColour(0, 0, 0, 0));
    std::unique_ptr<KRVPixmap> grey(bitmap.extract_pixmap(kPixTypeGrey8));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->inq_sample(0, 0, 0), 255);
    // A type that cannot be extracted gives null and no pixmap, so callers must test the result.
    EXPECT_EQ(bitmap.extract_pixmap(57), nullptr);
}

}  // namespace
