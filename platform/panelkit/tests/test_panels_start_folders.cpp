// Where the real file panels start: each kind of file where the user last
// opened or saved one (remembered in the program's settings, so in the next
// run too), a kind never chosen where any panel last chose, and a first
// panel in the current folder, never inside a level, model or scene folder
// the program has moved into.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

class StartFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        KRVDefaults::reload();
        for (const char* name : {"work", "a", "a/walk.lvl", "b", "b/bottle.crm", "c", "d",
                                 "shot.scene", "shot.scene/inside"}) {
            fs::create_directories(file(name));
        }
        std::ofstream(file("c/1.png")) << "picture";
        fs::current_path(file("work"));
        KRVUIServices::set_ui_services(&panels);
    }
    void TearDown() override {
        KRVUIServices::set_ui_services(&harness.ui());
        fs::current_path(start_dir);
        KRVDefaults::reload();
    }

    enum class Kind { levels_and_models, levels, models, tiffs, images, scenes };
    // Runs the panel of a kind as its program does; true when the path
    // queued was chosen.
    bool run(Kind kind, const std::string& choose) {
        panels.choose_next(choose);
        switch (kind) {
            case Kind::levels_and_models: {
                FileOpenPanel panel("Open");
                return panel.run_modal({"lvl", "crm"});
            }
            case Kind::levels: {
                FileSavePanel panel("New Traced Level", "lvl");
                return panel.run_modal();
            }
            case Kind::models: {
                FileOpenPanel panel("Add Model");
                return panel.run_modal({"crm"});
            }
            case Kind::tiffs: {
                FileSavePanel panel("Save as Tiffs", "seq");
                return panel.run_modal();
            }
            case Kind::images: {
                FileOpenPanel panel("Import Image");
                return panel.run_modal({"png", "tif", "tiff"});
            }
            case Kind::scenes: {
                FileOpenPanel panel("Open Scene");
                return panel.run_modal({"scene"});
            }
        }
        return false;
    }

    std::string file(const std::string& name) const { return folder / name; }

    KRVAppTestHarness harness;
    ScratchFolder folder;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    const std::string start_dir = fs::current_path().string();
    file_panel_hand::ChoosingServices panels;
};

TEST_F(StartFolders, EachKindOfFileStartsWhereItWasLastOpenedOrSavedInThisRunAndTheNext) {
    struct Step {
        Kind kind;
        const char* starts;  // in the scratch folder
        const char* chooses;
    };
    const Step steps[] = {
        {Kind::levels_and_models, "work", "a/walk.lvl"},
        // A kind never chosen starts where any panel last chose.
        {Kind::models, "a", "b/bottle.crm"},
        {Kind::levels_and_models, "a", "a/walk.lvl"},
        {Kind::models, "b", "b/bottle.crm"},
        {Kind::tiffs, "b", "d/B.seq"},
        {Kind::images, "d", "c/1.png"},
        {Kind::tiffs, "d", "d/B.seq"},
        {Kind::images, "c", "c/1.png"},
        // A level chosen where levels and models are offered is where a
        // panel of levels alone starts.
        {Kind::levels, "a", "a/T.lvl"},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        ASSERT_TRUE(run(s.kind, file(s.chooses)));
        EXPECT_EQ(panels.inq_started_in(), file(s.starts));
    }
    // The next run reads the folders from the program's settings.
    KRVDefaults::reload();
    const std::string settings = KRVDefaults::inq_settings_path().str();
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FilePanelFolder.crm,lvl=" + file("a")), std::string::npos) << text;
    ASSERT_TRUE(run(Kind::levels_and_models, file("a/walk.lvl")));
    EXPECT_EQ(panels.inq_started_in(), file("a"));
    ASSERT_TRUE(run(Kind::models, file("b/bottle.crm")));
    EXPECT_EQ(panels.inq_started_in(), file("b"));
    // A remembered folder that is gone: where any panel last chose.
    fs::remove_all(file("d"));
    ASSERT_TRUE(run(Kind::tiffs, file("c/B.seq")));
    EXPECT_EQ(panels.inq_started_in(), file("b"));
}

// Reading a scene moves the program into the scene's folder: a first panel
// starts beside the scene, an Open Scene panel with that scene chosen.
TEST_F(StartFolders, AFirstPanelNeverStartsInsideTheSceneTheProgramIsIn) {
    for (const char* inside : {"shot.scene", "shot.scene/inside"}) {
        SCOPED_TRACE(inside);
        fs::current_path(file(inside));
        ASSERT_TRUE(run(Kind::images, file("c/1.png")));
        EXPECT_EQ(panels.inq_started_in(), folder.path());
        // Forgotten again, as for a new user.
        KRVDefaults::remove_default("FilePanelFolder.png,tif,tiff");
        KRVDefaults::remove_default("FilePanelFolder");
    }
    fs::current_path(file("shot.scene"));
    ASSERT_TRUE(run(Kind::scenes, file("shot.scene")));
    EXPECT_EQ(panels.inq_started_in(), folder.path());
    EXPECT_EQ(panels.inq_started_with(), file("shot.scene"));
}

}  // namespace
