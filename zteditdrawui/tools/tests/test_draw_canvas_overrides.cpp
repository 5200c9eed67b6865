// The painting canvas turns the reg-layer preferences and the trace colour
// into the colour maps each layer is drawn with.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Marks no pixel as line, for a drawing whose content does not matter to the layer rows being
// tested.
bool no_line_draw_canvas_overrides(int, int) {
    return false;
}

using DrawCanvasOverrides = CanvasStoreTest;

// Compares the maps by address: an entry equal to &map is the plain map handed in, while another
// address means that a separate map with overrides was made.
TEST(DrawCanvasLayerMaps, FollowThePreferences) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    const LCol2VisAtt map(nullptr, false);
    {
        // With no preferences attached there is a single entry, the plain map itself, and the
        // current layer is 0.
        auto plain = canvas.inq_lcol2visatt_array(&map);
        EXPECT_EQ(plain->size(), 1);
        EXPECT_EQ(plain->inq(0), &map);
        EXPECT_EQ(canvas.inq_curr_ink_index(), 0);
    }

    InkPrefListView view(std::make_unique<InkPrefList>(0));
    canvas.set_ink_pref_view(&view);
    view.set_layers(4, nullptr);
    // The preference is copied, one flag is changed and the copy is written back, so the layer's
    // other settings keep their values. Layer 3 is changed the same way below.
    InkPref hidden = view.inq_list()->inq_pref_at(2);
    hidden.shown = false;
    view.set_pref(2, hidden);
    InkPref no_reg_off = view.inq_list()->inq_pref_at(3);
    no_reg_off.reg_off_shown = false;
    view.set_pref(3, no_reg_off);

    // Expected for the four layers: 0 plain, 1 with both overrides, 2 plain because it is hidden,
    // and 3 with the reg override but no reg-off override.
    auto maps = canvas.inq_lcol2visatt_array(&map);
    ASSERT_EQ(maps->size(), 4);
    EXPECT_EQ(maps->inq(0), &map);
    EXPECT_EQ(maps->inq(2), &map) << "a hidden layer keeps the plain map";
    const LCol2VisAtt* red = maps->inq(1);
    ASSERT_NE(red, &map);
    ASSERT_NE(red->inq_reg_override_att(), nullptr);
    EXPECT_TRUE(red->inq_reg_override_att()->getOldColour() == KRVColour(1, 0, 0));
    ASSERT_NE(red->inq_reg_off_override_att(), nullptr);
    // The reg-off colour lies halfway between the layer's red and white: green and blue go from 0
    // to (0 + 1) / 2 = 0.5, and red stays at 1.
    EXPECT_TRUE(red->inq_reg_off_override_att()->getOldColour() == KRVColour(1, 0.5, 0.5));
    const LCol2VisAtt* blue = maps->inq(3);
    ASSERT_NE(blue->inq_reg_override_att(), nullptr);
    EXPECT_EQ(blue->inq_reg_off_override_att(), nullptr);

    // The trace colour replaces every layer override.
    canvas.set_override_trace_colour(KRVColour(0, 0.5, 0));
    auto traced = canvas.inq_lcol2visatt_array(&map);
    // Four layers are still set in the preferences, yet a single map comes back, with the trace
    // override and no reg override.
    ASSERT_EQ(traced->size(), 1);
    ASSERT_NE(traced->inq(0)->inq_override_trace_att(), nullptr);
    EXPECT_EQ(traced->inq(0)->inq_reg_override_att(), nullptr);
    EXPECT_EQ(map.inq_override_trace_att(), nullptr) << "the plain map is left alone";
    canvas.set_override_trace_colour(std::nullopt);

    view.set_current_layer(3);
    EXPECT_EQ(canvas.inq_curr_ink_index(), 3);
    // The view is declared after the canvas and so is destroyed first; it has to be detached
    // before that.
    canvas.set_ink_pref_view(nullptr);
}

// Adds reg layers to a drawing on show and checks the number, names and current layer of the rows
// that reset_inkpreflist produces.
TEST_F(DrawCanvasOverrides, PreferencesGetOneRowPerLayerOfTheDrawing) {
    tools_qt_app();
    const int id = store_drawing(20, 10, 300.0, Vector2(0, 0), no_line_draw_canvas_overrides);
    ZtDrawCanvas canvas;
    InkPrefListView view(std::make_unique<InkPrefList>(0));
    canvas.set_ink_pref_view(&view);
    EXPECT_FALSE(canvas.reset_inkpreflist(false)) << "no drawing shown";

    // The drawing is put on the canvas directly, without the current-drawing manager or an update.
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    EXPECT_FALSE(canvas.reset_inkpreflist(false));
    // A drawing without reg layers gets one row, for the base layer, and its name is empty.
    EXPECT_EQ(view.inq_list()->inq_num_prefs(), 1);
    EXPECT_EQ(view.inq_name(0), KRVString());

    Drawing* d = dd->inq_draw4readwrite();
    ASSERT_NE(d, nullptr);
    // Two reg entries plus the base layer make three rows. The write access taken above is ended
    // with finished_with_draw before the canvas reads the drawing again.
    d->inq_reg_info4readwrite()->add(RegInfoArray::RegInfo());
    d->inq_reg_info4readwrite()->add(RegInfoArray::RegInfo());
    dd->finished_with_draw(&d);
    view.set_current_layer(0);
    EXPECT_TRUE(canvas.reset_inkpreflist(false));
    ASSERT_EQ(view.inq_list()->inq_num_prefs(), 3);
    EXPECT_EQ(view.inq_name(0), KRVString("Reg"));
    EXPECT_EQ(view.inq_name(2), KRVString("Reg to"));

    // The same count keeps the current layer unless forced.
    view.set_current_layer(2);
    canvas.reset_inkpreflist(false);
    EXPECT_EQ(view.inq_current_layer(), 2);
    canvas.reset_inkpreflist(true);
    EXPECT_EQ(view.inq_current_layer(), 0);
    canvas.set_ink_pref_view(nullptr);
}

}  // namespace
