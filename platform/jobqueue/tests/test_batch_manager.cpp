// Background jobs: started with an argument list, logged, followed to the end.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/jobqueue/BatchManager.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(BatchManager, RunsTheProgramWithItsArgumentsVerbatimAndLogsItsOutput) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    fs::path log = fs::path(folder.path()) / "job.log";
    BatchJob job;
    job.program = "/bin/sh";
    // A scene name with shell characters reaches the program as one argument.
    job.arguments = {"-c", "printf '%s|' \"$@\"; echo \"$CELVAN_JOB\" >&2", "sh",
                     "my scene; rm -rf /", "$(date)"};
    job.log_path = log.string();
    job.environment = {"CELVAN_JOB=seven"};
    std::string error;
    BatchManager* manager = BatchManager::inq_batch_manager();
    int id = manager->submit(job, &error);
    ASSERT_GT(id, 0) << error;
    EXPECT_EQ(manager->wait_for(id), BatchManager::job_finished);
    EXPECT_EQ(manager->inq_exit_code(id), 0);
    // The last part was written to standard error, so this also shows both streams reaching the
    // one log in order.
    EXPECT_EQ(read_text_file(log.string()), "my scene; rm -rf /|$(date)|seven\n");
}

TEST(BatchManager, ReportsFailuresToStartAndFailingJobs) {
    BatchManager* manager = BatchManager::inq_batch_manager();
    std::string error;
    BatchJob missing;
    missing.program = "/nonexistent/corvane";
    // A program that cannot be executed fails in submit itself and never becomes a job with an id.
    EXPECT_EQ(manager->submit(missing, &error), -1);
    EXPECT_NE(error.find("/nonexistent/corvane"), std::string::npos) << error;

    BatchJob bad_log;
    // A program that would start, so only the log can be the reason for the -1.
    bad_log.program = "/bin/true";
    bad_log.log_path = "/nonexistent/folder/log";
    EXPECT_EQ(manager->submit(bad_log, &error), -1);
    EXPECT_NE(error.find("Cannot open the log"), std::string::npos) << error;

    BatchJob failing;
    failing.program = "/bin/sh";
    failing.arguments = {"-c", "exit 3"};
    int id = manager->submit(failing, &error);
    ASSERT_GT(id, 0);
    EXPECT_EQ(manager->wait_for(id), BatchManager::job_failed);
    EXPECT_EQ(manager->inq_exit_code(id), 3);
    // An id this manager has not given out.
    EXPECT_EQ(manager->inq_state(id + 1000), BatchManager::job_unknown);
}
