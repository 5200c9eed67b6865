// The palette window outlines the current colour however it became
// current: Copy Paint pressed on paper never painted makes "Unpainted"
// current, and the window then outlines Unpainted, not the colour picked
// before. A Freehand Paintbrush stroke that can paint nothing (Unpainted
// over paper never painted) records no step and says why in the status
// line.

#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <string>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;

// The level's ring drawings are a square from (2, 2) to (9, 9) on 12 x 12
// paper: its inside, and paper outside it.
const IntVector2 inside(5, 5);
const IntVector2 outside(0, 0);
const IntVector2 outside_too(11, 0);

class CurrentColourShown : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        const fs::path model = model_fixtures::write_model(scratch.path(), "coat");
        const fs::path level = model_fixtures::write_level(scratch.path(), "B", 1, {model});
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    static PalCanvas* system_cells() {
        return static_cast<PalCanvas*>(PalWin::inq_window()->inq_syspal_canvas());
    }
    static PalCanvas* model_cells() { return PalWin::inq_window()->inq_qt_canvas(); }
    // The colours a canvas outlines as current: its selection while its
    // group is the active one.
    static std::vector<int> outlined(const PalCanvas* cells) {
        if (CurrLColManager::inq_sysmanager()->inq_active_group() != cells->selection_group) {
            return {};
        }
        return cells->inq_selected_colours().inq_indices();
    }
    void click_cell(PalCanvas* cells, int index) {
        for (int column = 0; column < 8; ++column) {
            if (cells->inq_index_at(0, column) == index) {
                harness.click(cells->inq_view(), cells->inq_cell_rect(0, column).inq_centre());
                app_fixtures::settle(harness);
                return;
            }
        }
        FAIL() << "no cell for colour " << index;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(CurrentColourShown, CopyPaintFromUnpaintedPaperOutlinesUnpainted) {
    const TemplateColour unpainted = SysTempCol::inq_system_colour(0);
    const struct {
        const char* picked;
        bool in_system_palette;
        int index;
    } cases[] = {{"Clear", true, 1}, {"the model's Default Ink", false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        click_cell(c.in_system_palette ? system_cells() : model_cells(), c.index);
        ASSERT_EQ(outlined(c.in_system_palette ? system_cells() : model_cells()),
                  std::vector<int>{c.index});

        ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::copy_paint));
        harness.drag(PaintingView::view(), PaintingView::at(outside),
                     PaintingView::at(outside_too));
        app_fixtures::settle(harness);
        ASSERT_TRUE(CurrLColManager::inq_sysmanager()->inq_currlcol() == unpainted);
        EXPECT_EQ(outlined(system_cells()), std::vector<int>{0}) << "Unpainted is outlined";
        EXPECT_TRUE(model_cells()->inq_selected_colours().empty()) << "nothing else is";
    }
}

TEST_F(CurrentColourShown, APaintbrushStrokeThatPaintsNothingSaysWhy) {
    // A paint colour made in the model's palette paints the ring's inside.
    harness.double_click(model_cells()->inq_view(),
                         model_cells()->inq_cell_rect(0, 1).inq_centre());
    app_fixtures::settle(harness);
    const int made = model_cells()->inq_index_at(0, 1);
    ASSERT_GE(made, 0) << "a new colour";
    click_cell(model_cells(), made);
    ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    harness.click(PaintingView::view(), PaintingView::at(inside));
    app_fixtures::settle(harness);
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    // A small brush, so a stroke keeps inside the ring; the brush size is
    // the program's, given back at the end.
    const double radius = ZtFreehandBrushTool::inq_shared_radius();
    const double scale = ZtFreehandBrushTool::inq_shared_scale();

    const struct {
        const char* what;
        int colour;           // of the system palette
        IntVector2 from, to;  // the stroke
        bool paint_toggle;
        const char* said;
    } cases[] = {
        {"Unpainted over paper never painted", 0, outside, outside_too, false,
         "Not painted: the stroke is all Unpainted already"},
        {"Clear over a colour the Paint Toggle protects", 1, IntVector2(4, 5), IntVector2(7, 5),
         true, "Not painted: the Paint Toggle protects it all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click_cell(system_cells(), c.colour);
        if (PaintingView::toolkit()->inq_paint_safety_on() != c.paint_toggle) {
            PaintingView::toolkit()->execute_command(ZtDrawToolkit::cmd_paint_safety);
        }
        ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::paintbrush));
        ZtFreehandBrushTool::set_shared_radius(1.0, 1.0);
        const KRVString undo_before = app.inq_change_mngr()->inq_undo_menu_text();
        harness.drag(PaintingView::view(), PaintingView::at(c.from), PaintingView::at(c.to));
        app_fixtures::settle(harness);
        EXPECT_EQ(app.inq_change_mngr()->inq_undo_menu_text(), undo_before) << "no step";
        EXPECT_EQ(painting->inq_status_message().toStdString(), c.said);
        // The whole reason is shown, at the window's first size.
        const QLabel* line = nullptr;
        for (const QLabel* label : painting->inq_frame_widget()->findChildren<QLabel*>("message")) {
            line = label->text() == painting->inq_status_message() ? label : line;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()),
                  line->contentsRect().width());
    }

    // Clear on paper never painted paints: a step, and no reason left.
    PaintingView::toolkit()->execute_command(ZtDrawToolkit::cmd_paint_safety);
    harness.drag(PaintingView::view(), PaintingView::at(outside), PaintingView::at(outside_too));
    app_fixtures::settle(harness);
    EXPECT_EQ(app.inq_change_mngr()->inq_undo_menu_text(), KRVString("Undo Paint Brush"));
    EXPECT_EQ(painting->inq_status_message().toStdString(), "");
    ZtFreehandBrushTool::set_shared_radius(radius, scale);
}
