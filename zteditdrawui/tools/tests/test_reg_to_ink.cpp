// The Reg-to Ink reset: every region of the current reg layer takes one
// colour in one undoable step; the line layer is left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// A processed 40 x 30 drawing with two reg layers, recorded on mngr.
int store_drawing_with_regs(ChangeMngr* mngr) {
    // The lines run right across the image and cut it into nine areas. Both regs lie in the middle
    // one, x 5-29 and y 4-24.
    auto lines = [](int x, int y) { return x == 4 || x == 30 || y == 3 || y == 25; };
    AlignedPixmap image(make_grey_pixmap(40, 30, lines), true, test_alignment(150.0), true);
    auto d = std::make_unique<Drawing>(&image, nullptr, mngr, nullptr);
    std::vector<RegSource> regs(2);
    for (int i = 0; i < 2; ++i) {
        regs[static_cast<size_t>(i)].mask = DrawOneBitRLERunArray(40, 30, 0);
        IntPoint2PixList px;
        // The second reg is shifted by 10 pixels: x 10-14 for the first, x 20-24 for the second,
        // both at y = 12.
        px.add(IntVector2(10 + 10 * i, 12), IntVector2(14 + 10 * i, 12));
        regs[static_cast<size_t>(i)].mask.draw_line_into(px, true, nullptr);
    }
    // The reg sources are handed over before process() runs on the drawing.
    EXPECT_TRUE(d->set_reg_sources(std::move(regs)));
    EXPECT_TRUE(d->process(ProcessParams()));
    // The provider takes over the drawing; from here on the test knows it only by its id.
    return DrawingProvider::adopt(d.release());
}

// Copies a layer's colours by region, so two snapshots compare equal only if both the regions and
// their colours match.
std::map<zt_region, zt_lcolour> colours_of(DisplayDraw* dd, int layer) {
    std::map<zt_region, zt_lcolour> out;
    Drawing* d = dd->inq_draw4readwrite();
    LayerLColourMap* map = d->inq_region_layer_lcolour_map(layer);
    for (map->start(); map->ok(); map->next()) {
        out[map->inq_region()] = map->inq_colour();
    }
    // The drawing taken above must be handed back, so the colours are copied out first.
    dd->finished_with_draw(&d);
    return out;
}

using RegToInk = CanvasStoreTest;

TEST_F(RegToInk, ResetsTheCurrentRegLayerInOneUndoableStep) {
    tools_qt_app();
    ChangeMngr mngr(10);
    const int id = store_drawing_with_regs(&mngr);
    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    ZtDrawCanvas* canvas = window->inq_drawcanvas();
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas->add_graphic(dd);
    InkPrefListView view(std::make_unique<InkPrefList>(0));
    view.set_layers(3, nullptr);
    // The canvas learns the current layer from this view. Its layers count from the line layer: 0
    // is drawing layer 1, and 1 is drawing layer 2, the first reg layer.
    canvas->set_ink_pref_view(&view);

    const zt_lcolour colour = 2;
    const auto before = colours_of(dd, 2);
    // With an empty map the loop over the new colours below would pass without checking anything.
    ASSERT_FALSE(before.empty());
    const auto line_before = colours_of(dd, 1);

    // The line layer: nothing changes, nothing is recorded.
    EXPECT_FALSE(window->set_all_reg_to_ink(colour));
    EXPECT_FALSE(mngr.can_undo(nullptr));
    EXPECT_EQ(colours_of(dd, 2), before);

    view.set_current_layer(1);
    EXPECT_TRUE(window->set_all_reg_to_ink(colour));
    for (const auto& [region, lcol] : colours_of(dd, 2)) {
        EXPECT_EQ(lcol, colour) << region;
    }
    EXPECT_EQ(colours_of(dd, 1), line_before) << "only the current layer";
    EXPECT_EQ(mngr.inq_undo_menu_text(), KRVString("Undo Reg-to Ink Reset"));
    // All regions already have the colour. This call must not add a step either, or the single
    // undo below would not be enough to empty the history.
    EXPECT_FALSE(window->set_all_reg_to_ink(colour)) << "nothing left to change";

    ASSERT_TRUE(mngr.undo());
    EXPECT_EQ(colours_of(dd, 2), before);
    EXPECT_FALSE(mngr.can_undo(nullptr)) << "one step";

    // The view is a local, while the canvas belongs to the shared window and outlives this test,
    // so the view is detached and the drawing removed before both go out of use.
    canvas->set_ink_pref_view(nullptr);
    canvas->remove_graphic(dd, true);
}

}  // namespace
