// File > Open of a scene whose image is a file others handed us (a GIF
// claiming gigabytes, a TIFF of a compression no reader knows, a Cineon
// file cut short, an SGI file whose row overruns its image, a cut
// progressive JPEG, ...), then its drawing window: the render tells the
// image with the reader's reason in the window's title and, in full, in its
// message line, and writes it once on the console; the scene already
// open keeps its unsaved edit. The GIFs and the SGI file used to
// end Orvane, losing that edit; the others were drawn from whatever memory
// held, or coarser than they are.

#include <gtest/gtest.h>

#include <QLabel>
#include <QRect>

#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "programs/corvane/tests/CardScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ImageRefusal.h"
#include "tests/fixtures/WaitUntil.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

constexpr int id_new = 57600;
constexpr int id_open = 57601;
constexpr int id_drawing_window = 51074;

class HostileSceneImages : public ::testing::Test {
  protected:
    void SetUp() override {
        NodeLibrary::register_families();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override { app.terminated(); }

    UIKRVScene* current() const { return app.inq_current_ui_scene(); }

    KRVAppTestHarness harness;
    TestOrvaneApp app;
};

}  // namespace

TEST_F(HostileSceneImages, OpeningASceneUsingOneTellsItAndKeepsTheOpenScenesEdit) {
    const fs::path folder = scratch_folder("hostile-images");
    std::vector<std::string> images;
    for (const char* kept : {"abort-3196.dpx", "slow-2050.dpx"}) {
        const std::string name(kept);
        const fs::path copy = folder / (name.substr(0, name.find('-')) + ".dpx");
        fs::copy_file(celvan_test::source_path("platform/rasterkit/tests/data/") + kept, copy,
                      fs::copy_options::overwrite_existing);
        images.push_back(copy.string());
    }
    for (const hostile_images::File& f : hostile_images::files()) {
        const std::string path = (folder / f.name).string();
        ASSERT_TRUE(hostile_images::write_file(path, f.bytes));
        images.push_back(path);
    }

    // The scene already open, edited and not saved.
    ASSERT_TRUE(harness.choose_menu_item(id_new));
    ASSERT_NE(current(), nullptr);
    KRVScene* edited = current()->inq_scene();
    const int length = edited->inq_xsheet()->inq_scene_length() + 3;
    edited->inq_xsheet()->set_length(length);
    ASSERT_TRUE(edited->inq_needs_saving());

    std::size_t scenes = 1;
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        const fs::path scene_folder = folder / ("scene of " + fs::path(image).filename().string());
        fs::create_directories(scene_folder);
        const std::string scene_path =
            corvane_test::save_card_scene(scene_folder, {{0, 0, 1}, true, 2, {image}});
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(scene_path)});
        testing::internal::CaptureStdout();
        ASSERT_TRUE(harness.choose_menu_item(id_open));
        ASSERT_EQ(app.inq_open_scenes().size(), ++scenes);
        harness.process_events();
        harness.run_idle_pass();
        ASSERT_TRUE(harness.choose_menu_item(id_drawing_window));
        harness.process_events();
        DrawingWindow* window = current()->inq_swatch_manager()->inq_window();
        ASSERT_NE(window, nullptr);
        window->inq_frame_window()->resize(400, 300);
        window->inq_frame_window()->show();
        // The render of the first frame says why the image is not drawn.
        const std::string reason = image_refusal(image);
        ASSERT_FALSE(reason.empty());
        const std::string told = "Drawing Window - card (" + reason + ")";
        const auto rendered_and_told = [&] {
            return wait_until([&] {
                harness.run_idle_pass();
                harness.process_events();
                window->update();
                window->inq_canvas()->refresh();
                return window->inq_editor()->inq_window_title().str() == told;
            });
        };
        EXPECT_TRUE(rendered_and_told()) << window->inq_editor()->inq_window_title().str();
        // Rendered again (a full render after the fast one, a frame shown
        // anew), it writes nothing more on the console.
        window->inq_editor()->graph_connections_changed();
        EXPECT_TRUE(rendered_and_told());
        const std::string written = testing::internal::GetCapturedStdout();
        std::size_t times = 0;
        for (std::size_t at = written.find(reason); at != std::string::npos;
             at = written.find(reason, at + 1)) {
            ++times;
        }
        EXPECT_EQ(times, 1u) << written;
        // The window's message line holds the reason whole, on as many
        // lines as its width needs.
        auto* line = window->inq_frame_window()->findChild<QLabel*>("message");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisibleTo(window->inq_frame_window()));
        EXPECT_EQ(line->text().toStdString(), reason);
        const QRect room = line->contentsRect();
        const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                              Qt::TextWordWrap, line->text());
        EXPECT_LE(needed.height(), room.height()) << "the message line cuts the reason";
        EXPECT_LE(needed.width(), room.width()) << "the message line cuts the reason";
        // The edited scene is still open with its edit, still to be saved.
        EXPECT_EQ(edited->inq_xsheet()->inq_scene_length(), length);
        EXPECT_TRUE(edited->inq_needs_saving());
    }
}
