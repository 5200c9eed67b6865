// A motion path made as a user makes one, on the example scene: the ball's
// move switched to Path on its column page (View > Properties), its box
// picked in the drawing window, Next Toolkit, the path drawn with the Pen
// Tool, key-frame markers added at frames 1 and 48, a knot dragged with the
// path's Select Tool, and the scene saved; corvane's frames then show the
// ball on the path, and where the knot went.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "DrawingWindowAppSupport.h"
#include "compositor/affine/CNodeCamera.h"
#include "drawwindow/DWPathEditGlyph.h"
#include "drawwindow/DWPathToolkit.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/splinelib/SquidgeSet.h"
#include "render/CommandOutput.h"
#include "xsheet/model/CellType.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/MoveColumnSubInspector_qt.h"

namespace fs = std::filesystem;
using namespace orvanetest;

namespace {

constexpr int k_width = 240;
constexpr int k_height = 180;

struct Centroid {
    double x = 0;
    double y = 0;
    int count = 0;
};

// Where corvane draws the ball's red at a frame of the saved scene. Each
// render goes to a folder of its own (tag): a file read once is not read
// afresh from the same path within one process.
Centroid ball_in_corvane_frame(const std::string& folder, const std::string& scene, int frame,
                               const std::string& tag) {
    const std::string out = folder + "/corvane-" + tag + "-" + std::to_string(frame);
    fs::remove_all(out);
    CommandOutput output;
    KRVTextOStream text;
    output.set_console(&text);
    std::vector<std::string> args = {
        "corvane", "image", "-width", std::to_string(k_width), "-height", std::to_string(k_height),
        "-tiffu",  "-o",    out,      std::to_string(frame),   scene};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    Centroid c;
    if (output.use_command_line_args(static_cast<int>(argv.size()), argv.data()) != 0 ||
        output.perform_output() != 0) {
        ADD_FAILURE() << text.inq_text();
        return c;
    }
    std::string path;
    for (const auto& entry : fs::directory_iterator(out)) {
        path = entry.path().string();
    }
    ImageFileInfo info;
    std::string message;
    std::vector<unsigned char> px(static_cast<size_t>(k_width) * k_height * 3);
    if (!ImageFileAccess::open_image(path, info, message) ||
        !ImageFileAccess::read_pixels(path, 0, 0, 0, k_width, k_height, 3, 8, px.data(),
                                      k_width * 3, message)) {
        ADD_FAILURE() << path << ": " << message;
        return c;
    }
    for (int y = 0; y < k_height; ++y) {
        for (int x = 0; x < k_width; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * k_width + x) * 3];
            if (p[0] > 180 && p[1] < 90 && p[2] < 90) {
                c.x += x;
                c.y += y;
                ++c.count;
            }
        }
    }
    if (c.count > 0) {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

QAction* bar_action(QToolBar* bar, int tag) {
    return bar != nullptr ? KRVToolBar::inq_action(bar, tag) : nullptr;
}

// Whether a thin dark line (the path's, 0.2 grey, smoothed into what lies
// under it) runs across the column of pixels within 2 pixels of the canvas
// point at: a pixel clearly darker than those 4 rows above and below it.
bool path_line_near(GraphicCanvasView* view, const Vector2& at) {
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint centre = view->canvas2widget(at).toPoint();
    const auto grey = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const int x = centre.x() + dx;
            const int y = centre.y() + dy;
            if (x < 0 || x >= shot.width() || y < 4 || y + 4 >= shot.height()) {
                continue;
            }
            if (grey(x, y) + 25 < std::min(grey(x, y - 4), grey(x, y + 4))) {
                return true;
            }
        }
    }
    return false;
}

// Where the window's rendered picture shows the ball's red, in canvas
// units; count 0 when it shows none.
Centroid ball_in_window(GraphicCanvasView* view) {
    const QImage shot = view->viewport()->grab().toImage();
    Centroid c;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (p.red() > 180 && p.green() < 90 && p.blue() < 90) {
                c.x += x;
                c.y += y;
                ++c.count;
            }
        }
    }
    if (c.count > 0) {
        const Vector2 at = view->widget2canvas(QPointF(c.x / c.count, c.y / c.count));
        c.x = at.x;
        c.y = at.y;
    }
    return c;
}

// Waits until the drawing window shows its frame fully rendered, then
// repaints its canvas.
bool rendered(DrawingWindow* window) {
    if (!wait_until_rendered(window)) {
        return false;
    }
    window->inq_canvas()->refresh();
    QApplication::processEvents();
    return true;
}

// Types a frame into the drawing window's bar and presses Return.
void go_to_frame(DrawingWindow* window, int frame) {
    DrawingWindowBar* bar = window->inq_bar();
    auto* box = qobject_cast<QLineEdit*>(bar->find_control(DrawingWindowBar::frame_id));
    ASSERT_NE(box, nullptr);
    box->setText(QString::number(frame));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

}  // namespace

TEST(MotionPathOnScreen, TheBallsMoveBecomesAPathAndCorvanesFramesFollowIt) {
    ExampleInOrvane e("motion-path");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.move, nullptr);
    MoveColumn* track = e.move->inq_translate_subcolumn();
    ASSERT_NE(track, nullptr);
    CNodeCamera* camera = nullptr;
    for (KRVObject* o : *e.ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        if (auto* c = dynamic_cast<CNodeCamera*>(o)) {
            camera = c;
        }
    }
    ASSERT_NE(camera, nullptr);

    // The exposure sheet: a click on the move column's header, View >
    // Properties, and "Path" on its page; the warning is answered "OK".
    XSheetWindow* sheet = e.app.inq_current_xsheet_window();
    ASSERT_NE(sheet, nullptr);
    DisplaySubColumn* shown = track->inq_display_graphic();
    ASSERT_NE(shown, nullptr);
    const KRVRectangle header = shown->inq_bounds_for_row(track->inq_header_line());
    e.harness.click(sheet->inq_mdi_frame()->inq_canvas_view(), header.inq_centre());
    e.idle();
    ASSERT_TRUE(e.harness.choose_menu_item(51078));
    e.idle();
    KRVForm* page = MoveColumnSubInspector::inq_inspector()->inq_form();
    auto* path_button =
        qobject_cast<QRadioButton*>(page->find_control(MoveColumnSubInspector::id_path));
    ASSERT_NE(path_button, nullptr);
    e.harness.ui().queue_alert_answer(1);
    path_button->click();
    e.idle();
    ASSERT_EQ(track->inq_mode(), MoveColumn::PATH_MODE);
    PathSubColumn* path = track->inq_path_column();
    ASSERT_NE(path, nullptr);

    // The drawing window, once the frame is rendered under the boxes: a
    // click on the edge of the move's box picks the move.
    DrawingWindow* window = e.open_drawing_window(800, 640);
    ASSERT_NE(window, nullptr);
    // A resized window keeps the view it had, which depends on the size
    // the scene's layout first gave it: the camera fitted to this size
    // puts the knots below well inside the camera's frame.
    window->fit_camera(true);
    e.idle();
    GraphicCanvasView* view = e.view();
    ASSERT_TRUE(rendered(window));
    GlyphInstance move_at = e.instance_of({camera, e.move});
    auto* glyph = dynamic_cast<DWPathEditGlyph*>(move_at.inq_glyph());
    ASSERT_NE(glyph, nullptr);
    const BoundingBox box = glyph->inq_dw_bounds();
    ASSERT_FALSE(box.is_empty());
    const Vector2 on_box((box.inq_min().x + box.inq_max().x) / 2, box.inq_max().y);
    e.harness.click(view, move_at.inq_transform() * on_box);
    e.idle();
    CameraGlyph* camera_glyph = e.editor()->inq_camera();
    ASSERT_EQ(camera_glyph->inq_selection_list().size(), 1u);
    ASSERT_EQ(camera_glyph->inq_selection_list().back()->inq_glyph(), glyph)
        << typeid(*camera_glyph->inq_selection_list().back()->inq_glyph()).name();

    // Next Toolkit: the path tools replace the window's own.
    DrawingWindowFrame* frame = window->inq_frame_window();
    ASSERT_NE(bar_action(frame->inq_tool_bar(), 700), nullptr);
    bar_action(frame->inq_tool_bar(), 700)->trigger();
    e.idle();
    QToolBar* tools = frame->inq_path_tool_bar();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_FALSE(frame->inq_tool_bar()->isVisible());
    ASSERT_NE(bar_action(tools, GlyphCurveToolkit::kPen), nullptr);
    // Each button reads its tool's name once.
    EXPECT_EQ(bar_action(tools, GlyphCurveToolkit::kPen)->text(), QString("Pen Tool"));
    EXPECT_EQ(bar_action(tools, GlyphCurveToolkit::kAddMarker)->text(),
              QString("Add Keyframe Marker Tool"));

    // Three knots with the Pen Tool, across the middle of the camera.
    // The window's visible area, in canvas units.
    const KRVRectangle seen =
        window->inq_canvas()->screen2canvasarea(window->inq_canvas()->inq_s_area());
    const Vector2 c = seen.inq_centre();
    const double w = seen.inq_width();
    const double h = seen.inq_height();
    const Vector2 p1 = c + Vector2(-w / 5, -h / 8);
    const Vector2 p2 = c + Vector2(0, h / 8);
    const Vector2 p3 = c + Vector2(w / 5, -h / 8);
    bar_action(tools, GlyphCurveToolkit::kPen)->trigger();
    for (const Vector2& p : {p1, p2, p3}) {
        e.harness.click(view, p);
        e.idle();
    }
    // Markers at the path's ends, at frames 1 and 48.
    bar_action(tools, GlyphCurveToolkit::kAddMarker)->trigger();
    e.idle();
    ASSERT_EQ(path->inq_path_policy()->inq_squidges()->inq_number_of_squidges(), 1);
    go_to_frame(window, 1);
    e.idle();
    e.harness.click(view, p1);
    e.idle();
    go_to_frame(window, 48);
    e.idle();
    e.harness.click(view, p3);
    e.idle();
    ASSERT_EQ(path->inq_celltype(1), cell_type_key);
    ASSERT_EQ(path->inq_celltype(48), cell_type_key);
    // The marker moved the ball on this frame: the picture is rendered
    // again at once, as going to the frame afresh renders it.
    ASSERT_TRUE(rendered(window));
    const Centroid after_marker = ball_in_window(view);
    go_to_frame(window, 47);
    e.idle();
    go_to_frame(window, 48);
    e.idle();
    ASSERT_TRUE(rendered(window));
    const Centroid afresh = ball_in_window(view);
    ASSERT_GT(afresh.count, 4);
    EXPECT_NEAR(after_marker.x, afresh.x, 2.0);
    EXPECT_NEAR(after_marker.y, afresh.y, 2.0);

    // The markers hold the node where they were clicked.
    bool ok = false;
    const Matrix44 to_move = e.instance_of({camera, e.move}).inq_transform().inverse(&ok);
    ASSERT_TRUE(ok);
    for (const auto& [f, p] : {std::pair{1, p1}, std::pair{48, p3}}) {
        const Vector2 at = to_move * p;
        EXPECT_NEAR(e.move->inq_translation(f).x, at.x, 0.01) << "frame " << f;
        EXPECT_NEAR(e.move->inq_translation(f).y, at.y, 0.01) << "frame " << f;
    }

    // Saved, the path shows in corvane's frames: the ball goes from one
    // end to the other, and in the middle it is up where the path bends.
    ASSERT_TRUE(e.harness.choose_menu_item(57603));
    e.idle();
    const Centroid first = ball_in_corvane_frame(e.folder, e.scene_path, 1, "bent");
    const Centroid middle = ball_in_corvane_frame(e.folder, e.scene_path, 24, "bent");
    const Centroid last = ball_in_corvane_frame(e.folder, e.scene_path, 48, "bent");
    ASSERT_GT(first.count, 4);
    ASSERT_GT(middle.count, 4);
    ASSERT_GT(last.count, 4);
    EXPECT_GT(middle.x - first.x, 20) << "the ball goes right along the path";
    EXPECT_GT(last.x - middle.x, 20);
    // Up the canvas is up the image (rows grow downwards).
    EXPECT_GT(std::min(first.y, last.y) - middle.y, 15);

    // The middle knot dragged down with the path's Select Tool, level with
    // the ends: the ends stay, the middle of the move follows the knot, and
    // the drawing window draws the path straight.
    const Vector2 down(0, -h / 4);
    const double middle_y_before = e.move->inq_translation(24).y;
    const Vector2 on_straight = (p1 + p2 + down) / 2;
    EXPECT_FALSE(path_line_near(view, on_straight));
    bar_action(tools, GlyphCurveToolkit::kSelect)->trigger();
    e.idle();
    e.harness.click(view, p2);
    e.idle();
    e.harness.drag(view, p2, p2 + down, 0, 6);
    e.idle();
    EXPECT_NEAR(e.move->inq_translation(24).y, e.move->inq_translation(1).y, 0.5);
    window->inq_canvas()->refresh();
    QApplication::processEvents();
    EXPECT_TRUE(path_line_near(view, on_straight));
    // The drag is one step: Edit > Undo bends the path again, Redo
    // straightens it.
    ASSERT_TRUE(e.harness.choose_menu_item(57643));
    e.idle();
    EXPECT_NEAR(e.move->inq_translation(24).y, middle_y_before, 1e-6);
    ASSERT_TRUE(e.harness.choose_menu_item(57644));
    e.idle();
    EXPECT_NEAR(e.move->inq_translation(24).y, e.move->inq_translation(1).y, 0.5);
    ASSERT_TRUE(e.harness.choose_menu_item(57603));
    e.idle();
    const Centroid first_after = ball_in_corvane_frame(e.folder, e.scene_path, 1, "straight");
    const Centroid middle_after = ball_in_corvane_frame(e.folder, e.scene_path, 24, "straight");
    const Centroid last_after = ball_in_corvane_frame(e.folder, e.scene_path, 48, "straight");
    EXPECT_NEAR(first_after.x, first.x, 1.0);
    EXPECT_NEAR(first_after.y, first.y, 1.0);
    EXPECT_NEAR(last_after.x, last.x, 1.0);
    EXPECT_NEAR(last_after.y, last.y, 1.0);
    EXPECT_GT(middle_after.y - middle.y, 15);
}
