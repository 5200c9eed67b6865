// The ratio panel and a colour track on a real display: the panel draws its
// controls, and a red key's swatch shows red in the exposure-sheet window.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <set>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayColourSubColumn.h"
#include "xsheet/ui/columns/RatioPanelDialog_qt.h"
#include "xsheet/ui/columns/RatioPanel_qt.h"

namespace {

// Renders a real application window and checks the pixels that come out. OnScreenScene starts the
// harness, opens a new scene and appends one empty column, and each test then adds a track with
// its keys, calls show() and grabs a widget as an image. A failed start leaves window and column
// null, so a test must assert started before it touches anything else.
struct OnScreenScene {
    OnScreenScene() {
        started = harness.start(app);
        if (!started) {
            return;
        }
        app.new_scene();
        window = app.inq_current_ui_scene()->inq_xsheet_window();
        window->add_empty_column();
        column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    }
    // Runs before any member is destroyed, so app is still whole here. It also runs after a failed
    // start.
    ~OnScreenScene() { app.terminated(); }
    template <typename T>
    T* add_track(T* track) {
        track->init_after_construction();
        window->add_and_display_sub_column(
            track, static_cast<DisplayColumn*>(column->inq_display_graphic()));
        return track;
    }
    // Call this once the keys are in place, since the display is built from them here. Events are
    // processed again after the idle pass so that whatever that pass posts is handled before a
    // grab.
    void show() {
        window->inq_display_xsheet()->install_contents();
        window->inq_display_xsheet()->set_needs_update();
        window->inq_frame_widget()->resize(700, 500);
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    }

    // Declared before app so that it is destroyed after it, members going in reverse order.
    KRVAppTestHarness harness;
    OrvaneApp app;
    bool started = false;
    XSheetWindow* window = nullptr;
    Column* column = nullptr;
};

}  // namespace

TEST(ColourTrackOnScreen, ARedKeysSwatchIsRed) {
    OnScreenScene s;
    ASSERT_TRUE(s.started);
    auto* track = s.add_track(new ColourSubColumn());
    KeyCell* key = track->make_key(2);
    static_cast<ColourCellData*>(key->inq_data())->set_colour(KRVColour(1.0, 0.0, 0.0));
    s.show();

    auto* display = dynamic_cast<DisplayColourSubColumn*>(track->inq_display_graphic());
    ASSERT_NE(display, nullptr);
    GraphicCanvasView* view = s.window->inq_mdi_frame()->inq_canvas_view();
    const QImage image = view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const KRVRectangle r = display->inq_bounds_for_row(key->inq_display_cell()->inq_row());
    const double left = display->inq_top_point().x;
    // Canvas y grows upwards, so top minus 3 and bottom plus 3 both move inwards. The inset keeps
    // the cell's edges out of the count.
    const QPointF a = view->canvas2widget(Vector2(left + 3.0, r.inq_top() - 3.0));
    const QPointF b =
        view->canvas2widget(Vector2(left + display->inq_value_width() - 3.0, r.inq_bottom() + 3.0));
    int red = 0;
    // The mapping to widget coordinates may swap the corners, so the loops order them with min and
    // max.
    for (int y = static_cast<int>(std::min(a.y(), b.y())); y <= std::max(a.y(), b.y()); ++y) {
        for (int x = static_cast<int>(std::min(a.x(), b.x())); x <= std::max(a.x(), b.x()); ++x) {
            if (!image.valid(x, y)) {
                continue;
            }
            const QColor c = image.pixelColor(x, y);
            // Pure red (255, 0, 0) counts, while red blended half with white (255, 128, 128) does
            // not.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20);
}

TEST(RatioPanelOnScreen, ThePanelDrawsItsControls) {
    OnScreenScene s;
    ASSERT_TRUE(s.started);
    auto* track = s.add_track(new NumericSubColumn(2));
    track->set_unit_type(6);
    auto* key = static_cast<NumericKeyCell*>(track->make_key(1));
    // Set before the panel is built, because the panel is constructed on the key's ratio data.
    key->set_is_ratioed(true);
    s.show();

    RatioPanel panel(key->inq_ratio_data());
    RatioPanelDialog* dialog = panel.inq_dialog();
    dialog->show();
    s.harness.process_events();
    const QImage image = dialog->grab().toImage();
    dialog->hide();
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    // Sampling every second pixel both ways reads about a quarter of the image, which is plenty
    // for telling colours apart.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 3u) << "a blank grab has one or two colours";
    EXPECT_GT(image.width(), 100);
}
