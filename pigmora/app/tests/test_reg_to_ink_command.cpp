// Drawing > Reg-to Ink Reset: offered only with a reg layer current, it
// gives every region of that layer the current colour as one step that the
// Edit menu names and one Undo takes back.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

using C = PigmoraCommandTable;

// A processed 40 x 30 drawing with two reg layers, recorded on undo.
int store_drawing_with_regs(ChangeMngr* undo) {
    // Two upright and two level lines, each running right across the image. They enclose the
    // pixels 5 to 29 by 4 to 24, and the reg strokes below lie inside that field.
    auto lines = [](int x, int y) { return x == 4 || x == 30 || y == 3 || y == 25; };
    AlignedPixmap image(make_grey_pixmap(40, 30, lines), true, test_alignment(150.0), true);
    // The drawing gets the change manager when it is made; its later changes are recorded there,
    // and that is how the app's Undo can take them back.
    auto d = std::make_unique<Drawing>(&image, nullptr, undo, nullptr);
    // One source for each reg layer. The second layer is there to show that the command leaves it
    // alone.
    std::vector<RegSource> regs(2);
    for (int i = 0; i < 2; ++i) {
        // Each mask has the size of the drawing and starts empty.
        regs[static_cast<size_t>(i)].mask = DrawOneBitRLERunArray(40, 30, 0);
        IntPoint2PixList px;
        // Row 12 in both layers, x from 10 to 14 in the first and from 20 to 24 in the second, so
        // the strokes do not overlap.
        px.add(IntVector2(10 + 10 * i, 12), IntVector2(14 + 10 * i, 12));
        regs[static_cast<size_t>(i)].mask.draw_line_into(px, true, nullptr);
    }
    // The reg sources go in before process, which works out the regions from them; the other way
    // round the reg layers would have none yet.
    EXPECT_TRUE(d->set_reg_sources(std::move(regs)));
    EXPECT_TRUE(d->process(ProcessParams()));
    return DrawingProvider::adopt(d.release());
}

// Copies the colours of a layer's regions into a map of its own, so that snapshots from before and
// after a change can be compared once the borrow is closed. The layer's map is walked with its
// built-in cursor and may be used only between lock and unlock.
std::map<zt_region, TemplateColour> colours_of(int id, int layer) {
    std::map<zt_region, TemplateColour> out;
    Drawing* d = DrawingProvider::lock(id);
    LayerLColourMap* map = d->inq_region_layer_lcolour_map(layer);
    for (map->start(); map->ok(); map->next()) {
        out[map->inq_region()] = map->get_tempcol_for_region(map->inq_region());
    }
    DrawingProvider::unlock(id);
    return out;
}

}  // namespace

TEST(RegToInkCommand, ResetsTheCurrentRegLayerFromTheMenuAsOneUndoStep) {
    app_fixtures::ensure_qt();
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ASSERT_TRUE(harness.start(app));

    // Where a painter finds it: the Drawing menu, under its own free id.
    const C::Command* command = C::find(C::id_reg_to_ink_reset);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->menu, "&Drawing");
    EXPECT_STREQ(command->text, "&Reg-to Ink Reset");
    // The entry is recognised by its address, which works because find returns a pointer into this
    // same table.
    for (const C::Command& other : C::inq_commands()) {
        if (&other != command) {
            EXPECT_NE(other.id, command->id) << other.text;
            EXPECT_NE(other.tag, command->tag) << other.text;
        }
    }

    const std::string level = write_demo_level(scratch.path());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    // The app's own change manager is passed, so the reset lands in the history that the Edit menu
    // shows.
    const int id = store_drawing_with_regs(app.inq_change_mngr());
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
    // The canvas takes up the new current drawing in an idle pass, not in the call above.
    harness.run_idle_pass();
    ZtDrawCanvas* canvas = ZtDrawWindow::inq_curr_window()->inq_drawcanvas();
    ASSERT_EQ(canvas->inq_shown_id(), id);

    // On the line layer there is nothing to reset.
    EXPECT_FALSE(app.inq_menu_item_enabled(C::id_reg_to_ink_reset));

    const TemplateColour colour = SysTempCol::inq_system_colour(4);
    CurrLColManager::inq_sysmanager()->set_currlcol(colour);
    // The painter picks the first reg layer in View > Reg Layers.
    ASSERT_NE(canvas->inq_ink_pref_view(), nullptr);
    // The view counts the first reg layer as 1, while the drawing's colour maps have it as layer 2
    // and the second one as 3, the numbers used with colours_of below.
    canvas->inq_ink_pref_view()->set_current_layer(1);
    harness.run_idle_pass();
    const auto before = colours_of(id, 2);
    const auto other_layer = colours_of(id, 3);
    // With no regions, the loop below would check nothing and still pass.
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(harness.choose_menu_item(C::id_reg_to_ink_reset));
    for (const auto& [region, c] : colours_of(id, 2)) {
        EXPECT_EQ(c, colour) << region;
    }
    EXPECT_EQ(colours_of(id, 3), other_layer) << "only the current reg layer";
    // Menu texts and states are refreshed in the idle pass, so it must run before they are read.
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(C::id_undo), KRVString("Undo Reg-to Ink Reset"));

    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    // The whole snapshot is compared, so a region left in the new colour, lost or added would
    // show.
    EXPECT_EQ(colours_of(id, 2), before);
    harness.run_idle_pass();
    // If the regions had been recorded one by one, there would still be something to undo here.
    EXPECT_FALSE(app.inq_menu_item_enabled(C::id_undo)) << "one step";

    // No drawing is left current before the app shuts down, so nothing there refers to the stored
    // one.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
