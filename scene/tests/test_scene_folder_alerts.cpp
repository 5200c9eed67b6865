// What a user is told when a folder will not open as a scene: one alert
// that names the folder and says what is wrong with it in plain words, for
// every way a scene folder can be missing, incomplete or damaged.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "coversheet/CoverSheet.h"
#include "scene/KRVScene.h"
#include "scene/tests/SceneTestSupport.h"
#include "xsheet/model/XSheet.h"

namespace fs = std::filesystem;

namespace {

using SceneFolderAlerts = SceneFolderTest;

// Returns void because gtest's ASSERT macros leave the enclosing function with a plain return. A
// failure here ends this helper, not the test that called it.
void save_scene(const std::string& folder) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_xsheet()->set_length(24);
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
}

// Keeps the first half of the file, so the part is present and begins properly but runs out
// midway: 1001 bytes become 500.
void cut_short(const std::string& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

}  // namespace

// Each case puts something broken at a fresh path, tries to load it and compares the newest alert
// with the expected words. The path is filled in at run time, since the temporary folder is not
// known in advance.
TEST_F(SceneFolderAlerts, EachBrokenFolderGivesOneAlertNamingItAndItsProblem) {
    struct Case {
        const char* name;
        // Makes what stands at the path.
        std::function<void(const std::string& path)> make;
        // The whole message, with {} for the path; or, when starts_only is
        // set, how it begins, the rest holding the store's detail.
        std::string message;
        // A case that sets this must give a detail as well, because the detail is then passed to a
        // string search that does not accept null.
        bool starts_only = false;
        // A word the detail must hold.
        const char* detail = nullptr;
    };
    const Case cases[] = {
        {"a folder named like a scene with nothing in it",
         [](const std::string& p) { fs::create_directories(p); },
         "Could not open {}: the folder holds no scene (there is no Scene.contents file in it)."},
        {"a folder of other things",
         [](const std::string& p) {
             // Other files do not make a folder a scene; only Scene.contents counts, so this case
             // expects the same words as the empty folder.
             fs::create_directories(p);
             std::ofstream(p + "/notes.txt") << "not a scene";
         },
         "Could not open {}: the folder holds no scene (there is no Scene.contents file in it)."},
        {"nothing at all", [](const std::string&) {},
         "Could not open the scene {}: there is no folder of that name."},
        {"a file", [](const std::string& p) { std::ofstream(p) << "text"; },
         "Could not open {}: it is a file, not a scene folder (a scene is a folder of part "
         "files)."},
        {"a scene without its graph",
         [](const std::string& p) {
             // A whole scene is saved first and then damaged in one place, so the alert can come
             // only from that one part.
             save_scene(p);
             fs::remove(p + "/Graph");
         },
         "Could not open the scene {}: its part file Graph is missing, so the scene is "
         "incomplete."},
        {"a scene without its exposure sheet",
         [](const std::string& p) {
             save_scene(p);
             fs::remove(p + "/XSheet");
         },
         "Could not open the scene {}: its part file XSheet is missing, so the scene is "
         "incomplete."},
        {"a scene without its asset list",
         [](const std::string& p) {
             save_scene(p);
             // The message gives both file names because the list may be stored under either, and
             // the absence of kvd alone does not tell which one the scene had.
             fs::remove(p + "/kvd");
         },
         "Could not open the scene {}: its list of drawings and sounds (the file kvd, or Assets "
         "in older scenes) is missing, so the scene is incomplete."},
        {"a scene whose exposure sheet was cut short",
         [](const std::string& p) {
             save_scene(p);
             cut_short(p + "/XSheet");
         },
         "Could not open the scene {}: a part of it is damaged or cannot be read.\n", true,
         "XSheet"},
        {"a scene whose asset list was cut short",
         [](const std::string& p) {
             save_scene(p);
             cut_short(p + "/kvd");
         },
         "Could not open the scene {}: a part of it is damaged or cannot be read.\n", true, "kvd"},
        {"a scene whose contents file is a folder",
         [](const std::string& p) {
             save_scene(p);
             // The file has to go first, as a directory cannot be created over it. The name then
             // exists but cannot be read as a file, so the alert speaks of damage and not of a
             // missing part.
             fs::remove(p + "/Scene.contents");
             fs::create_directories(p + "/Scene.contents");
         },
         "Could not open the scene {}: a part of it is damaged or cannot be read.\n", true,
         "Scene.contents"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own parent folder, case1/x.scene, case2/x.scene and so on, so nothing
        // left by one case can affect the next.
        const std::string folder = path("case" + std::to_string(++n) + "/x.scene");
        // Only the parent is made here. What stands at the path itself is up to the case, and one
        // of them needs nothing there at all.
        fs::create_directories(fs::path(folder).parent_path());
        c.make(folder);
        std::string expected = c.message;
        // Every message holds one {} and the 2 is its length. A message without it would make
        // replace throw, as the position would be out of range.
        expected.replace(expected.find("{}"), 2, folder);
        // Alerts pile up over the cases, so each one is judged by the increase: the third case
        // starts with 2 and must end with 3.
        const std::size_t before = ui.inq_questions().size();
        EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
        ASSERT_EQ(ui.inq_questions().size(), before + 1);
        const auto& alert = ui.inq_questions().back();
        EXPECT_EQ(alert.title, "File Operation Failed");
        const std::string message = alert.message.str();
        if (c.starts_only) {
            EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
            // The search starts after the fixed beginning, so the word must come from the store's
            // detail and cannot be matched by the folder path.
            EXPECT_NE(message.find(c.detail, expected.size()), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, expected);
        }
        // Advice the user cannot act on is left out.
        EXPECT_EQ(message.find("system administrator"), std::string::npos) << message;
        // All cases share one store, and a failure flag left up would spoil the cases that follow.
        EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
    }
}

TEST_F(SceneFolderAlerts, AFolderTheUserMayNotReadSaysSo) {
    // The superuser can read a folder whatever its permission bits say, so the load would succeed
    // and the test would prove nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for the superuser";
    }
    const std::string folder = path("locked.scene");
    save_scene(folder);
    fs::permissions(folder, fs::perms::none);
    EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
    // Access is given back before any assertion can end the test, so that the temporary folder can
    // still be cleaned up.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    // The words in brackets are the system's own text for the refused access.
    EXPECT_EQ(ui.inq_questions()[0].message, ("Could not open the scene " + folder +
                                              ": the folder cannot be read (Permission denied).")
                                                 .c_str());
}

TEST_F(SceneFolderAlerts, TheStoreAlertsInItsOwnWordsAgainOnceTheLoadIsOver) {
    // A load that fails leaves the store showing its own alerts to other
    // users of it, such as a save into a folder that cannot be made.
    const std::string blocker = path("file");
    std::ofstream(blocker) << "a file where a folder should be";
    // The failed load comes first and a good save and load follow, so the last step shows that
    // neither outcome keeps the store's own alerts from being shown.
    EXPECT_EQ(KRVScene::load_from_file(path("none.scene"), nullptr), nullptr);
    save_scene(path("good.scene"));
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(path("good.scene"), nullptr));
    ASSERT_NE(scene, nullptr);
    const std::size_t before = ui.inq_questions().size();
    // The parent in this path is a regular file, so the scene folder cannot be created under it
    // and the save has to fail.
    EXPECT_FALSE(scene->save_to_file(blocker + "/s.scene", true, true, false));
    ASSERT_EQ(ui.inq_questions().size(), before + 1);
    // Only the number of alerts and the title are checked, as the message here is the store's own
    // wording.
    EXPECT_EQ(ui.inq_questions().back().title, "File Operation Failed");
}
