// The drawing window's overlays in a real view: the field chart's grid and
// the camera's marks are painted where the recording painter puts them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <functional>

#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/DWFieldChartGlyph.h"
#include "drawwindow/tests/DWShotTestSupport.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

class WidePainter : public RecordingPainter {
  public:
    WidePainter() {
        set_view(Vector2(-5000, -5000), 1, KRVRectangle(Vector2(0, 0), Vector2(10000, 10000)));
    }
};

bool dark(const QColor& c) {
    return c.red() < 70 && c.green() < 70 && c.blue() < 70;
}

// A grey of the grid (not the background, not black).
bool grid_grey(const QColor& c) {
    return std::abs(c.red() - c.green()) < 25 && std::abs(c.green() - c.blue()) < 25 &&
           c.red() > 40 && c.red() < 215;
}

}  // namespace

TEST(OverlaysOnScreen, FieldChartGridAndCameraMarksArePaintedWhereTheyAreDrawn) {
    DWScene s;
    DWSceneEditor* e = s.editor();
    e->set_show_tags(DW_SHOW_NO_TAGS);
    e->set_show_boxes(DW_SHOW_NO_BOXES);
    e->set_show_crosshair(true);
    e->set_show_action_safe(true);
    e->set_show_title_safe(true);

    // A 4:3 camera and a 4:3 "Standard" chart of 12 fields over it.
    DWCameraGlyph* camera_glyph = s.frames()->inq_dw_camera_glyph();
    camera_glyph->set_camera_rect(KRVRectangle(Vector2(-240, -180), Vector2(240, 180)));
    DWFieldChartGlyph* chart = e->inq_field_chart_glyph();
    chart->set_style(0, 12, 4.0 / 3);
    chart->show_attached(s.instance_of({}));
    ASSERT_TRUE(chart->inq_chart_visible());

    // Where each is drawn, in canvas units.
    GlyphInstance camera_instance = s.instance_of({});
    Glyph* root = s.frames()->inq_root_glyph();
    ASSERT_TRUE(camera_instance.push_edge(root, root->inq_offset_for(camera_glyph)));
    WidePainter camera_marks;
    camera_marks.set_transform(camera_instance.inq_transform());
    camera_glyph->do_draw_self(&camera_marks);
    GlyphInstance chart_instance(s.camera());
    GlyphGroup* content = s.camera()->inq_content();
    chart_instance.push_edge(s.camera(), s.camera()->inq_offset_for(content));
    chart_instance.push_edge(content, content->inq_offset_for(e->inq_view_glyph()));
    chart_instance.push_edge(e->inq_view_glyph(), e->inq_view_glyph()->inq_offset_for(chart));
    WidePainter grid;
    grid.set_transform(chart_instance.inq_transform());
    chart->do_draw_self(&grid);
    ASSERT_FALSE(camera_marks.inq_items().empty());
    ASSERT_FALSE(grid.inq_items().empty());

    GraphicCanvasView view;
    view.set_partner(s.canvas.get());
    view.resize(420, 320);
    view.show();
    QApplication::processEvents();
    // The chart (720 x 540) fills most of the view.
    const double z = 0.5;
    s.camera()->set_zoom(-400, -300, z, false);
    s.canvas->refresh();
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    // The corner marks: the middle of each arm.
    int marks = 0;
    int mark_hits = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& el = camera_marks.inq_items()[i].path.inq_elements();
        ASSERT_EQ(el.size(), 3u);
        for (const Vector2& end : {el[0].p[0], el[2].p[0]}) {
            ++marks;
            const Vector2 middle = (end + el[1].p[0]) * 0.5;
            mark_hits += near(shot, view.canvas2widget(middle), dark) ? 1 : 0;
        }
    }
    EXPECT_EQ(mark_hits, marks);
    // The open middle of the top side is not painted black (away from the
    // chart's black centre line).
    EXPECT_FALSE(near(shot, view.canvas2widget(Vector2(45, 180)), dark));

    // The grid: the line one division in from the left, between rows
    // (labels and diagonals are elsewhere there).
    int grid_hits = 0;
    const double step = 720.0 / 24;
    const double row = 540.0 / 24;
    const double x = -360 + step;
    for (int r : {2, 6, 16}) {
        const Vector2 p(x, -270 + row * (r + 0.5));
        grid_hits += near(shot, view.canvas2widget(p), grid_grey) ? 1 : 0;
    }
    EXPECT_EQ(grid_hits, 3);
    // Halfway between grid lines nothing of the grid shows.
    const QPointF open_cell = view.canvas2widget(Vector2(x + step / 2, -270 + row * 6.5));
    EXPECT_FALSE(grid_grey(shot.pixelColor(open_cell.toPoint())));
    // The recording painter put a grid line there.
    bool recorded = false;
    for (const auto& item : grid.inq_items()) {
        for (const auto& el : item.path.inq_elements()) {
            recorded =
                recorded || (el.type == PainterPath::MoveTo && std::abs(el.p[0].x - x) < 1e-9);
        }
    }
    EXPECT_TRUE(recorded);
    view.set_partner(nullptr);
}
