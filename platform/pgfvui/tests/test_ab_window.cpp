// The airbrush window base: the edit pixmap and its rectangle, the brush's
// limits and falloff, background images and what the view composes.

#include <gtest/gtest.h>

#include <memory>

#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/ABWindow.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

// A white 8-bit grey pixmap of w x h at dpi.
KRVPixmap* white(int w, int h, double dpi = 120) {
    auto* p = new KRVPixmap(w, h, kPixTypeGrey8);
    p->set_colour(KRVColour(1.0, 1.0, 1.0));
    p->set_dpi(dpi, 1.0);
    return p;
}

// Grey at pixel (x, y), y upward.
int grey(const KRVPixmap& p, int x, int y) {
    return p.inq_row_RO(p.inq_height() - 1 - y)[x];
}

TEST(ABWindowBrush, SizesOutOfRangeAreHeld) {
    KRVAppTestHarness harness;
    ABWindow window;
    const struct {
        int asked, held;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {40, 40}, {256, 256}, {257, 256}, {100000, 256}};
    for (const auto& c : cases) {
        window.set_brush_size(c.asked);
        EXPECT_EQ(window.inq_brush_size(), c.held) << c.asked;
    }
    for (double p : {-1.0, 2.0, std::nan("")}) {
        window.set_brush_pressure(p);
        EXPECT_GE(window.inq_brush_pressure(), 0.0) << p;
        EXPECT_LE(window.inq_brush_pressure(), 1.0) << p;
    }
}

TEST(ABWindowBrush, DabsDarkenSoftlyAndTheRectangleStaysInside) {
    KRVAppTestHarness harness;
    ABWindow window;
    window.set_edit_pixmap(white(20, 10), true);
    window.set_brush_size(8);
    window.set_brush_pressure(1.0);
    EXPECT_TRUE(window.inq_edit_rectangle().rect_is_empty());

    ASSERT_TRUE(window.airbrush(10, 5));
    const KRVPixmap& p = *window.get_edit_pixmap(false);
    // Darkest at the centre, lighter toward the rim, untouched beyond it.
    EXPECT_LT(grey(p, 10, 5), grey(p, 12, 5));
    EXPECT_LT(grey(p, 12, 5), 255);
    EXPECT_EQ(grey(p, 15, 5), 255);
    const IntRect r = window.inq_edit_rectangle();
    EXPECT_TRUE(r.is_inside(IntVector2(10, 5)));
    EXPECT_FALSE(r.is_inside(IntVector2(15, 5)));
    EXPECT_FALSE(window.inq_edits_written());

    // Dabs over the corners and edges: the rectangle is clipped.
    for (const Vector2& at : {Vector2(0, 0), Vector2(19.9, 9.9), Vector2(-2, 5), Vector2(21, 5)}) {
        window.airbrush(at.x, at.y);
        const IntRect e = window.inq_edit_rectangle();
        EXPECT_GE(e.x1, 0);
        EXPECT_GE(e.y1, 0);
        EXPECT_LE(e.x2, 20);
        EXPECT_LE(e.y2, 10);
    }
    // Far outside: nothing changes.
    const IntRect before = window.inq_edit_rectangle();
    EXPECT_FALSE(window.airbrush(100, 100));
    EXPECT_FALSE(window.airbrush(-20, 5));
    EXPECT_EQ(window.inq_edit_rectangle(), before);
}

TEST(ABWindowEditPixmap, CopiesTakesAndRefuses) {
    KRVAppTestHarness harness;
    ABWindow window;
    EXPECT_EQ(window.get_edit_pixmap(true), nullptr);
    EXPECT_FALSE(window.airbrush(1, 1));

    // A copy: the caller's pixmap is never painted.
    std::unique_ptr<KRVPixmap> mine(white(8, 8, 200));
    window.set_edit_pixmap(mine.get(), false);
    EXPECT_DOUBLE_EQ(window.inq_dpi(), 200);
    window.set_brush_pressure(1.0);
    ASSERT_TRUE(window.airbrush(4, 4));
    EXPECT_EQ(grey(*mine, 4, 4), 255);
    std::unique_ptr<KRVPixmap> out(window.get_edit_pixmap(true));
    ASSERT_TRUE(out);
    EXPECT_NE(out.get(), window.get_edit_pixmap(false));
    EXPECT_LT(grey(*out, 4, 4), 255);

    // A colour pixmap is refused and clears the edit pixmap; the dpi stays.
    window.set_edit_pixmap(new KRVPixmap(8, 8, kPixTypeRGBA8), true);
    EXPECT_FALSE(window.inq_has_edit_pixmap());
    EXPECT_TRUE(window.inq_edit_rectangle().rect_is_empty());
    EXPECT_DOUBLE_EQ(window.inq_dpi(), 200);
}

TEST(ABWindowDisplay, BackgroundsLieUnderTheEditPixmapsDarkness) {
    KRVAppTestHarness harness;
    ABWindow window;
    // 6 x 6 pixels at 60 dpi: one field unit each, from (0, 0).
    KRVPixmap* edit = white(6, 6, 60);
    edit->inq_row(5)[0] = 0;  // pixel (0, 0) black
    window.set_edit_pixmap(edit, true);
    KRVPixmap blue(1, 1, kPixTypeRGBA8);
    blue.set_colour(KRVColour(0.0, 0.0, 1.0));
    window.add_background_image(new PixmapImage(&blue), KRVRectangle(Vector2(3, 0), 3, 6), true, 0);
    window.add_background_image(nullptr, KRVRectangle(Vector2(0, 0), 1, 1), false, 0);
    ASSERT_EQ(window.inq_backgrounds().size(), 1u);

    window.zoom_to_fit_and_display();
    const KRVPixmap* view = window.inq_view_pixmap();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->inq_width(), 6);
    const KRVColour black = view->get_pixel(0, 5);
    const KRVColour under = view->get_pixel(4, 2);
    const KRVColour paper = view->get_pixel(1, 2);
    EXPECT_LT(black.inq_red() + black.inq_green() + black.inq_blue(), 0.05);
    EXPECT_GT(under.inq_blue(), 0.9);
    EXPECT_LT(under.inq_red(), 0.1);
    EXPECT_GT(paper.inq_red(), 0.9);

    window.clear_background_mipmaps();
    EXPECT_TRUE(window.inq_backgrounds().empty());
    window.redisplay();
    EXPECT_GT(window.inq_view_pixmap()->get_pixel(4, 2).inq_red(), 0.9);
    window.clear_edit_pixmap();
    EXPECT_EQ(window.inq_view_pixmap(), nullptr);
}

}  // namespace
