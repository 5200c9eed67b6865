// Where Orvane's real file panels start: Open Scene where a scene was last
// chosen, in the next run too, and Import Image for a new scene never inside
// the folder of another scene open (reading a scene moves the program into
// its folder).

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

constexpr int id_new = 57600;
constexpr int id_open = 57601;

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
        const bool chose = harness.choose_menu_item(id_open);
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
    const bool shown = harness.choose_menu_item(id_open);
    KRVUIServices::set_ui_services(&harness.ui());
    ASSERT_TRUE(shown);
    EXPECT_EQ(panels.inq_started_in(), folder);
    EXPECT_TRUE(app.inq_open_scenes().empty());
    app.terminated();
    fs::current_path(start_dir);
}

TEST_F(PanelStartFolders, ImportImageForANewSceneStartsBesideTheSceneOpenNotInsideIt) {
    const std::string folder = scratch_folder("import-beside");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    const std::string image = folder + "/bg.png";
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(image), "PNG"));
    const std::string start_dir = fs::current_path().string();
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // Opened as the command line opens it: no panel has chosen anything.
    app.open_command_line_files({KRVString(path)});
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    ASSERT_TRUE(harness.choose_menu_item(id_new));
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
    EXPECT_EQ(panels.inq_started_in(), folder);
    app.terminated();
    fs::current_path(start_dir);
}

}  // namespace
