// The example scene in the drawing window: opened from its folder, each of
// its frames renders to an image of its own; with its ball drawings gone,
// the finder asks for them and after Cancel the rest of the scene shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "drawwindow/DWCameraEditGlyph.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/CommandOutput.h"

namespace {

namespace fs = std::filesystem;

constexpr int k_width = 64;
constexpr int k_height = 48;

// The example scene made with small drawings, opened as File > Open does,
// shown in a drawing-window canvas of the render's size in Final 8.
// A finder whose user cancels every question, counting them.
class CancellingFinder : public BaseFileFinder {
  public:
    explicit CancellingFinder(int* asked) : m_asked(asked) {}

  protected:
    KRVString ask_for_file(const KRVString&, const KRVString&, bool*) override {
        ++*m_asked;
        return KRVString();
    }

  private:
    int* m_asked;
};

struct ExampleInWindow {
    // Without the ball's drawings the scene is opened with a finder whose
    // user cancels.
    explicit ExampleInWindow(bool without_ball = false, int width = k_width,
                             int height = k_height) {
        dw_test_app();
        register_dw_node_families();
        static int made = 0;
        folder = (fs::temp_directory_path() /
                  ("dw-example-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
                     .string();
        fs::remove_all(folder);
        std::string error;
        if (!ExampleScene::make(folder, k_width, k_height, &error)) {
            ADD_FAILURE() << error;
            return;
        }
        BaseFileFinder* finder = nullptr;
        if (without_ball) {
            for (const auto& entry : fs::directory_iterator(folder + "/drawings")) {
                if (entry.path().filename().string().rfind("ball_", 0) == 0) {
                    fs::remove(entry.path());
                }
            }
            finder = new CancellingFinder(&asked);
        }
        scene = KRVScene::load_from_file(KRVString((folder + "/ball.scene").c_str()), finder);
        if (scene == nullptr) {
            return;
        }
        ui = new UIKRVScene(scene);
        canvas = std::make_unique<DWCanvas>();
        canvas->resized(Vector2(width, height));
        canvas->set_scene_editor(new DWSceneEditor(scene, canvas->inq_camera(), 1));
        editor()->set_show_boxes(DW_SHOW_NO_BOXES);
        *editor()->inq_render_params() = OrvaneRenderModes(false, true, 0, true, false);
        editor()->inq_render_glyph()->graph_changed();
    }
    ~ExampleInWindow() {
        if (canvas) {
            delete canvas->inq_scene_editor();
            canvas->set_scene_editor(nullptr);
            canvas.reset();
        }
        delete ui;
        delete scene;
        fs::remove_all(folder);
    }

    DWSceneEditor* editor() const { return canvas->inq_scene_editor(); }
    DWRenderGlyph* render() const { return editor()->inq_render_glyph(); }

    // The full image of frame (null when it does not come in time).
    const KRVPixmap* image_of(int frame) {
        editor()->set_frame_no(frame);
        editor()->change_to_frame(frame);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            canvas->update();
            render()->poll(true);
            if (shows_full_render(render())) {
                return render()->inq_current_image();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    std::string folder;
    int asked = 0;
    KRVScene* scene = nullptr;
    UIKRVScene* ui = nullptr;
    std::unique_ptr<DWCanvas> canvas;
};

std::vector<double> rgb_of(const KRVPixmap& image) {
    std::vector<double> out;
    for (int y = 0; y < image.inq_height(); ++y) {
        for (int x = 0; x < image.inq_width(); ++x) {
            const KRVColour c = image.get_pixel(x, y);
            out.push_back(c.inq_red() * 255);
            out.push_back(c.inq_green() * 255);
            out.push_back(c.inq_blue() * 255);
        }
    }
    return out;
}

}  // namespace

TEST(ExampleScene, SteppingThroughItsFramesGivesDistinctImages) {
    ExampleInWindow e;
    ASSERT_NE(e.scene, nullptr);
    std::set<std::vector<double>> seen;
    for (int frame = 1; frame <= 48; ++frame) {
        const KRVPixmap* image = e.image_of(frame);
        ASSERT_NE(image, nullptr) << frame;
        seen.insert(rgb_of(*image));
    }
    EXPECT_EQ(seen.size(), 48u);
}

TEST(ExampleScene, MissingDrawingsAreAskedForAndTheRestShowsAfterCancel) {
    ExampleInWindow whole;
    ASSERT_NE(whole.scene, nullptr);
    const KRVPixmap* full = whole.image_of(24);
    ASSERT_NE(full, nullptr);
    const std::vector<double> with_ball = rgb_of(*full);

    ExampleInWindow e(true);
    ASSERT_NE(e.scene, nullptr);
    EXPECT_GT(e.asked, 0);
    const KRVPixmap* image = e.image_of(24);
    ASSERT_NE(image, nullptr);
    const std::vector<double> without = rgb_of(*image);
    ASSERT_EQ(without.size(), with_ball.size());
    // The background is all there; only where the ball was does it differ.
    int same = 0;
    for (std::size_t i = 0; i < without.size(); ++i) {
        same += std::fabs(without[i] - with_ball[i]) < 1.0 ? 1 : 0;
    }
    EXPECT_GT(same, static_cast<int>(without.size() * 8 / 10));
    EXPECT_LT(same, static_cast<int>(without.size()));
}

namespace {

// corvane's frames of the scene in folder at width x height, as 8-bit RGB
// rows; empty when the render fails.
std::vector<unsigned char> corvane_frame(const std::string& folder, int frame, int width,
                                         int height) {
    const std::string out = folder + "/corvane-" + std::to_string(frame);
    CommandOutput output;
    KRVTextOStream text;
    output.set_console(&text);
    std::vector<std::string> args = {"corvane",
                                     "image",
                                     "-width",
                                     std::to_string(width),
                                     "-height",
                                     std::to_string(height),
                                     "-tiffu",
                                     "-o",
                                     out,
                                     std::to_string(frame),
                                     folder + "/ball.scene"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    if (output.use_command_line_args(static_cast<int>(argv.size()), argv.data()) != 0 ||
        output.perform_output() != 0) {
        ADD_FAILURE() << text.inq_text();
        return {};
    }
    std::string path;
    for (const auto& entry : fs::directory_iterator(out)) {
        path = entry.path().string();
    }
    ImageFileInfo info;
    std::string message;
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * 3);
    if (!ImageFileAccess::open_image(path, info, message) ||
        !ImageFileAccess::read_pixels(path, 0, 0, 0, width, height, 3, 8, px.data(), width * 3,
                                      message)) {
        ADD_FAILURE() << path << ": " << message;
        return {};
    }
    return px;
}

}  // namespace

// Camera view ("C") at a frame shows what corvane renders at that frame:
// the camera rectangle, centred in a canvas 1.1 times its size, matches
// corvane's frame pixel for pixel within a mean of 2 levels. The view keeps
// to the scene under the camera, so the button is pressed at each frame
// (stepping on afterwards shows the camera rectangle moving over the
// scene, as the window's boxes show it).
TEST(ExampleScene, CameraViewMatchesCorvanesFrames) {
    // 1.1 x (200 x 150) fits the width of a 220 x 176 canvas: the camera
    // rectangle lands on whole pixels at (10, 13).
    constexpr int canvas_w = 220, canvas_h = 176, cam_w = 200, cam_h = 150;
    constexpr int left = 10, top = 13;
    ExampleInWindow e(false, canvas_w, canvas_h);
    ASSERT_NE(e.scene, nullptr);
    for (const int frame : {1, 24}) {
        SCOPED_TRACE(frame);
        e.editor()->set_frame_no(frame);
        e.editor()->change_to_frame(frame);
        e.editor()->set_camera_view_button_pressed(true);
        const KRVPixmap* image = e.image_of(frame);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->inq_width(), canvas_w);
        ASSERT_EQ(image->inq_height(), canvas_h);
        const std::vector<unsigned char> ref = corvane_frame(e.folder, frame, cam_w, cam_h);
        ASSERT_EQ(ref.size(), static_cast<size_t>(cam_w) * cam_h * 3);
        double sum = 0;
        for (int y = 0; y < cam_h; ++y) {
            for (int x = 0; x < cam_w; ++x) {
                const KRVColour c = image->get_pixel(left + x, top + y);
                const unsigned char* r = &ref[(static_cast<size_t>(y) * cam_w + x) * 3];
                sum += std::fabs(c.inq_red() * 255 - r[0]) + std::fabs(c.inq_green() * 255 - r[1]) +
                       std::fabs(c.inq_blue() * 255 - r[2]);
            }
        }
        EXPECT_LT(sum / (cam_w * cam_h * 3), 2.0);
    }
}

// The camera's glyph dragged by its position handle moves the camera in
// one "Move" step and the render follows; undo puts the camera and the
// render back.
TEST(ExampleScene, DraggingTheCameraGlyphIsOneStepAndUndoRestoresTheRender) {
    // The node editors, so the camera gets its editing glyph.
    static const DWUIDLLInitialiser editors;
    (void)editors;
    ExampleInWindow e;
    ASSERT_NE(e.scene, nullptr);
    CNodeCamera* camera = nullptr;
    for (KRVObject* obj : *e.scene->inq_graph()->inq_nodes_list()) {
        if (auto* cam = dynamic_cast<CNodeCamera*>(obj)) {
            camera = cam;
        }
    }
    ASSERT_NE(camera, nullptr);
    // Viewed from the output, the render is what the camera sees; from the
    // camera node it would be the scene under the camera, which a camera
    // move leaves alone.
    e.editor()->clear_view_node();
    const KRVPixmap* first = e.image_of(1);
    ASSERT_NE(first, nullptr);
    const std::vector<double> before_image = rgb_of(*first);
    const Vector2 before = camera->inq_camera_position(1);
    KRVString history;
    const bool had_history = e.ui->can_undo(&history);

    auto* glyph = dynamic_cast<DWCameraEditGlyph*>(
        e.editor()->inq_current_frame_editor()->lookup_node(camera));
    ASSERT_NE(glyph, nullptr);
    glyph->get_selection_distance(glyph->inq_handle(), 0, false);
    ASSERT_TRUE(glyph->inq_centre_picked());
    const Matrix44 m = translation(15, -10);
    glyph->dw_glyph_will_drag(m);
    glyph->dw_glyph_transform(&m);
    EXPECT_NEAR(camera->inq_camera_position(1).x, before.x + 15, 1e-9);
    EXPECT_NEAR(camera->inq_camera_position(1).y, before.y - 10, 1e-9);
    KRVString label;
    ASSERT_TRUE(e.ui->can_undo(&label));
    EXPECT_EQ(label, KRVString("Move"));

    const KRVPixmap* moved = e.image_of(1);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(rgb_of(*moved), before_image);

    e.ui->undo();
    EXPECT_NEAR(camera->inq_camera_position(1).x, before.x, 1e-9);
    EXPECT_NEAR(camera->inq_camera_position(1).y, before.y, 1e-9);
    KRVString after_undo;
    EXPECT_EQ(e.ui->can_undo(&after_undo), had_history);
    EXPECT_EQ(after_undo, history);
    const KRVPixmap* restored = e.image_of(1);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(rgb_of(*restored), before_image);
}

// The example scene in a shown drawing window, in camera view at frame 13
// (the ball at the top of its first bounce): the grab of the canvas view
// shows the ball's red where corvane draws the ball.
TEST(ExampleSceneOnScreen, TheGrabShowsTheBallWhereCorvaneDrawsIt) {
    constexpr int frame_no = 13;
    ExampleInWindow e;
    ASSERT_NE(e.scene, nullptr);
    DrawingWindow* window = e.ui->inq_swatch_manager()->inq_drawing_window();
    ASSERT_NE(window, nullptr);
    DrawingWindowFrame* frame = window->inq_frame_window();
    ASSERT_NE(frame, nullptr);
    frame->resize(520, 420);
    frame->show();
    QApplication::processEvents();
    window->set_box_mode_from_bar(0);
    window->set_show_crosshair(false);
    window->go_to_trimmed_frame(frame_no);
    const auto pump = [&] { return wait_until_rendered(window); };
    ASSERT_TRUE(pump());
    // Pressed once the view has its final size, so the fit is to it.
    window->camera_view_pressed(true);
    ASSERT_TRUE(pump());
    window->inq_canvas()->refresh();
    QApplication::processEvents();
    const QImage shot = frame->inq_canvas_view()->viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    // Camera view fits 1.1 times the 4:3 camera rectangle into the view,
    // centred.
    const double scale = std::min(shot.width() / (1.1 * 4), shot.height() / (1.1 * 3));
    const int cam_w = static_cast<int>(std::lround(4 * scale));
    const int cam_h = static_cast<int>(std::lround(3 * scale));
    const int left = static_cast<int>(std::lround((shot.width() - 4 * scale) / 2));
    const int top = static_cast<int>(std::lround((shot.height() - 3 * scale) / 2));
    const std::vector<unsigned char> ref = corvane_frame(e.folder, frame_no, cam_w, cam_h);
    ASSERT_EQ(ref.size(), static_cast<size_t>(cam_w) * cam_h * 3);
    const auto is_red = [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; };
    int ball = 0;
    int shown_red = 0;
    // Inside the ball, one pixel in from its edge.
    for (int y = 1; y + 1 < cam_h; ++y) {
        for (int x = 1; x + 1 < cam_w; ++x) {
            bool inside = true;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const unsigned char* r = &ref[(static_cast<size_t>(y + dy) * cam_w + (x + dx)) * 3];
                inside = inside && is_red(r[0], r[1], r[2]);
            }
            if (!inside) {
                continue;
            }
            ++ball;
            const QColor c = shot.pixelColor(left + x, top + y);
            shown_red += is_red(c.red(), c.green(), c.blue()) ? 1 : 0;
        }
    }
    ASSERT_GT(ball, 10);
    EXPECT_GE(shown_red, ball * 9 / 10) << "of " << ball;
}
