// File > Save As onto a scene folder already there, typed into the real save
// panel as a user does (the folder's path, or its name beside the scene
// being saved, then Return): the panel chooses the folder, so the question
// "File <path> Exists?" comes; Cancel leaves the folder as it was, "Save
// Changes" writes the scene there, and a newer version's scene there is
// refused with its alert.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/NewerKvdRevisions.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;
using Kind = KRVScriptedUIServices::Kind;
namespace fs = std::filesystem;

namespace {

constexpr int id_save_as = 51000;

class SaveAsOntoScene : public ::testing::Test {
  protected:
    void SetUp() override {
        KRVDefaults::reload();
        start_dir = fs::current_path().string();
        ASSERT_TRUE(harness.start(app));
        KRVUIServices::set_ui_services(&panels);
    }
    void TearDown() override {
        KRVUIServices::set_ui_services(&harness.ui());
        app.terminated();
        fs::current_path(start_dir);
        KRVDefaults::reload();
    }

    // Opens the scene at path as the command line does and changes it.
    KRVScene* open_and_change(const std::string& path) {
        app.open_command_line_files({KRVString(path)});
        if (app.inq_current_ui_scene() == nullptr) {
            return nullptr;
        }
        KRVScene* scene = app.inq_current_ui_scene()->inq_scene();
        scene->inq_xsheet()->set_length(scene->inq_xsheet()->inq_scene_length() + 1);
        return scene;
    }

    ScratchFolder settings;
    ScopedEnv home{"CELVAN_HOME", settings.path().c_str()};
    std::string start_dir;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    file_panel_hand::ChoosingServices panels;
};

}  // namespace

// The scene open is <folder>/shot/ball.scene; the one typed onto is
// <folder>/ball.scene, by its path or (the panel starting beside the scene
// being saved) by name from the folder above.
TEST_F(SaveAsOntoScene, ATypedSceneFolderAsksFileExistsAndCancelKeepsIt) {
    const std::string folder = scratch_folder("save-as-onto");
    const std::string target = make_example_scene(folder);
    const std::string source = make_example_scene(folder + "/shot");
    ASSERT_FALSE(target.empty());
    ASSERT_FALSE(source.empty());
    KRVScene* scene = open_and_change(source);
    ASSERT_NE(scene, nullptr);
    const auto before = snapshot(target);
    for (const std::string& typed : {target, std::string("../ball")}) {
        SCOPED_TRACE(typed);
        const std::size_t asked = panels.inq_questions().size();
        panels.type_next(typed);
        panels.queue_alert_answer(0);  // "Cancel"
        ASSERT_TRUE(harness.choose_menu_item(id_save_as));
        EXPECT_EQ(panels.inq_left_showing(), "") << "the panel went into the scene's folder";
        ASSERT_EQ(panels.inq_questions().size(), asked + 1);
        const auto& question = panels.inq_questions().back();
        EXPECT_EQ(question.kind, Kind::alert);
        EXPECT_EQ(question.message, KRVString("File " + target + " Exists?"));
        EXPECT_EQ(question.choices, (std::vector<KRVString>{KRVString("Save Changes"),
                                                            KRVString("Cancel"), KRVString()}));
        EXPECT_EQ(snapshot(target), before);
        EXPECT_EQ(scene->inq_current_file(), KRVString(source));
        EXPECT_TRUE(scene->inq_needs_saving());
    }

    // "Save Changes": the scene is written there and is that scene now.
    const int length = scene->inq_scene_length();
    panels.type_next(target);
    panels.queue_alert_answer(1);  // "Save Changes"
    ASSERT_TRUE(harness.choose_menu_item(id_save_as));
    EXPECT_EQ(scene->inq_current_file(), KRVString(target));
    EXPECT_FALSE(scene->inq_needs_saving());
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(KRVString(target), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_scene_length(), length);
    EXPECT_EQ(panels.inq_unanswered_count(), 0);
}

// A scene folder a newer version wrote, typed into Save As: "File <path>
// Exists?", then the refusal that names its kvd; every file keeps its bytes
// and the scene stays open with its changes.
TEST_F(SaveAsOntoScene, ANewerVersionsSceneTypedIntoSaveAsIsRefusedWithItsAlert) {
    const std::string folder = scratch_folder("save-as-onto-newer");
    const std::string target = make_example_scene(folder);
    const std::string source = make_example_scene(folder + "/shot");
    ASSERT_FALSE(target.empty());
    ASSERT_FALSE(source.empty());
    write_text_file(target + "/kvd", newer_kvd_revision(read_text_file(target + "/kvd")));
    const auto before = snapshot(target);
    KRVScene* scene = open_and_change(source);
    ASSERT_NE(scene, nullptr);

    const std::size_t asked = panels.inq_questions().size();
    panels.type_next(target);
    panels.queue_alert_answer(1);  // "Save Changes"
    panels.queue_alert_answer(1);  // "OK" to the refusal
    ASSERT_TRUE(harness.choose_menu_item(id_save_as));
    ASSERT_EQ(panels.inq_questions().size(), asked + 2);
    EXPECT_EQ(panels.inq_questions()[asked].message, KRVString("File " + target + " Exists?"));
    const auto& refused = panels.inq_questions().back();
    EXPECT_EQ(refused.kind, Kind::alert);
    EXPECT_EQ(refused.title, KRVString("File Operation Failed"));
    EXPECT_EQ(refused.message,
              KRVString("Could not save the scene " + target +
                        ": the scene keeps its unsaved changes.\nIts file " + target +
                        "/kvd was written by a newer version of the program (\"celvan-kvd\" "
                        "revision 3), and saving over it would spoil what only that version "
                        "understands. Use Save As to save the scene in a new folder."));
    EXPECT_EQ(snapshot(target), before);
    EXPECT_EQ(scene->inq_current_file(), KRVString(source));
    EXPECT_TRUE(scene->inq_needs_saving());
    EXPECT_EQ(panels.inq_unanswered_count(), 0);
}
