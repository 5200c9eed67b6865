#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "coversheet/CoverSheet.h"
#include "scene/KRVScene.h"
#include "scene/tests/SceneTestSupport.h"
#include "xsheet/model/XSheet.h"

namespace {

// The scene's version shows in two parts that are written separately: the
// cover sheet's text 2 and the sheet's length. A scene that loads whole has
// them in step.
void set_saved_version(KRVScene* scene, int version) {
    scene->inq_cover_sheet()->set_string(KRVString(version), 2);
    scene->inq_cover_sheet()->set_needs_saving();
    scene->inq_xsheet()->set_length(100 + version);
}

// The version of the scene in folder, or -1 when it does not load whole.
int loaded_saved_version(const std::string& folder) {
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    if (!scene) {
        return -1;
    }
    int version = std::atoi(scene->inq_cover_sheet()->inq_string(2).c_str());
    return scene->inq_scene_length() == 100 + version ? version : -1;
}

// How many file operations one save of an edited scene makes.
int count_save_operations(const std::string& folder) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    set_saved_version(scene.get(), 1);
    EXPECT_TRUE(scene->save_to_file(folder, true, true, false));
    set_saved_version(scene.get(), 2);
    int count = 0;
    inq_xs_store_control()->set_file_operation_hook([&count](int, const KRVString&) {
        ++count;
        return true;
    });
    EXPECT_TRUE(scene->save_to_file(folder, false, true, false));
    inq_xs_store_control()->set_file_operation_hook({});
    return count;
}

using InterruptedSave = SceneFolderTest;

TEST_F(InterruptedSave, FailingAnyFileOperationLeavesTheOldOrTheNewSceneAndLosesNoEdit) {
    int total = count_save_operations(path("count.scene"));
    ASSERT_GT(total, 10);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        std::string folder = path("s" + std::to_string(n) + ".scene");
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        set_saved_version(scene.get(), 1);
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));

        set_saved_version(scene.get(), 2);
        std::size_t alerts_before = ui.inq_questions().size();
        KRVString failed_op;
        inq_xs_store_control()->set_file_operation_hook(
            [n, &failed_op](int number, const KRVString& what) {
                if (number == n) {
                    failed_op = what;
                }
                return number != n;
            });
        bool saved = scene->save_to_file(folder, false, true, false);
        inq_xs_store_control()->set_file_operation_hook({});
        EXPECT_FALSE(saved) << failed_op.str();
        // Reported once, and the scene still counts as changed.
        EXPECT_EQ(ui.inq_questions().size(), alerts_before + 1) << failed_op.str();
        EXPECT_TRUE(scene->inq_needs_saving());
        EXPECT_TRUE(scene->inq_cover_sheet()->inq_needs_saving());
        // Nothing of the refused save is left in the folder, unless its
        // commit had begun: the next opening finishes that one.
        if (!std::filesystem::exists(folder + "/Save.commit")) {
            EXPECT_TRUE(leftovers(folder).empty()) << failed_op.str();
        }

        int version = loaded_saved_version(folder);
        EXPECT_TRUE(version == 1 || version == 2) << failed_op.str() << " gave " << version;

        // The next save writes every edit, whatever the failed one left.
        ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
        EXPECT_EQ(loaded_saved_version(folder), 2);
        EXPECT_TRUE(leftovers(folder).empty());
    }
}

TEST_F(InterruptedSave, ProcessKilledMidSaveLeavesALoadableScene) {
    std::string folder = path("killed.scene");
    {
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        set_saved_version(scene.get(), 0);
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    }
    // The child saves new versions as fast as it can until it is killed;
    // each operation is slowed a little so the kill lands inside a save.
    // The kill comes at a different moment in each round.
    for (int delay_ms : {40, 130, 260}) {
        SCOPED_TRACE("killed after " + std::to_string(delay_ms) + " ms");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            inq_xs_store_control()->set_file_operation_hook([](int, const KRVString&) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                return true;
            });
            std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
            for (int v = 1;; ++v) {
                set_saved_version(scene.get(), v % 50);
                scene->save_to_file(folder, true, true, false);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_GE(loaded_saved_version(folder), 0);
    }
}

}  // namespace
