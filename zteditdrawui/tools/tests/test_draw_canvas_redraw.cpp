// The painting canvas redraws exactly what its drawing's recorder reports:
// a fill, its undo and its redo, each once.

#include <gtest/gtest.h>

#include <QApplication>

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
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

using DrawCanvasRedraw = CanvasStoreTest;

// Each step is followed by one update and its redraw area is compared with the filled region's own
// bounds, worked out beforehand. A second update with nothing new in between must then leave the
// canvas idle.
TEST_F(DrawCanvasRedraw, FillUndoAndRedoRedrawTheRegionOnce) {
    tools_qt_app();
    ChangeMngr mngr(10);
    const int id = store_drawing(20, 20, 120.0, Vector2(-5, -5), square_ring, &mngr);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(200, 200));
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    canvas.update();
    // Adding the graphic and the first update may leave redraw work of their own. Clearing it here
    // gives an idle start, so the areas read later come from the fill, undo and redo alone.
    canvas.clear_pending_redraw();
    canvas.update();
    EXPECT_FALSE(canvas.inq_needs_redraw()) << "nothing changed yet";

    // The bounds are taken before the fill, from the region under pixel (10, 10) of the 20 x 20
    // drawing, and turned into canvas coordinates because the canvas reports its redraw area in
    // those. The inner scope ends the borrow before the fill changes the drawing.
    BoundingBox expected;
    {
        DrawingBorrow d(id);
        const zt_region inside = d->inq_layers()->inq_layer(0)->label_at(10, 10);
        expected =
            BoundingBox(dd->draw2canvas(d->inq_layers()->inq_layer(0)->inq_entry(inside)->bounds));
    }
    ASSERT_TRUE(fill_ring_inside(id, mngr));
    // The fill has already been made above, so its row has no step to run and the loop goes
    // straight to the checks. Undo and redo are called on the same change manager through the
    // member pointer.
    const struct {
        const char* what;
        bool (ChangeMngr::*step)();
    } steps[] = {{"fill", nullptr}, {"undo", &ChangeMngr::undo}, {"redo", &ChangeMngr::redo}};
    for (const auto& s : steps) {
        if (s.step) {
            ASSERT_TRUE((mngr.*s.step)()) << s.what;
        }
        canvas.update();
        // A pending full redraw would cover the region too and hide a wrong area, so it is ruled
        // out before the bounds are compared.
        ASSERT_FALSE(canvas.inq_redraw_all_pending()) << s.what;
        const BoundingBox got = canvas.inq_redraw_area();
        ASSERT_FALSE(got.is_empty()) << s.what;
        EXPECT_NEAR(got.inq_min().x, expected.inq_min().x, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_min().y, expected.inq_min().y, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_max().x, expected.inq_max().x, 1e-9) << s.what;
        EXPECT_NEAR(got.inq_max().y, expected.inq_max().y, 1e-9) << s.what;
        // Clearing and updating again without a new change shows that the first update used up the
        // recorder's report. If it were kept, the same area would come back here.
        canvas.clear_pending_redraw();
        canvas.update();
        EXPECT_FALSE(canvas.inq_needs_redraw()) << s.what << " redrawn twice";
    }
}

}  // namespace
