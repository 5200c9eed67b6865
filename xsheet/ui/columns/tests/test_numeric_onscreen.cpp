// A numeric track in the exposure-sheet window on a real display: its keys
// and the rows between them show their numbers in the value column.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

namespace {

// Pixels inside the value box of row (a margin off each side) dark enough
// to be text: black on key rows, grey 0.4 on the rows between.
int text_pixels(const QImage& image, GraphicCanvasView* view, DisplayNumericSubColumn* display,
                int row) {
    // Counts in image pixels: two opposite corners of the value box, each moved 2 units inwards to
    // miss the border lines, are converted from canvas to widget coordinates.
    const KRVRectangle r = display->inq_bounds_for_row(row);
    const double left = display->inq_top_point().x;
    const QPointF a = view->canvas2widget(Vector2(left + 2.0, r.inq_top() - 2.0));
    const QPointF b =
        view->canvas2widget(Vector2(left + display->inq_value_width() - 2.0, r.inq_bottom() + 2.0));
    // Canvas y grows upwards and widget y downwards, so min and max sort the corners instead of
    // relying on their order. The limits are then cut to the image; a box wholly outside it leaves
    // the loops empty and gives 0.
    const int x0 = std::max(0, static_cast<int>(std::min(a.x(), b.x())));
    const int x1 = std::min(image.width() - 1, static_cast<int>(std::max(a.x(), b.x())));
    const int y0 = std::max(0, static_cast<int>(std::min(a.y(), b.y())));
    const int y1 = std::min(image.height() - 1, static_cast<int>(std::max(a.y(), b.y())));
    int dark = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when its channels average below 150. Grey 0.4 is about 102 of 255 and
            // counts, while a light background does not.
            dark += (c.red() + c.green() + c.blue()) / 3 < 150 ? 1 : 0;
        }
    }
    return dark;
}

}  // namespace

TEST(NumericTrackOnScreen, KeysAndInbetweensShowTheirValues) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_empty_column();
    // The column was just added at the end, so it is the last one in the sheet's list.
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* track = new NumericSubColumn(1);
    track->init_after_construction();
    track->set_unit_type(6);
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    // Keys on frames 1 and 5 leave rows 2 to 4 as inbetweens, so the loop at the end covers both
    // kinds of row.
    for (auto [frame, value] : {std::pair{1, 0.0}, std::pair{5, 10.0}}) {
        KeyCell* key = track->make_key(frame);
        static_cast<BaseNumericCellData*>(key->inq_data())->set_element(0, value);
    }
    // Keys made through the model get their displays here.
    window->inq_display_xsheet()->install_contents();
    window->inq_display_xsheet()->set_needs_update();
    window->inq_frame_widget()->resize(700, 500);
    // Events are processed on both sides of the idle pass, so that what the pass itself queues is
    // also handled before the picture is taken.
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();

    auto* display = dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic());
    ASSERT_NE(display, nullptr);
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    const QImage image = view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    for (int row = 1; row <= 5; ++row) {
        // Requiring more than 15 dark pixels keeps a few stray ones from passing for a number.
        EXPECT_GT(text_pixels(image, view, display, row), 15) << "row " << row;
    }
    app.terminated();
}
