// Scan Scenes: every level of the chosen scenes is checked in turn, the
// user told of each one with unscanned drawings, and the chosen one opened;
// a scan that leaves a level with nothing unscanned hands over to the next.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Folvane with the unscanned drawings of each level given by the test.
class CountingFolvane : public FVApp {
  public:
    // Counts are looked up by the level's local path, so the keys of unscanned have to be the
    // strings make_level returns. A level that is not listed counts as 0, which means fully
    // scanned.
    int count_unscanned_drawings(const KRVFile& level) override {
        auto found = unscanned.find(level.inq_local_path().str());
        return found == unscanned.end() ? 0 : found->second;
    }
    std::map<std::string, int> unscanned;
};

// Saves a level with an empty drawing list and opens it again to return its local path. That is
// the form count_unscanned_drawings looks up and the messages print, so tests use the returned
// string rather than the path they passed in.
std::string make_level(const std::string& path, const char* name) {
    KRVFile level(path, false, false);
    level.set_string_value("Name", name);
    level.set_reference_list_value("Drawings", KRVFileReferenceList());
    EXPECT_TRUE(level.save_kvd());
    return KRVFile(path, false, false).inq_local_path().str();
}

class FolvaneScanScenes : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness.start(app)); }
    KRVScriptedUIServices& ui() { return harness.ui(); }

    // Each call writes a new file, s1.scene, then s2.scene and so on, so one test can make several
    // scenes. An empty list adds no "Levels" reference at all.
    std::string make_scene(const std::vector<std::string>& levels) {
        const std::string path = work.path() + "/s" + std::to_string(++scenes) + ".scene";
        KRVFile scene(path, false, false);
        for (const std::string& level : levels) {
            scene.add_reference("Levels", KRVFile(level, false, false));
        }
        EXPECT_TRUE(scene.save_kvd());
        return path;
    }

    // Members are built in this order and destroyed in reverse: home must exist before env takes
    // its path, and env must be set before the harness and the application are made.
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder work;
    KRVAppTestHarness harness;
    CountingFolvane app;
    int scenes = 0;
};

}  // namespace

// Y is left out of the counts, so it has to be passed over without an alert between the ones for X
// and Z.
TEST_F(FolvaneScanScenes, OffersEachLevelWithUnscannedDrawings) {
    const std::string x = make_level(work.path() + "/x.lvl", "X");
    const std::string y = make_level(work.path() + "/y.lvl", "Y");
    const std::string z = make_level(work.path() + "/z.lvl", "Z");
    app.unscanned = {{x, 3}, {z, 1}};
    // All answers are queued before the command, because the file choice and both alerts are asked
    // while menu_command runs.
    ui().queue_open_answer(std::vector<KRVString>{KRVString(make_scene({x, y, z}))});
    ui().queue_alert_answer(0);  // Ignore X
    ui().queue_alert_answer(1);  // Scan Now Z
    app.menu_command(FVApp_PBC::tag_scan_scenes);
    const auto& questions = ui().inq_questions();
    // The file choice is recorded as question 0, so the two alerts are questions 1 and 2.
    ASSERT_EQ(questions.size(), 3u);
    // The number in brackets counts levels not yet looked at: at X both Y and Z remain, although Y
    // will turn out to need nothing.
    EXPECT_EQ(questions[1].message.str(), "There are 3 unscanned drawings in level 'X' (" + x +
                                              ")\n\n(2 more levels to check)");
    EXPECT_EQ(questions[1].title.str(), "Unscanned Drawings");
    EXPECT_EQ(questions[2].message.str(),
              "There is 1 unscanned drawing in level 'Z' (" + z + ")\n\n(0 more levels to check)");
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), z);
    EXPECT_EQ(app.inq_pending_scene_levels(), 0u);
}

// Scan Now stops the walk at the chosen level and keeps the remainder pending until
// check_next_scene_level takes it up again.
TEST_F(FolvaneScanScenes, ContinuesWithTheLevelsLeft) {
    const std::string x = make_level(work.path() + "/x.lvl", "X");
    const std::string y = make_level(work.path() + "/y.lvl", "Y");
    app.unscanned = {{x, 2}, {y, 2}};
    ui().queue_open_answer(std::vector<KRVString>{KRVString(make_scene({x, y}))});
    ui().queue_alert_answer(1);
    app.menu_command(FVApp_PBC::tag_scan_scenes);
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), x);
    // Only Y is left; X stopped being pending when it was opened.
    EXPECT_EQ(app.inq_pending_scene_levels(), 1u);
    ui().queue_alert_answer(1);
    EXPECT_TRUE(app.check_next_scene_level());
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), y);
}

TEST_F(FolvaneScanScenes, ScenesWithoutLevels) {
    // This path is never created, so the scene made from it refers to a level that does not exist.
    const std::string missing = work.path() + "/gone.lvl";
    struct Case {
        std::vector<std::vector<std::string>> scenes;
        const char* alert;
    };
    // The first case chooses one scene without levels and the second chooses two, which selects
    // the singular or the plural wording.
    const Case cases[] = {{{{}}, "No levels found in this scene."},
                          {{{}, {}}, "No levels found in these scenes."}};
    for (const Case& c : cases) {
        std::vector<KRVString> chosen;
        for (const auto& levels : c.scenes) {
            chosen.push_back(KRVString(make_scene(levels)));
        }
        ui().queue_open_answer(chosen);
        app.menu_command(FVApp_PBC::tag_scan_scenes);
        // Questions pile up across the cases, so the newest one is read from the back.
        EXPECT_EQ(ui().inq_questions().back().message.str(), c.alert);
        EXPECT_EQ(ui().inq_questions().back().title.str(), "Scan Scenes");
    }
    // A level folder that is gone counts as nothing to scan.
    const std::size_t asked = ui().inq_questions().size();
    ui().queue_open_answer(std::vector<KRVString>{KRVString(make_scene({missing}))});
    app.menu_command(FVApp_PBC::tag_scan_scenes);
    // The one added question is the file choice itself; the missing level raises no alert and
    // opens no document.
    EXPECT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(app.inq_document(), nullptr);
    EXPECT_EQ(app.inq_pending_scene_levels(), 0u);
}

TEST_F(FolvaneScanScenes, AScanThatLeavesNothingUnscannedHandsOverToTheNextLevel) {
    const std::string x = make_level(work.path() + "/x.lvl", "X");
    const std::string y = make_level(work.path() + "/y.lvl", "Y");
    app.unscanned = {{x, 2}, {y, 2}};
    ui().queue_open_answer(std::vector<KRVString>{KRVString(make_scene({x, y}))});
    ui().queue_alert_answer(1);  // Scan Now X
    app.menu_command(FVApp_PBC::tag_scan_scenes);
    ASSERT_EQ(app.inq_document()->inq_local_path().str(), x);

    // A small grey image written to disk plays the part of the scanned page.
    KRVPixmap pixels(20, 10, kPixTypeGrey8);
    TargaWriter writer(0);
    const KRVString page(work.path() + "/page");
    ASSERT_TRUE(writer.write_pixmap(page, &pixels));
    // With "Open File" selected the scan takes its image from the next queued file answer, so no
    // scanner is needed.
    app.select_image_creation_service(
        static_cast<int>(app.inq_services().find_image_service("Open File")));
    // scan_into_level uses up both answers: first the image file for drawing "1", then the alert
    // for Y, which comes up before the call returns.
    ui().queue_open_answer(std::vector<KRVString>{writer.inq_path_with_extension(page)});
    ui().queue_alert_answer(1);  // Scan Now Y
    ASSERT_EQ(app.scan_into_level({"1"}), 1);
    EXPECT_EQ(
        ui().inq_questions().back().message.str(),
        "There are 2 unscanned drawings in level 'Y' (" + y + ")\n\n(0 more levels to check)");
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), y);
    // What was scanned into X was saved before X was closed.
    const KRVFile saved_x(KRVString(x), false, true);
    // The level is read back from disk, not from the application, so the one drawing proves that
    // the save took place.
    EXPECT_EQ(saved_x.inq_reference_list_value("Drawings")->inq_size(), 1u);
}
