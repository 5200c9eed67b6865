// The exposure-sheet window on a real display: a scene with keys, grabbed
// from the screen, shows its grid lines in their colours at the rows they
// belong to.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

bool near(const QColor& a, int r, int g, int b) {
    return std::abs(a.red() - r) <= 3 && std::abs(a.green() - g) <= 3 &&
           std::abs(a.blue() - b) <= 3;
}

// Whether the pixel rows around widget row y show the colour at x (a line
// one pixel wide may land on either side of its canvas coordinate).
bool line_has_colour(const QImage& image, int x, int y, int r, int g, int b) {
    for (int row = y - 1; row <= y + 1; ++row) {
        if (row >= 0 && row < image.height() && near(image.pixelColor(x, row), r, g, b)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(XSheetWindowOnScreen, GridColoursAppearAtTheExpectedRows) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_empty_column();
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* track = new SubColumn();
    track->init_after_construction();
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    for (int frame : {1, 5, 9, 13}) {
        track->make_key(frame);
    }
    window->inq_display_xsheet()->set_needs_update();
    window->inq_frame_widget()->resize(700, 760);
    harness.process_events();
    harness.run_idle_pass();

    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    const QImage image = view->viewport()->grab().toImage();
    DisplaySubColumn* display = track->inq_display_graphic();
    ASSERT_NE(display, nullptr);
    const double x = display->inq_top_point().x + 2.0;

    struct Line {
        int row;  // the grid line under this frame row
        int r, g, b;
    };
    // Every 16th frame line dark, every 8th medium, the others light.
    const Line lines[] = {{8, 168, 168, 204}, {16, 59, 59, 97},    {4, 204, 219, 237},
                          {5, 204, 219, 237}, {12, 204, 219, 237}, {15, 204, 219, 237}};
    for (const Line& line : lines) {
        const double y = display->inq_bounds_for_row(line.row).inq_bottom();
        const QPointF at = view->canvas2widget(Vector2(x, y));
        ASSERT_GE(at.y(), 1.0) << "row " << line.row << " is not in view";
        ASSERT_LT(at.y(), image.height() - 1.0) << "row " << line.row << " is not in view";
        EXPECT_TRUE(line_has_colour(image, static_cast<int>(at.x()), static_cast<int>(at.y() + 0.5),
                                    line.r, line.g, line.b))
            << "line of row " << line.row << " at " << at.x() << ", " << at.y();
    }
    app.terminated();
}
