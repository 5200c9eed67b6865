// The airbrush processing window: the neighbouring drawings laid under the
// current one in their tints, edits written back into the greyscale layer,
// the brush following the drawings' resolution, and clearing.

#include <gtest/gtest.h>

#include <memory>

#include "pigmora/app/AABrushProcWin.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixmapImage.h"
#include "platform/rasterkit/RenderableImage.h"

namespace {

// A vertical line at x 10 of a 20 x 20 drawing.
bool line_x10(int x, int) {
    return x == 10;
}

// Drawings 1 and 2 at 120 dpi, 3 at 180 dpi; 2 is current.
class AirbrushWindow : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        first = store_drawing(20, 20, 120, Vector2(-10, 0), line_x10);
        second = store_drawing(20, 20, 120, Vector2(0, 0), line_x10);
        third = store_drawing(20, 20, 180, Vector2(5, 5), line_x10);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(second, first, third);
    }
    void TearDown() override {
        window.reset();
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        CanvasStoreTest::TearDown();
    }
    int borrows() const {
        return DrawingProvider::inq_borrow_count(first) +
               DrawingProvider::inq_borrow_count(second) + DrawingProvider::inq_borrow_count(third);
    }
    static int grey_at(int id, int x, int y) {
        Drawing* d = DrawingProvider::lock(id);
        std::unique_ptr<KRVPixmap> g = d->inq_grayscale(0);
        DrawingProvider::unlock(id);
        return g->inq_row_RO(g->inq_height() - 1 - y)[x];
    }

    KRVAppTestHarness harness;
    std::unique_ptr<AABrushProcWin> window = std::make_unique<AABrushProcWin>();
    int first = -1, second = -1, third = -1;
};

TEST_F(AirbrushWindow, NeighboursAreLaidUnderInTheirTints) {
    EXPECT_EQ(window->inq_layout_name(), KRVString("AABrushProcWin"));
    window->update();
    EXPECT_EQ(window->inq_drawing_id(), second);
    EXPECT_TRUE(window->inq_backgrounds().empty()) << "nothing shown until asked";

    window->set_show_previous(true);
    window->set_show_next(true);
    EXPECT_TRUE(window->inq_backgrounds_changed());
    window->update();
    EXPECT_FALSE(window->inq_backgrounds_changed());
    ASSERT_EQ(window->inq_backgrounds().size(), 2u);
    EXPECT_EQ(window->inq_previous_id(), first);
    EXPECT_EQ(window->inq_next_id(), third);

    struct Expect {
        const char* what;
        KRVRectangle rect;  // field units: pixels / (dpi / 60)
        KRVColour tint;
    };
    const Expect expect[] = {
        {"previous", KRVRectangle(Vector2(-10, 0), 10, 10), KRVColour(0.0, 0.0, 1.0)},
        {"next", KRVRectangle(Vector2(5, 5), 20.0 / 3, 20.0 / 3), KRVColour(1.0, 0.0, 0.0)},
    };
    for (int i = 0; i < 2; ++i) {
        const ABWindow::Background& b = window->inq_backgrounds()[i];
        const Expect& e = expect[i];
        EXPECT_NEAR(b.rect.inq_left(), e.rect.inq_left(), 1e-9) << e.what;
        EXPECT_NEAR(b.rect.inq_bottom(), e.rect.inq_bottom(), 1e-9) << e.what;
        EXPECT_NEAR(b.rect.inq_width(), e.rect.inq_width(), 1e-9) << e.what;
        EXPECT_NEAR(b.rect.inq_height(), e.rect.inq_height(), 1e-9) << e.what;
        EXPECT_DOUBLE_EQ(b.angle, 0) << e.what;
        // Rendered at full size: the line in the tint, the paper clear.
        KRVPixmap out(20, 20, kPixTypeRGBA8);
        PixmapImage target(&out);
        target.clear();
        ASSERT_TRUE(b.image->compositeAt(0, 0, target)) << e.what;
        const KRVColour line = out.get_pixel(10, 3);
        EXPECT_NEAR(line.inq_red(), e.tint.inq_red(), 0.02) << e.what;
        EXPECT_NEAR(line.inq_blue(), e.tint.inq_blue(), 0.02) << e.what;
        EXPECT_NEAR(out.get_pixel(3, 3).inq_alpha(), 0.0, 0.02) << e.what;
    }

    // Hiding one rebuilds without it; setting an unchanged flag does not
    // ask for a rebuild.
    window->set_show_next(false);
    window->update();
    ASSERT_EQ(window->inq_backgrounds().size(), 1u);
    window->set_show_previous(true);
    EXPECT_FALSE(window->inq_backgrounds_changed());

    window->clear();
    EXPECT_EQ(window->inq_drawing_id(), -1);
    EXPECT_TRUE(window->inq_backgrounds().empty());
    EXPECT_FALSE(window->inq_has_edit_pixmap());
    EXPECT_EQ(borrows(), 0) << "cleared, the window holds no drawing";
}

TEST_F(AirbrushWindow, AppliedEditsGoIntoTheGreyscaleWithInkOwners) {
    window->update();
    ASSERT_TRUE(window->inq_has_edit_pixmap());
    EXPECT_FALSE(window->apply_edits()) << "nothing painted yet";

    // A light dab one pixel right of the line: below the line threshold it
    // stays paint, but now has ink.
    Drawing* d = DrawingProvider::lock(second);
    const zt_region before = d->inq_ink_owner(11, 10);
    DrawingProvider::unlock(second);
    window->set_brush_size(1);
    window->set_brush_pressure(0.2);
    ASSERT_TRUE(window->airbrush(11.5, 10.5));
    const IntRect edited = window->inq_edit_rectangle();
    EXPECT_EQ(edited, IntRect(11, 10, 11, 12));
    EXPECT_EQ(grey_at(second, 11, 10), 255) << "nothing written before apply";

    ASSERT_TRUE(window->apply_edits());
    EXPECT_TRUE(window->inq_edits_written());
    EXPECT_LT(grey_at(second, 11, 10), 255);
    EXPECT_GT(grey_at(second, 11, 10), 128);
    EXPECT_EQ(grey_at(second, 13, 10), 255);
    d = DrawingProvider::lock(second);
    EXPECT_EQ(before, ZT_NO_REGION);
    EXPECT_NE(d->inq_ink_owner(11, 10), ZT_NO_REGION) << "the store found its ink owner";
    EXPECT_TRUE(d->is_dirty());
    DrawingProvider::unlock(second);
    EXPECT_EQ(grey_at(first, 11, 10), 255) << "the other drawings are untouched";
    EXPECT_EQ(borrows(), 0);

    // Reload drops edits not applied.
    window->airbrush(2.5, 2.5);
    window->reload();
    EXPECT_TRUE(window->inq_edit_rectangle().rect_is_empty());
    EXPECT_EQ(window->get_edit_pixmap(false)->inq_row_RO(17)[2], 255);
}

TEST_F(AirbrushWindow, TheBrushFollowsTheResolution) {
    struct Case {
        int size;
        int from, to;  // drawings: 120 dpi -> 180 dpi or back
        int scaled;
    };
    const Case cases[] = {
        {5, 2, 3, 8},      // 7.5: the half goes away from zero
        {4, 2, 3, 6},      // 6 exactly
        {9, 3, 2, 6},      // 6
        {3, 3, 2, 2},      // 2
        {256, 2, 3, 256},  // held at the limit
        {7, 2, 1, 7},      // same dpi
    };
    const int ids[] = {-1, first, second, third};
    for (const Case& c : cases) {
        window = std::make_unique<AABrushProcWin>();
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(ids[c.from], -1, -1);
        window->update();
        window->set_brush_size(c.size);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(ids[c.to], -1, -1);
        window->update();
        EXPECT_EQ(window->inq_drawing_id(), ids[c.to]);
        EXPECT_EQ(window->inq_brush_size(), c.scaled) << c.size << " " << c.from << "->" << c.to;
    }
    // No current drawing: the edit pixmap goes, the id is -1.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    window->update();
    EXPECT_EQ(window->inq_drawing_id(), -1);
    EXPECT_FALSE(window->inq_has_edit_pixmap());
    EXPECT_FALSE(window->apply_edits());
}

}  // namespace
