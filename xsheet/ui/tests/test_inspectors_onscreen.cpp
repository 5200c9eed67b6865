// The Timing tab on a real display: a held key's page in the inspector
// window shows its controls, and making the key an inbetween draws its
// ease curve on the page's canvas.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <map>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellTimingInspector_qt.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// How many pixels differ from the image's most common colour.
int pixels_off_background(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    int most = 0;
    int total = 0;
    for (const auto& [colour, count] : counts) {
        most = std::max(most, count);
        total += count;
    }
    return total - most;
}

}  // namespace

TEST(InspectorsOnScreen, TimingTabOfAHeldKeyThenItsEaseCurve) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    auto* column = new Column();
    column->init_after_construction();
    window->inq_xsheet()->add_column(column, nullptr);
    auto* track = new SubColumn();
    track->init_after_construction();
    column->add_sub_column(track, nullptr);
    KeyCell* key = track->make_key(1);
    track->make_key(9);
    key->set_mode(interp_hold);
    window->inq_display_xsheet()->install_contents();
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_NE(cell, nullptr);
    cell->set_selected(true);
    window->inq_main_canvas()->add_selection(cell);
    harness.run_idle_pass();
    harness.process_events();

    InspectorWindow* inspector_window = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector_window, nullptr);
    KeyCellTimingInspector* timing = KeyCellTimingInspector::inq_with_editor();
    ASSERT_EQ(inspector_window->inq_current_inspector(), timing);
    QWidget* page = inspector_window->inq_shown_page();
    ASSERT_EQ(page, timing->inq_property_page());
    page->window()->resize(420, 460);
    page->window()->show();
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();

    const QImage held = page->grab().toImage();
    ASSERT_FALSE(held.isNull());
    EXPECT_GT(pixels_off_background(held), 500) << "the page's controls are drawn";
    KRVForm* form = timing->inq_form();
    EXPECT_EQ(form->inq_radio(KeyCellTimingInspector::id_blank), 1) << "Hold is set";
    auto* canvas = form->control<GraphicCanvasView>(KeyCellTimingInspector::id_canvas);
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->viewport()->width(), 50);
    const int without_curve = pixels_off_background(canvas->viewport()->grab().toImage());

    form->control<QAbstractButton>(KeyCellTimingInspector::id_inbetween)->click();
    harness.run_idle_pass();
    harness.process_events();
    EXPECT_EQ(key->inq_mode(), interp_inbetween);
    const QImage eased = canvas->viewport()->grab().toImage();
    EXPECT_GT(pixels_off_background(eased), without_curve + 50) << "the ease curve is drawn";
    app.terminated();
}
