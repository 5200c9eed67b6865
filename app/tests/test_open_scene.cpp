// One open scene (UIKRVScene): its windows' titles, its undo history as the
// models reach it, the cover-sheet window, and what it leaves behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;

namespace {

class OpenScene : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness.start(app)); }
    void TearDown() override {
        KRVDefaults::remove_default("FullFilePathOnWindows");
        app.terminated();
    }
    KRVAppTestHarness harness;
    TestOrvaneApp app;
};

}  // namespace

TEST_F(OpenScene, TitlesNameTheFolderWithoutItsExtensionOrTheWholePath) {
    const std::string path = make_example_scene(scratch_folder("titles"));
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(app.load_scene(KRVString(path)));
    UIKRVScene* ui = app.inq_current_ui_scene();
    CoverSheetWindow* cover = ui->inq_cover_sheet_window();
    EXPECT_EQ(ui->inq_cover_sheet_window(), cover);  // made once
    struct Case {
        bool full_path;
        std::string name;
    };
    const Case cases[] = {{false, "ball"}, {true, path}};
    for (const Case& c : cases) {
        KRVDefaults::set_default("FullFilePathOnWindows", c.full_path);
        ui->update_window_titles();
        EXPECT_EQ(ui->inq_xsheet_window()->inq_title(), KRVString("XSheet - " + c.name));
        EXPECT_EQ(ui->inq_graph_window()->inq_title(), KRVString("Scene Graph - " + c.name));
        EXPECT_EQ(cover->inq_title(), KRVString("Cover Sheet - " + c.name));
    }
    // The edited mark follows the scene's unsaved state.
    XSheet* sheet = ui->inq_scene()->inq_xsheet();
    sheet->set_length(sheet->inq_scene_length() + 2);
    ui->update_window_titles();
    EXPECT_TRUE(ui->inq_xsheet_window()->inq_document_edited());
}

TEST_F(OpenScene, EditsOfTheSheetAndTheGraphLandInTheScenesOwnHistory) {
    app.new_scene();
    UIKRVScene* first = app.inq_current_ui_scene();
    app.new_scene();
    UIKRVScene* second = app.inq_current_ui_scene();
    int a = 0;
    int b = 0;
    first->inq_scene()->inq_xsheet()->add_change_event(new SetIntEvt(&a, 0));
    first->inq_scene()->inq_xsheet()->end_change("Sheet edit");
    second->inq_scene()->inq_graph()->add_change_event(new SetIntEvt(&b, 0));
    second->inq_scene()->inq_graph()->end_change("Graph edit");
    KRVString label("Undo ");
    ASSERT_TRUE(first->can_undo(&label));
    EXPECT_EQ(label, KRVString("Undo Sheet edit"));
    label = KRVString("Undo ");
    ASSERT_TRUE(second->can_undo(&label));
    EXPECT_EQ(label, KRVString("Undo Graph edit"));

    // The application's undo acts on the current scene alone.
    a = 5;
    b = 7;
    app.undo();  // the second scene is current
    EXPECT_EQ(b, 0);
    EXPECT_EQ(a, 5);
    EXPECT_TRUE(second->inq_xsheet_window()->inq_document_edited());
}

TEST_F(OpenScene, AClosedSceneLeavesNoRecorderInItsModels) {
    KRVScene* scene = OrvaneApp_PBC::inq_new_scene();
    auto* ui = new UIKRVScene(scene);
    EXPECT_EQ(scene->inq_ui_scene(), ui);
    EXPECT_EQ(scene->inq_xsheet()->inq_change_recorder(), ui->inq_change_recorder());
    EXPECT_EQ(scene->inq_graph()->inq_change_recorder(), ui->inq_change_recorder());
    // The scene outlives its user-interface object; an edit after it went
    // must not reach a deleted recorder.
    delete ui;
    EXPECT_EQ(scene->inq_xsheet()->inq_change_recorder(), nullptr);
    EXPECT_EQ(scene->inq_graph()->inq_change_recorder(), nullptr);
    EXPECT_EQ(scene->inq_ui_scene(), nullptr);
    int value = 0;
    scene->inq_xsheet()->add_change_event(new SetIntEvt(&value, 0));
    // Without a recorder the graph leaves the event with its caller.
    SetIntEvt kept(&value, 0);
    scene->inq_graph()->add_change_event(&kept);
    scene->inq_xsheet()->end_change("after");
    scene->inq_graph()->end_change("after");
    delete scene;
}

// The sheet commands act on a scene opened from a file just as on a new one:
// the column lands as one undo step, and the application's next idle pass
// lays it out right of the others, where the user sees it.
TEST_F(OpenScene, ANewColumnOfALoadedSceneIsLaidOutByTheNextIdlePass) {
    const std::string path = make_example_scene(scratch_folder("commands"));
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(app.load_scene(KRVString(path)));
    harness.run_idle_pass();
    XSheet* sheet = app.inq_current_xsheet();
    ASSERT_NE(sheet, nullptr);
    const int columns = sheet->inq_sub_column_list()->count();
    auto* last_before = static_cast<SubColumn*>(sheet->inq_sub_column_list()->inq_last());
    ASSERT_NE(last_before->inq_display_graphic(), nullptr);
    const double right_before = last_before->inq_display_graphic()->inq_top_point().x +
                                last_before->inq_display_graphic()->inq_width();

    app.menu_command(707);  // Add Notes Column
    ASSERT_EQ(sheet->inq_sub_column_list()->count(), columns + 1);
    KRVString label("Undo ");
    ASSERT_TRUE(app.inq_current_ui_scene()->can_undo(&label));
    EXPECT_EQ(label, KRVString("Undo add notes column"));

    harness.run_idle_pass();
    auto* added = static_cast<SubColumn*>(sheet->inq_sub_column_list()->inq_last());
    const DisplaySubColumn* display = added->inq_display_graphic();
    ASSERT_NE(display, nullptr);
    EXPECT_GT(display->inq_width(), 0.0);
    EXPECT_NEAR(display->inq_top_point().x, right_before, 1.0);
}

// The example scene numbers its frames: its first column is "FR", a
// frame-number track with a number shown on every one of its 48 frames.
TEST_F(OpenScene, TheExampleSceneShowsItsFrameNumbersInTheFirstColumn) {
    const std::string path = make_example_scene(scratch_folder("numbers"));
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(app.load_scene(KRVString(path)));
    harness.run_idle_pass();
    XSheet* sheet = app.inq_current_xsheet();
    ASSERT_NE(sheet, nullptr);
    auto* first = static_cast<SubColumn*>(sheet->inq_sub_column_list()->inq_first());
    ASSERT_TRUE(first->is_column());
    ASSERT_NE(first->inq_header_text(), nullptr);
    EXPECT_EQ(*first->inq_header_text(), KRVString("FR"));
    auto* numbers =
        static_cast<SubColumn*>(static_cast<Column*>(first)->inq_sub_column_list()->inq_first());
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->inq_type(), 7U);
    DisplaySubColumn* display = numbers->inq_display_graphic();
    ASSERT_NE(display, nullptr);
    EXPECT_GT(display->inq_width(), 0.0);
    for (int frame : {1, 24, 48}) {
        EXPECT_NE(display->inq_cell_at(frame), nullptr) << frame;
    }
    EXPECT_EQ(display->inq_cell_at(49), nullptr);
    // Opening it changed nothing.
    EXPECT_FALSE(app.inq_current_ui_scene()->inq_xsheet_window()->inq_document_edited());
}
