// The farm submitter on a real cluster: the one-node cluster that
// scripts/slurm-local.sh starts (CTest starts it as a fixture). The cases
// skip, saying why, only when that cluster could not start on this machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "batch/slurm/tests/SlurmTestSupport.h"
#include "compositor/null/NodeLibrary.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVDefaults.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The example scene's drawings at a small size keep the renders short.
constexpr int k_drawing_width = 256;
constexpr int k_drawing_height = 194;
constexpr int k_scene_frames = 48;

std::uint32_t read_u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t read_u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// A frame file's bytes with the value of its DateTime tag (306) blanked:
// the image writer stamps the time of writing, which two renders of the
// same frame need not share. Empty when the file is not a little-endian
// TIFF with such a tag.
std::string without_time_stamp(std::string b) {
    if (b.size() < 8 || b.compare(0, 4, std::string("II*\0", 4)) != 0) {
        return {};
    }
    bool found = false;
    std::size_t ifd = read_u32(b, 4);
    for (int directories = 0; ifd != 0 && directories < 16; ++directories) {
        if (ifd + 2 > b.size()) {
            return {};
        }
        const std::size_t n = read_u16(b, ifd);
        if (ifd + 2 + n * 12 + 4 > b.size()) {
            return {};
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t entry = ifd + 2 + i * 12;
            const std::size_t count = read_u32(b, entry + 4);
            if (read_u16(b, entry) == 306 && count > 4) {
                const std::size_t at = read_u32(b, entry + 8);
                if (at + count > b.size()) {
                    return {};
                }
                b.replace(at, count, count, '#');
                found = true;
            }
        }
        ifd = read_u32(b, ifd + 2 + n * 12);
    }
    return found ? b : std::string();
}

// What scontrol says about a job: its state and why it waits.
struct JobFacts {
    std::string state;
    std::string reason;
    bool operator==(const JobFacts&) const = default;
};

JobFacts job_facts(long long id) {
    JobFacts facts;
    const ProgramRun run = run_program({"scontrol", "show", "job", "-o", std::to_string(id)});
    const auto field = [&](const std::string& name) {
        const std::size_t at = run.output.find(" " + name + "=");
        if (at == std::string::npos) {
            return std::string();
        }
        const std::size_t start = at + name.size() + 2;
        return run.output.substr(start, run.output.find_first_of(" \n", start) - start);
    };
    facts.state = field("JobState");
    facts.reason = field("Reason");
    return facts;
}

bool is_over(const std::string& state) {
    return state == "COMPLETED" || state == "FAILED" || state == "CANCELLED" ||
           state == "TIMEOUT" || state == "NODE_FAIL" || state == "OUT_OF_MEMORY" ||
           state == "BOOT_FAIL" || state == "DEADLINE" || state == "PREEMPTED";
}

// Follows the job through the cluster until it has ended, and answers its
// final state. The wait follows the job's state, not a clock: a loaded
// machine only makes it longer. Only a job that shows no change at all for
// ten minutes ends the wait, as "stuck <state> (<reason>)": a guard against a
// cluster that stopped, never a deadline on a job that is moving.
std::string wait_for_job(long long id) {
    constexpr auto k_poll = std::chrono::milliseconds(200);
    constexpr int k_unchanged_polls = 10 * 60 * 5;
    JobFacts last;
    int unchanged = 0;
    for (;;) {
        const JobFacts facts = job_facts(id);
        if (is_over(facts.state)) {
            return facts.state;
        }
        unchanged = facts == last ? unchanged + 1 : 0;
        if (unchanged >= k_unchanged_polls) {
            return "stuck " + facts.state + " (" + facts.reason + ")";
        }
        last = facts;
        std::this_thread::sleep_for(k_poll);
    }
}

// What scontrol says about the job, for a failure's message.
std::string job_report(long long id) {
    return run_program({"scontrol", "show", "job", std::to_string(id)}).output;
}

// The check job id of the last submission the log records; -1 without one.
long long last_check_job(const std::string& log) {
    const std::string mark = "check job ";
    const std::size_t at = log.rfind(mark);
    return at == std::string::npos ? -1 : std::stoll(log.substr(at + mark.size()));
}

std::vector<std::string> queued_jobs() {
    return text_lines(run_program({"squeue", "-h", "-o", "%i"}).output);
}

class SlurmFarm : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* env_dir = getenv("CELVAN_SLURM_DIR");
        const std::string dir =
            env_dir != nullptr ? env_dir : celvan_test::build_path("slurm-local");
        std::string why_not = read_text_file(dir + "/unavailable");
        if (!why_not.empty()) {
            while (!why_not.empty() && why_not.back() == '\n') {
                why_not.pop_back();
            }
            skip_reason = "the local Slurm cluster could not start on this machine: " + why_not;
            return;
        }
        if (!fs::exists(dir + "/slurm.conf")) {
            skip_reason = "no local Slurm cluster in " + dir +
                          " (start one with scripts/slurm-local.sh start " + dir + ")";
            return;
        }
        slurm_conf = dir + "/slurm.conf";
        setenv("SLURM_CONF", slurm_conf.c_str(), 1);

        scratch = std::make_unique<ScratchFolder>();
        NodeLibrary::register_families();
        std::string error;
        ASSERT_TRUE(ExampleScene::make(scratch->path(), k_drawing_width, k_drawing_height, &error))
            << error;
        reference = *scratch / "reference";
        const ProgramRun local = run_program({celvan_test::build_path("bin/corvane"), "image",
                                              "-silent", "-o", reference, *scratch / "ball.scene"});
        ASSERT_EQ(local.exit_code, 0) << local.output;
    }
    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override {
        if (!skip_reason.empty()) {
            GTEST_SKIP() << skip_reason;
        }
        ASSERT_NE(scratch, nullptr);
        clear_farm_settings();
        submitter = farm_submitter();
        ASSERT_NE(submitter, nullptr);
        ASSERT_STREQ(submitter->class_name(), "SlurmBatchRenderSubmit");
    }
    void TearDown() override { clear_farm_settings(); }

    // Frames first..last of folder against the local render, time stamps
    // aside.
    static void expect_frames_as_rendered_locally(const std::string& folder, int first, int last) {
        for (int f = first; f <= last; ++f) {
            const std::string name = KRVString(f, 4).str() + ".tif";
            const std::string ours = without_time_stamp(read_text_file(folder + "/" + name));
            ASSERT_FALSE(ours.empty()) << name << " is not a whole TIFF";
            EXPECT_TRUE(ours == without_time_stamp(read_text_file(reference + "/" + name)))
                << name << " differs from the local render";
        }
    }

    static std::string skip_reason, slurm_conf, reference;
    static std::unique_ptr<ScratchFolder> scratch;
    BatchRenderSubmit* submitter = nullptr;
};

std::string SlurmFarm::skip_reason, SlurmFarm::slurm_conf, SlurmFarm::reference;
std::unique_ptr<ScratchFolder> SlurmFarm::scratch;

}  // namespace

TEST_F(SlurmFarm, RendersTheSceneAsOneCorvaneAndRerendersOnlyWhatIsMissing) {
    const std::string scene = *scratch / "ball.scene";
    const std::string frames = scene + ".frames";
    const std::string log_path = frames + ".log";
    ASSERT_TRUE(submitter->submit_render_job(KRVString(scene),
                                             BatchSceneInfo(KRVString(scene), 1, k_scene_frames)));
    const long long check = last_check_job(read_text_file(log_path));
    ASSERT_GT(check, 0) << read_text_file(log_path);
    EXPECT_EQ(wait_for_job(check), "COMPLETED") << read_text_file(log_path);
    expect_frames_as_rendered_locally(frames, 1, k_scene_frames);
    EXPECT_EQ(list_folder(frames), list_folder(reference)) << "nothing else is left there";
    // A job is over only once its script has ended, so its lines are in the
    // log by now.
    EXPECT_NE(read_text_file(log_path).find("48 of 48 frames rendered\n"), std::string::npos)
        << read_text_file(log_path);

    // One frame gone, one cut short: the check job's script, run again, names
    // both and fails. It runs as a job of its own, not as the finished one
    // requeued: the node keeps what it knew of a job's last run under the
    // job's id (the run's revoked credential, the controller's end-of-job
    // requests that it repeats when the node answered late), and a second run
    // under that id can be refused or ended by it before its script writes a
    // line.
    fs::remove(frames + "/0017.tif");
    fs::resize_file(frames + "/0030.tif", fs::file_size(frames + "/0030.tif") / 2);
    const std::string check_script = *scratch / "check-again.sh";
    const ProgramRun written =
        run_program({"scontrol", "write", "batch_script", std::to_string(check), check_script});
    ASSERT_EQ(written.exit_code, 0) << written.output;
    const ProgramRun submitted =
        run_program({"sbatch", "--parsable", "--output=/dev/null", "--chdir=/", check_script});
    ASSERT_EQ(submitted.exit_code, 0) << submitted.output;
    const long long check_again = std::stoll(submitted.output);
    ASSERT_EQ(wait_for_job(check_again), "FAILED")
        << read_text_file(log_path) << job_report(check_again);
    const std::string missing = "46 of 48 frames rendered\nMissing frames: 17 30\n";
    ASSERT_NE(read_text_file(log_path).find(missing), std::string::npos)
        << read_text_file(log_path) << job_report(check_again);

    // Submitted again, only those two frames render.
    ASSERT_TRUE(submitter->submit_render_job(KRVString(scene),
                                             BatchSceneInfo(KRVString(scene), 1, k_scene_frames)));
    const long long again = last_check_job(read_text_file(log_path));
    ASSERT_NE(again, check);
    ASSERT_EQ(wait_for_job(again), "COMPLETED") << read_text_file(log_path);
    const std::string done = "48 of 48 frames rendered\n";
    const std::string log = read_text_file(log_path);
    const std::string rerun = log.substr(log.find(missing));
    EXPECT_NE(rerun.find("Task 2: rendering frames 17-17\n"), std::string::npos) << rerun;
    EXPECT_NE(rerun.find("Task 3: rendering frames 30-30\n"), std::string::npos) << rerun;
    for (const char* idle :
         {"Task 1: frames 1-10", "Task 4: frames 31-40", "Task 5: frames 41-48"}) {
        EXPECT_NE(rerun.find(std::string(idle) + " are already rendered\n"), std::string::npos)
            << idle << " in\n"
            << rerun;
    }
    EXPECT_EQ(rerun.find("Rendering frame 18\n"), std::string::npos) << rerun;
    EXPECT_NE(rerun.find(done), std::string::npos) << rerun;
    expect_frames_as_rendered_locally(frames, 1, k_scene_frames);
}

TEST_F(SlurmFarm, SceneWhosePathHoldsASpaceAndQuotesRenders) {
    const std::string folder = *scratch / "it's the \"final\" $(touch pwned) cut";
    std::string error;
    ASSERT_TRUE(ExampleScene::make(folder, k_drawing_width, k_drawing_height, &error)) << error;
    KRVDefaults::set_default("SlurmChunkSize", 2);
    const std::string scene = folder + "/ball.scene";
    ASSERT_TRUE(
        submitter->submit_render_job(KRVString(scene), BatchSceneInfo(KRVString(scene), 1, 4)));
    const std::string log_path = scene + ".frames.log";
    const long long check = last_check_job(read_text_file(log_path));
    ASSERT_GT(check, 0) << read_text_file(log_path);
    EXPECT_EQ(wait_for_job(check), "COMPLETED") << read_text_file(log_path);
    EXPECT_NE(read_text_file(log_path).find("4 of 4 frames rendered\n"), std::string::npos)
        << read_text_file(log_path);
    expect_frames_as_rendered_locally(scene + ".frames", 1, 4);
    EXPECT_FALSE(fs::exists(*scratch / "pwned"));
    EXPECT_FALSE(fs::exists("/pwned"));
}

TEST_F(SlurmFarm, RefusedOrUnansweredSubmissionsFailWithSbatchsReason) {
    // A copy of the cluster's configuration whose controller port nobody
    // listens on: a controller that is not running.
    const std::string stopped_conf = *scratch / "stopped-controller.conf";
    std::string conf = read_text_file(slurm_conf);
    const std::size_t port = conf.find("SlurmctldPort=");
    ASSERT_NE(port, std::string::npos);
    conf.replace(port, conf.find('\n', port) - port, "SlurmctldPort=1");
    write_text_file(stopped_conf, conf);

    struct Case {
        const char* what;
        const char* conf;  // null: the running cluster's
        const char* partition;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"controller stopped", stopped_conf.c_str(), nullptr, "Unable to contact slurm controller"},
        {"unknown partition", nullptr, "no_such_partition", "Invalid partition name specified"},
    };
    const std::vector<std::string> queued_before = queued_jobs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env("SLURM_CONF", c.conf != nullptr ? c.conf : slurm_conf.c_str());
        clear_farm_settings();
        if (c.partition != nullptr) {
            KRVDefaults::set_default("SlurmPartition", c.partition);
        }
        const std::string scene = *scratch / "ball.scene";
        const std::string log_path = *scratch / "ball.scene.frames.log";
        const std::size_t log_before = read_text_file(log_path).size();
        EXPECT_FALSE(
            submitter->submit_render_job(KRVString(scene), BatchSceneInfo(KRVString(scene), 1, 8)));
        const std::vector<std::string> lines =
            text_lines(read_text_file(log_path).substr(log_before));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(" not submitted: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
    // No job was left queued (jobs of the cases before may have left the
    // queue meanwhile).
    for (const std::string& job : queued_jobs()) {
        EXPECT_NE(std::find(queued_before.begin(), queued_before.end(), job), queued_before.end())
            << "job " << job << " was queued";
    }
}
