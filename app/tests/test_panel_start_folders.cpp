// Where Orvane's real file panels start: Open Scene where a scene was last
// chosen, in the next run too, Save for a new scene where scenes were last
// opened or saved, and Import Image for a new scene, the first time, in the
// folder Orvane was started in, never inside the folder of another scene
// open.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

constexpr int id_new_panel_start_folders = 57600;
constexpr int id_open_panel_start_folders = 57601;

// Settings of the test's own: panels remember folders there.
class PanelStartFolders : public ::testing::Test {
  protected:
    void SetUp() override { KRVDefaults::reload(); }
    void TearDown() override { KRVDefaults::reload(); }

    ScratchFolder settings;
    ScopedEnv home{"CELVAN_HOME", settings.path().c_str()};
};

TEST_F(PanelStartFolders, OpenSceneInTheNextRunStartsWhereASceneWasLastChosen) {
    const std::string folder = scratch_folder("open-next-run");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    const std::string start_dir = fs::current_path().string();
    file_panel_hand::ChoosingServices panels;
    {
        KRVAppTestHarness harness;
        TestOrvaneApp app;
        ASSERT_TRUE(harness.start(app));
        KRVUIServices::set_ui_services(&panels);
        panels.choose_next(path);
        const bool chose = harness.choose_menu_item(id_open_panel_start_folders);
        KRVUIServices::set_ui_services(&harness.ui());
        ASSERT_TRUE(chose);
        ASSERT_EQ(app.inq_open_scenes().size(), 1u);
        app.terminated();
    }
    fs::current_path(start_dir);
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    KRVUIServices::set_ui_services(&panels);
    const bool shown = harness.choose_menu_item(id_open_panel_start_folders);
    KRVUIServices::set_ui_services(&harness.ui());
    ASSERT_TRUE(shown);
    EXPECT_EQ(panels.inq_started_in(), folder);
    EXPECT_TRUE(app.inq_open_scenes().empty());
    app.terminated();
    fs::current_path(start_dir);
}

TEST_F(PanelStartFolders, ImportImageForANewSceneStartsWhereOrvaneWasStartedNotInASceneOpen) {
    const std::string folder = scratch_folder("import-beside");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    const std::string image = folder + "/bg.png";
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(image), "PNG"));
    const std::string start_dir = fs::current_path().string();
    // The user's folder, where Orvane is started.
    const fs::path work = fs::path(folder) / "work";
    fs::create_directories(work);
    fs::current_path(work);
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // Opened as the command line opens it: no panel has chosen anything.
    app.open_command_line_files({KRVString(path)});
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    ASSERT_TRUE(harness.choose_menu_item(id_new_panel_start_folders));
    ASSERT_EQ(app.inq_open_scenes().size(), 2u);
    file_panel_hand::ChoosingServices panels;
    KRVUIServices::set_ui_services(&panels);
    // What a BG/OL node dropped into the new scene's graph asks.
    panels.choose_next(image);
    bool flag = false;
    CNodeGraph* graph = app.inq_current_ui_scene()->inq_scene()->inq_graph();
    auto* node = dynamic_cast<CNodeRasterImage*>(CNodeRasterImage::new_node_s(graph, &flag));
    KRVUIServices::set_ui_services(&harness.ui());
    ASSERT_NE(node, nullptr);
    node->init();
    node->add_to_graph(graph);
    EXPECT_EQ(fs::path(panels.inq_started_in()), fs::current_path());
    EXPECT_EQ(fs::current_path(), fs::canonical(work));
    app.terminated();
    fs::current_path(start_dir);
}

}  // namespace

namespace {

constexpr int id_save = 57603;

// How the user last met a scene, before choosing an image elsewhere.
enum class Met { not_at_all, open_panel, save_panel, command_line };

// One run of the program doing what a case asks of it.
struct ProgramRun {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    file_panel_hand::ChoosingServices panels;

    bool start() {
        if (!harness.start(app)) {
            return false;
        }
        KRVUIServices::set_ui_services(&panels);
        return true;
    }
    ~ProgramRun() {
        KRVUIServices::set_ui_services(&harness.ui());
        app.terminated();
    }
    // Meets a scene as said; the scene's folder is in folder.
    void meet(Met met, const std::string& scene) {
        const std::string folder = fs::path(scene).parent_path().string();
        switch (met) {
            case Met::not_at_all:
                break;
            case Met::open_panel:
                panels.choose_next(scene);
                harness.choose_menu_item(id_open_panel_start_folders);
                break;
            case Met::save_panel:
                harness.choose_menu_item(id_new_panel_start_folders);
                panels.choose_next(folder + "/saved.scene");
                harness.choose_menu_item(id_save);
                break;
            case Met::command_line:
                // As the README has it: the scene named from the folder above.
                fs::current_path(fs::path(folder).parent_path());
                app.open_command_line_files({KRVString(
                    (fs::path(folder).filename() / fs::path(scene).filename()).string())});
                break;
        }
    }
};

}  // namespace

// Each kind of file starts where that kind was last opened or saved: a new
// scene's Save panel, after an image was chosen elsewhere, starts where a
// scene was last opened or saved, however that was done, in this run or the
// last.
TEST_F(PanelStartFolders, SaveForANewSceneStartsWhereScenesWereLastMetNotWhereAnImageWasChosen) {
    struct Case {
        const char* how;
        Met last_run;
        Met this_run;
    };
    const Case cases[] = {
        {"opened through Open", Met::not_at_all, Met::open_panel},
        {"saved through Save", Met::not_at_all, Met::save_panel},
        {"named on the command line", Met::not_at_all, Met::command_line},
        {"opened through Open in the last run", Met::open_panel, Met::not_at_all},
        {"saved through Save in the last run", Met::save_panel, Met::not_at_all},
        {"named on the command line in the last run", Met::command_line, Met::not_at_all},
    };
    const std::string start_dir = fs::current_path().string();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fs::remove_all(settings.path());
        fs::create_directories(settings.path());
        KRVDefaults::reload();
        const std::string scenes = scratch_folder("new-scene-saved-" + std::to_string(n));
        const std::string images = scratch_folder("new-scene-images-" + std::to_string(n));
        ++n;
        const std::string image = images + "/bg.png";
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString(image), "PNG"));
        const std::string scene = make_example_scene(scenes);
        ASSERT_FALSE(scene.empty());
        if (c.last_run != Met::not_at_all) {
            ProgramRun last;
            ASSERT_TRUE(last.start());
            last.meet(c.last_run, scene);
        }
        fs::current_path(start_dir);
        ProgramRun run;
        ASSERT_TRUE(run.start());
        run.meet(c.this_run, scene);
        ASSERT_TRUE(run.harness.choose_menu_item(id_new_panel_start_folders));
        // What a BG/OL node dropped into the new scene's graph asks.
        run.panels.choose_next(image);
        bool flag = false;
        CNodeGraph* graph = run.app.inq_current_ui_scene()->inq_scene()->inq_graph();
        auto* node = dynamic_cast<CNodeRasterImage*>(CNodeRasterImage::new_node_s(graph, &flag));
        ASSERT_NE(node, nullptr);
        node->init();
        node->add_to_graph(graph);
        ASSERT_FALSE(run.panels.inq_started_in().empty()) << "no image panel came up";
        ASSERT_EQ(KRVDefaults::inq_default("FilePanelFolder", "").str(), images);
        ASSERT_TRUE(run.harness.choose_menu_item(id_save));
        EXPECT_EQ(run.panels.inq_started_in(), scenes);
        fs::current_path(start_dir);
    }
}
