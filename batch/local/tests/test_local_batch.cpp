// The default batch-render plug-in: found through the class registry once
// loaded, it runs corvane in the background and logs beside the output.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "platform/jobqueue/BatchManager.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"

TEST(LocalBatchRender, LoadedPluginRunsCorvaneInTheBackgroundAndLogsBesideTheOutput) {
    // Nothing is registered until the plug-in is loaded.
    EXPECT_EQ(BatchRenderSubmit::inq_batch_render_submit(), nullptr);
    ASSERT_TRUE(KRVDLLManager::load_plugin(
        celvan_test::build_path("lib/celvan/plugins/localbatchrender.so").c_str()));
    BatchRenderSubmit* submitter = BatchRenderSubmit::inq_batch_render_submit();
    ASSERT_NE(submitter, nullptr);
    EXPECT_STREQ(submitter->class_name(), "LocalBatchRenderSubmit");

    ScratchFolder folder;
    std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    // A scene folder that holds no scene: corvane starts, reports the
    // failure in the log and ends with 205.
    const std::string scene = dir + "/shot.scene";
    std::filesystem::create_directory(scene);
    BatchSceneInfo info(KRVString(scene), 3, 7);
    // What the program tells its user: where the frames and the report go.
    EXPECT_EQ(submitter->inq_frames_folder(KRVString(scene)).str(), scene + ".frames");
    EXPECT_EQ(submitter->inq_report_path(KRVString(scene)).str(), scene + ".frames.log");
    // and the size corvane gives frames when the job names none.
    int width = 0;
    int height = 0;
    EXPECT_TRUE(submitter->inq_frame_size(KRVString(scene), &width, &height));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(submitter->inq_job_state(KRVString(scene)), BatchRenderSubmit::job_unknown);
    ASSERT_TRUE(submitter->submit_render_job(KRVString(scene), info));

    BatchManager* manager = BatchManager::inq_batch_manager();
    EXPECT_EQ(manager->wait_for(1), BatchManager::job_failed);
    EXPECT_EQ(manager->inq_exit_code(1), 205);
    // The job is followed by the scene path it was handed with.
    EXPECT_EQ(submitter->inq_job_state(KRVString(scene)), BatchRenderSubmit::job_failed);
    EXPECT_EQ(submitter->inq_job_state(KRVString(dir + "/other.scene")),
              BatchRenderSubmit::job_unknown);
    const std::string log = read_text_file(dir + "/shot.scene.frames.log");
    EXPECT_NE(log.find("Batch render of " + scene + ": "), std::string::npos) << log;
    EXPECT_NE(log.find(" image -o " + scene + ".frames 3-7 " + scene + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Failed to load scene '" + scene + "'.\n"), std::string::npos) << log;
    // The output folder is made before the scene is read.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/shot.scene.frames"));
    std::filesystem::remove_all(dir);
}
