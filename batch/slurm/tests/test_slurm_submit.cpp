// The farm submitter without a cluster: sbatch and scancel are stand-ins on
// $PATH that record their arguments and standard input and answer as told,
// and the scripts they were given run here with sh, as a node would run
// them, against a stand-in corvane that records its arguments and writes
// small frame files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "batch/slurm/tests/SlurmTestSupport.h"
#include "platform/krvlib/ClassIterator.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// A small TIFF: a header, a directory whose two entries place one strip of
// four bytes after it, and the strip (42 bytes), cut to keep bytes.
std::string small_tiff(bool big_endian, std::size_t keep = 42) {
    // Layout: the header takes bytes 0-7, the entry count 8-9, the two 12-byte entries 10-21 and
    // 22-33, the next-directory offset 34-37 and the strip 38-41. The offsets written below (8 and
    // 38) are these positions, so adding or removing a field means recomputing them.
    std::string t;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Big-endian writes the highest byte first, little-endian the lowest: 42 in two bytes
            // becomes 00 2a or 2a 00.
            const int shift = big_endian ? 8 * (bytes - 1 - i) : 8 * i;
            t += static_cast<char>((v >> shift) & 0xff);
        }
    };
    t += big_endian ? "MM" : "II";
    put(42, 2);
    put(8, 4);    // the directory
    put(2, 2);    // two entries
    put(273, 2);  // where the strip is: one long, 38
    put(4, 2);
    put(1, 4);
    put(38, 4);
    put(279, 2);  // its length: one long, 4
    put(4, 2);
    put(1, 4);
    put(4, 4);
    put(0, 4);  // no further directory
    t += "data";
    // A keep of 41 loses the strip's last byte although the directory still promises four; a keep
    // of 20 ends inside the first entry. A keep beyond 42 changes nothing, because substr stops at
    // the end.
    return t.substr(0, keep);
}

std::vector<std::string> read_words(const std::string& path) {
    const std::string text = read_text_file(path);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Compares whole words, so "--array=1-1" is not found in "--array=1-10".
bool contains(const std::vector<std::string>& words, const std::string& word) {
    for (const std::string& w : words) {
        if (w == word) {
            return true;
        }
    }
    return false;
}

class SlurmSubmit : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        // The stand-ins live in a folder whose name needs quoting.
        bin = scratch / "fake bin's $dir";
        record = scratch / "record";
        fs::create_directories(bin);
        reset_record();
        // The path is pasted into shell source below, so it has to be quoted for sh first.
        const std::string rec = SlurmJobScriptQuote(record);
        // Arguments and script are recorded before the answer is chosen, so a refused call counts
        // too. A file refuse.N makes call N fail with that file's text on standard error; garble.N
        // makes it succeed without naming a job. Otherwise call n answers with job 100 + n: the
        // array is 101 and the check job 102, numbers the tests below expect.
        write_program("sbatch",
                      "rec=" + rec +
                          "\n"
                          "n=$(( $(cat \"$rec/count\" 2>/dev/null || echo 0) + 1 ))\n"
                          "echo $n >\"$rec/count\"\n"
                          "printf '%s\\0' \"$@\" >\"$rec/args.$n\"\n"
                          "cat >\"$rec/script.$n\"\n"
                          "if [ -f \"$rec/refuse.$n\" ]; then cat \"$rec/refuse.$n\" >&2; exit 1; "
                          "fi\n"
                          "if [ -f \"$rec/garble.$n\" ]; then echo 'queue is busy'; exit 0; fi\n"
                          "echo \"Submitted batch job $((100 + n))\"\n");
        // Appends, so that a second cancellation would show up beside the first; without a call
        // the file does not exist.
        write_program("scancel", "printf '%s\\0' \"$@\" >>" + rec + "/scancel\n");
        // With a file named fail in the record folder it exits with 205 before writing any frame.
        // Otherwise it skips to -o, which leaves the folder in $2 and the range in $3. For 3-12,
        // ${range%-*} gives 3 and ${range#*-} gives 12, and frame.tif is copied to 0003.tif up to
        // 0012.tif.
        write_program("corvane",
                      "rec=" + rec +
                          "\n"
                          "n=$(( $(cat \"$rec/corvane.count\" 2>/dev/null || echo 0) + 1 ))\n"
                          "echo $n >\"$rec/corvane.count\"\n"
                          "printf '%s\\0' \"$@\" >\"$rec/corvane.$n\"\n"
                          "if [ -f \"$rec/fail\" ]; then echo \"Failed to load scene.\"; exit 205; "
                          "fi\n"
                          "while [ $# -gt 0 ] && [ \"$1\" != -o ]; do shift; done\n"
                          "out=$2 range=$3\n"
                          "f=${range%-*}\n"
                          "while [ \"$f\" -le \"${range#*-}\" ]; do\n"
                          "  cp \"$rec/frame.tif\" \"$out/$(printf %04d \"$f\").tif\"\n"
                          "  f=$((f + 1))\n"
                          "done\n");
        path_env = std::make_unique<ScopedEnv>(
            "PATH", (bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "")).c_str());
        clear_farm_settings();
        KRVDefaults::set_default("SlurmCorvane", (bin + "/corvane").c_str());
        submitter = farm_submitter();
        ASSERT_NE(submitter, nullptr);
    }
    void TearDown() override { clear_farm_settings(); }

    // Inside single quotes sh treats only the single quote itself specially, so each one closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    static std::string SlurmJobScriptQuote(const std::string& s) {
        std::string q = "'";
        for (char c : s) {
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return q + "'";
    }

    // Forgets what the stand-ins recorded.
    void reset_record() {
        // Emptying the folder restarts the call numbers at 1 and drops the fail, refuse.N and
        // garble.N files, so a test writes those after the reset.
        fs::remove_all(record);
        fs::create_directories(record);
        write_text_file(record + "/frame.tif", small_tiff(false));
        // This has to restart together with corvane.count; a higher value left over would make
        // new_corvane_ranges skip the next calls.
        seen_corvane_calls = 0;
    }

    void write_program(const std::string& name, const std::string& body) {
        write_text_file(bin + "/" + name, "#!/bin/sh\n" + body);
        fs::permissions(bin + "/" + name, fs::perms::owner_all);
    }

    // The count file appears with the first call, so an empty read means that sbatch has not run
    // since the last reset.
    int sbatch_calls() const {
        const std::string n = read_text_file(record + "/count");
        return n.empty() ? 0 : std::stoi(n);
    }
    std::vector<std::string> sbatch_args(int call) const {
        return read_words(record + "/args." + std::to_string(call));
    }
    std::string script_path(int call) const { return record + "/script." + std::to_string(call); }
    int corvane_calls() const {
        const std::string n = read_text_file(record + "/corvane.count");
        return n.empty() ? 0 : std::stoi(n);
    }
    std::vector<std::string> corvane_args(int call) const {
        return read_words(record + "/corvane." + std::to_string(call));
    }
    // The range argument of every corvane call since the last look.
    std::vector<std::string> new_corvane_ranges() {
        // The range is the argument before the last, with the scene behind it: image -o folder 1-2
        // scene gives "1-2". A call with fewer than two arguments shows up as "?" and so fails the
        // comparison. Calls reported once are not reported again, which lets a test look after
        // each task separately.
        std::vector<std::string> ranges;
        for (; seen_corvane_calls < corvane_calls(); ++seen_corvane_calls) {
            std::vector<std::string> args = corvane_args(seen_corvane_calls + 1);
            ranges.push_back(args.size() >= 2 ? args[args.size() - 2] : "?");
        }
        return ranges;
    }
    // Runs the array script as array task k on a node would.
    ProgramRun run_task(int k) {
        // The array script is shared by its tasks; the task number in the environment alone
        // decides which chunk this run renders.
        return run_program({"sh", script_path(1)}, {"SLURM_ARRAY_TASK_ID=" + std::to_string(k)});
    }
    // Exits with 0 when the range is complete and with 1 when frames are missing, and adds its
    // result to the scene's log.
    ProgramRun run_check() { return run_program({"sh", script_path(2)}); }

    std::string make_scene(const std::string& name) {
        const std::string scene = scratch / name;
        fs::create_directories(scene);
        return scene;
    }

    // Declared first and therefore destroyed last, after path_env, whose PATH points into this
    // folder.
    ScratchFolder scratch;
    std::string bin, record;
    std::unique_ptr<ScopedEnv> path_env;
    // Obtained from the plug-in system; the fixture does not delete it.
    BatchRenderSubmit* submitter = nullptr;
    int seen_corvane_calls = 0;
};

}  // namespace

TEST_F(SlurmSubmit, IsFoundFirstWhenItsFolderLeadsThePluginPath) {
    EXPECT_STREQ(submitter->class_name(), "SlurmBatchRenderSubmit");
    // The built-in folder's local submitter is loaded too, but after it.
    std::vector<std::string> submitters;
    std::unique_ptr<ClassIterator> it(ClassManager::inq_main()->new_iterator());
    while (ClassDescriptor* cd = it->next()) {
        // The test is on the class of the descriptor itself, not on the class it describes;
        // entries without such a class are passed over.
        const ClassDescriptor* own = cd->inq_class_descriptor();
        if (own != nullptr && own->is_subclass_of("BatchRenderSubmitDescriptor")) {
            submitters.push_back(cd->inq_class_name());
        }
    }
    // Comparing the whole list checks the order and also that neither submitter is registered
    // twice.
    EXPECT_EQ(submitters,
              (std::vector<std::string>{"SlurmBatchRenderSubmit", "LocalBatchRenderSubmit"}));
}

TEST_F(SlurmSubmit, SubmitsOneTaskPerChunkAndACheckJobAfterThem) {
    // A null setting stays unset, so the case shows the default.
    struct Case {
        const char* chunk;
        const char* cpus;
        const char* partition;
        const char* sbatch_options;
        int first, last;
        std::vector<std::string> task_ranges;
        std::vector<std::string> expected_args;
    };
    // With no settings a chunk is 10 frames, so the 25 frames 3-27 need three tasks, the last with
    // 5. In the second case 8 frames in chunks of 4 give two tasks, and the double space between
    // the options must not yield an extra word. In the third the chunk is larger than the range
    // and is cut to its single frame.
    const std::vector<Case> cases = {
        {nullptr,
         nullptr,
         nullptr,
         nullptr,
         3,
         27,
         {"3-12", "13-22", "23-27"},
         {"--array=1-3", "--cpus-per-task=1"}},
        {"4",
         "2",
         "anim",
         "--account=shots  --qos=high",
         1,
         8,
         {"1-4", "5-8"},
         {"--array=1-2", "--cpus-per-task=2", "--partition=anim", "--account=shots", "--qos=high"}},
        {"100", nullptr, nullptr, nullptr, 7, 7, {"7-7"}, {"--array=1-1"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task_ranges.front());
        clear_farm_settings();
        KRVDefaults::set_default("SlurmCorvane", (bin + "/corvane").c_str());
        if (c.chunk)
            KRVDefaults::set_default("SlurmChunkSize", c.chunk);
        if (c.cpus)
            KRVDefaults::set_default("SlurmCpusPerTask", c.cpus);
        if (c.partition)
            KRVDefaults::set_default("SlurmPartition", c.partition);
        if (c.sbatch_options)
            KRVDefaults::set_default("SlurmSbatchOptions", c.sbatch_options);
        reset_record();
        // A new scene name for each case means a new frames folder and log; frames left by an
        // earlier case would count as rendered and keep corvane from starting.
        const std::string scene = make_scene("shot" + std::to_string(++n) + ".scene");

        ASSERT_TRUE(submitter->submit_render_job(
            KRVString(scene), BatchSceneInfo(KRVString(scene), c.first, c.last)));
        ASSERT_EQ(sbatch_calls(), 2);
        const std::vector<std::string> array = sbatch_args(1);
        // Only the presence of these arguments is checked, not their order, and others may stand
        // beside them.
        for (const std::string& a : c.expected_args) {
            EXPECT_TRUE(contains(array, a)) << a;
        }
        EXPECT_TRUE(contains(array, "--output=/dev/null"));
        EXPECT_EQ(contains(array, "--partition=anim"), c.partition != nullptr);
        const std::vector<std::string> check = sbatch_args(2);
        // With afterany the check job starts once the array has ended in whatever way; a
        // dependency on success would leave failed tasks without a report of their missing frames.
        EXPECT_TRUE(contains(check, "--dependency=afterany:101"));
        // SlurmCpusPerTask is for rendering only: the check job asks for one CPU even in the case
        // that sets 2.
        EXPECT_TRUE(contains(check, "--cpus-per-task=1"));
        EXPECT_EQ(contains(check, "--partition=anim"), c.partition != nullptr);
        for (const std::vector<std::string>* args : {&array, &check}) {
            for (const std::string& a : *args) {
                EXPECT_EQ(a.front(), '-') << "a file argument would replace the script: " << a;
            }
        }
        const std::string log = read_text_file(scene + ".frames.log");
        EXPECT_NE(log.find("job array 101 (" + std::to_string(c.task_ranges.size())),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("check job 102\n"), std::string::npos) << log;

        // The tasks between them render the whole range, chunk by chunk.
        for (std::size_t k = 1; k <= c.task_ranges.size(); ++k) {
            // Array tasks count from 1 while task_ranges counts from 0, hence k - 1 below.
            // Comparing with a list of one range also proves that the task started corvane exactly
            // once.
            EXPECT_EQ(run_task(static_cast<int>(k)).exit_code, 0);
            EXPECT_EQ(new_corvane_ranges(), std::vector<std::string>{c.task_ranges[k - 1]});
        }
        EXPECT_EQ(run_check().exit_code, 0);
        // Both ends belong to the range: 3-27 is 27 - 3 + 1 = 25 frames, so the log must say "25
        // of 25".
        const int count = c.last - c.first + 1;
        EXPECT_NE(read_text_file(scene + ".frames.log")
                      .find(std::to_string(count) + " of " + std::to_string(count) +
                            " frames rendered\n"),
                  std::string::npos);
    }
}

TEST_F(SlurmSubmit, TasksRenderOnlyWhatIsMissingAndTheCheckNamesIt) {
    const std::string scene = make_scene("shot.scene");
    ASSERT_TRUE(
        submitter->submit_render_job(KRVString(scene), BatchSceneInfo(KRVString(scene), 1, 10)));
    const std::string out = scene + ".frames";
    // Frames 2, 3, 6 and 7 count as rendered: whole TIFFs in either byte order, and a file of
    // another type. Frame 1 has no file at all, frame 4 only a temporary name, and 5, 8, 9 and 10
    // are not whole, which gives "4 of 10" below.
    write_text_file(out + "/0002.tif", small_tiff(false));
    write_text_file(out + "/0003.tif", small_tiff(true));
    write_text_file(out + "/0005.tif", small_tiff(false, 41));  // the strip cut short
    write_text_file(out + "/0006.tga", "any other type counts once written");
    write_text_file(out + "/0007.tif", small_tiff(false));
    write_text_file(out + "/0008.tif", small_tiff(true, 20));       // the directory cut short
    write_text_file(out + "/0009.tif", "");                         // empty
    write_text_file(out + "/.0004.tif.Ab12Cd", small_tiff(false));  // not yet renamed
    write_text_file(out + "/0010.tif", "not a TIFF at all");

    EXPECT_EQ(run_check().exit_code, 1);
    std::string log = read_text_file(scene + ".frames.log");
    EXPECT_NE(log.find("4 of 10 frames rendered\nMissing frames: 1 4 5 8 9 10\n"),
              std::string::npos)
        << log;

    EXPECT_EQ(run_task(1).exit_code, 0);
    // Neighbouring missing frames share one corvane call, so the six frames 1 4 5 8 9 10 take
    // three calls, all within the single task that ten frames make at the default chunk size.
    EXPECT_EQ(new_corvane_ranges(), (std::vector<std::string>{"1-1", "4-5", "8-10"}));
    EXPECT_EQ(run_check().exit_code, 0);
    EXPECT_NE(read_text_file(scene + ".frames.log").find("10 of 10 frames rendered\n"),
              std::string::npos);

    // Run again with everything there: corvane is not started.
    EXPECT_EQ(run_task(1).exit_code, 0);
    // The three earlier calls were already taken by the look above, so an empty list means that
    // this run added none.
    EXPECT_TRUE(new_corvane_ranges().empty());
    EXPECT_NE(read_text_file(scene + ".frames.log").find("frames 1-10 are already rendered\n"),
              std::string::npos);
}

TEST_F(SlurmSubmit, TaskFailsWithCorvanesStatusAndItsReportInTheLog) {
    const std::string scene = make_scene("shot.scene");
    ASSERT_TRUE(
        submitter->submit_render_job(KRVString(scene), BatchSceneInfo(KRVString(scene), 1, 4)));
    // Only the existence of the file matters, so it can be empty. It is written after the
    // submission, and acts when the task starts corvane.
    write_text_file(record + "/fail", "");
    EXPECT_EQ(run_task(1).exit_code, 205);
    EXPECT_EQ(run_check().exit_code, 1);
    const std::string log = read_text_file(scene + ".frames.log");
    // Searching for the five lines as one text checks that they follow each other with nothing
    // between them, and that corvane's own output carries the task's prefix.
    EXPECT_NE(log.find("Task 1: rendering frames 1-4\n"
                       "Task 1: Failed to load scene.\n"
                       "Task 1: corvane ended with status 205\n"
                       "0 of 4 frames rendered\n"
                       "Missing frames: 1 2 3 4\n"),
              std::string::npos)
        << log;
}

TEST_F(SlurmSubmit, ScenePathsReachCorvaneUnchangedAndRunNothing) {
    // The setting is split at the spaces into three separate arguments, which come between image
    // and -o.
    KRVDefaults::set_default("SlurmCorvaneOptions", "-width 64 -silent");
    // Each name would change or run something if it were pasted unquoted into a script: quotes,
    // substitutions, a line break, wildcards, separators, and a leading dash that reads as an
    // option.
    const std::vector<std::string> names = {
        "it's a shot.scene",           "say \"hi\" $HOME `touch pwned` $(touch pwned).scene",
        "line\nbreak.scene",           "back\\slash * ? [a].scene",
        "semi;colon | pipe & ~.scene", "-dash.scene",
    };
    // Its destructor returns to the folder that was current when it was made, also when an ASSERT
    // leaves the test early. It therefore has to be constructed before the change of folder below.
    struct BackToFolder {
        ~BackToFolder() { fs::current_path(folder); }
        fs::path folder = fs::current_path();
    } back;
    fs::current_path(scratch.path());
    int n = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        reset_record();
        const std::string scene = make_scene(name);
        // "-dash.scene" is given relative to the current folder.
        const std::string given = name.front() == '-' ? name : scene;
        ASSERT_TRUE(
            submitter->submit_render_job(KRVString(given), BatchSceneInfo(KRVString(given), 1, 2)));
        ProgramRun task = run_task(1);
        EXPECT_EQ(task.exit_code, 0) << task.output;
        ASSERT_EQ(corvane_calls(), 1);
        // The expected paths are absolute even for the scene given as "-dash.scene": the submitter
        // has to complete a relative path, since a node need not run in this folder, and the
        // result no longer begins with a dash.
        EXPECT_EQ(corvane_args(1),
                  (std::vector<std::string>{"image", "-width", "64", "-silent", "-o",
                                            scene + ".frames", "1-2", scene}));
        ProgramRun check = run_check();
        EXPECT_EQ(check.exit_code, 0) << check.output;
        EXPECT_NE(read_text_file(scene + ".frames.log").find("2 of 2 frames rendered\n"),
                  std::string::npos);
        ++n;
    }
    EXPECT_EQ(n, static_cast<int>(names.size()));
    // The scripts were run from the scratch folder, so a touch hidden in a name would have left
    // its file here.
    EXPECT_FALSE(fs::exists(scratch / "pwned"));
    EXPECT_FALSE(fs::exists("/pwned"));
}

TEST_F(SlurmSubmit, PathMapGivesTheNodesTheirPathsOfTheScene) {
    // The nodes see the studio folder under another name (here a link).
    fs::create_directories(scratch / "studio/shots");
    fs::create_directories(scratch / "studio2");
    // Through the link both names lead to the same files, so scripts that use the nodes' paths can
    // run on this machine.
    fs::create_symlink(scratch / "studio", scratch / "farm");
    struct Case {
        std::string here, nodes, scene, scene_on_nodes;
    };
    // The second case shows that a slash at the end of both folders neither doubles nor loses the
    // separator. In the third, studio is only the beginning of the name studio2, so the path must
    // stay as it is and not turn into farm2.
    const std::vector<Case> cases = {
        {scratch / "studio", scratch / "farm", scratch / "studio/shots/a.scene",
         scratch / "farm/shots/a.scene"},
        {scratch / "studio/", scratch / "farm/", scratch / "studio/b.scene",
         scratch / "farm/b.scene"},
        // Only whole folder names match.
        {scratch / "studio", scratch / "farm", scratch / "studio2/c.scene",
         scratch / "studio2/c.scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        reset_record();
        // Both sides are set anew in each round, so nothing of the previous case's map remains.
        KRVDefaults::set_default("SlurmPathHere", c.here.c_str());
        KRVDefaults::set_default("SlurmPathOnNodes", c.nodes.c_str());
        fs::create_directories(c.scene);
        ASSERT_TRUE(submitter->submit_render_job(KRVString(c.scene),
                                                 BatchSceneInfo(KRVString(c.scene), 1, 1)));
        EXPECT_EQ(run_task(1).exit_code, 0);
        ASSERT_EQ(corvane_calls(), 1);
        // Both the scene and the frames folder must carry the nodes' name; mapping only one would
        // send the frames to a path the nodes may not have.
        EXPECT_EQ(corvane_args(1),
                  (std::vector<std::string>{"image", "-o", c.scene_on_nodes + ".frames", "1-1",
                                            c.scene_on_nodes}));
        // The log the nodes append to is the one written here.
        EXPECT_EQ(run_check().exit_code, 0);
        const std::string log = read_text_file(c.scene + ".frames.log");
        EXPECT_NE(log.find("check job 102\n"), std::string::npos) << log;
        EXPECT_NE(log.find("1 of 1 frames rendered\n"), std::string::npos) << log;
    }
}

TEST_F(SlurmSubmit, BadInputSubmitsNothingAndSaysWhyInOneLine) {
    struct Case {
        const char* what;
        int first, last;
        const char* key;
        const char* value;
        const char* expected;
    };
    // The range 0-0 stands for a scene without frames and is refused like a reversed one. Numbers
    // must be whole from the first to the last character, so 2.5 is not read as 2, and the value
    // of twenty digits is beyond 64 bits and must be refused rather than wrapped or clamped.
    const std::vector<Case> cases = {
        {"reversed range", 9, 4, nullptr, nullptr, "the frame range 9-4 is empty or reversed"},
        {"no frames", 0, 0, nullptr, nullptr, "the frame range 0-0 is empty or reversed"},
        {"missing scene", 1, 5, nullptr, nullptr, "the scene folder is not there"},
        {"chunk of 0", 1, 5, "SlurmChunkSize", "0",
         "the setting SlurmChunkSize must be a whole number from 1 up, not '0'"},
        {"chunk not a number", 1, 5, "SlurmChunkSize", "ten",
         "the setting SlurmChunkSize must be a whole number from 1 up, not 'ten'"},
        {"chunk with a fraction", 1, 5, "SlurmChunkSize", "2.5", "not '2.5'"},
        {"negative threads", 1, 5, "SlurmCpusPerTask", "-2",
         "the setting SlurmCpusPerTask must be a whole number from 1 up, not '-2'"},
        {"huge threads", 1, 5, "SlurmCpusPerTask", "99999999999999999999", "not '9999"},
        {"word that is no option", 1, 5, "SlurmSbatchOptions", "--qos=high script.sh",
         "the setting SlurmSbatchOptions holds 'script.sh', which is not an option"},
        {"half a path map", 1, 5, "SlurmPathHere", "/studio", "the path map needs both"},
        {"relative corvane", 1, 5, "SlurmCorvane", "bin/corvane",
         "must be a program name or an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must fail for its own setting alone, so the previous case's value has to go.
        // SlurmCorvane can stay unset because no task runs here.
        clear_farm_settings();
        if (c.key != nullptr) {
            KRVDefaults::set_default(c.key, c.value);
        }
        const std::string name = std::string(c.what) + ".scene";
        // The missing scene gets a path but no folder. Its log lies beside the scene, not inside
        // it, so the reason can still be written.
        const std::string scene =
            std::string(c.what) == "missing scene" ? scratch / name : make_scene(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(submitter->submit_render_job(
            KRVString(scene), BatchSceneInfo(KRVString(scene), c.first, c.last)));
        // Reading the text also ends the capture, so this comes before the ASSERT below, which
        // could leave the test with standard error still redirected.
        const std::string said = testing::internal::GetCapturedStderr();
        const std::vector<std::string> lines = text_lines(read_text_file(scene + ".frames.log"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(said, lines[0] + "\n");
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // line begins with the text.
        EXPECT_EQ(lines[0].rfind("Farm render of '" + scene + "' not submitted: ", 0), 0u)
            << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        // The record is not reset between these cases, so the count covers the cases so far as
        // well.
        EXPECT_EQ(sbatch_calls(), 0);
    }
    // The path map's sides must be absolute folders.
    clear_farm_settings();
    KRVDefaults::set_default("SlurmPathHere", "studio");
    KRVDefaults::set_default("SlurmPathOnNodes", "/farm");
    const std::string scene = make_scene("map.scene");
    EXPECT_FALSE(
        submitter->submit_render_job(KRVString(scene), BatchSceneInfo(KRVString(scene), 1, 2)));
    EXPECT_NE(read_text_file(scene + ".frames.log")
                  .find("the setting SlurmPathHere must be an absolute folder, not 'studio'"),
              std::string::npos);
    EXPECT_EQ(sbatch_calls(), 0);
}

TEST_F(SlurmSubmit, RefusalsFailTheSubmissionAndLeaveNothingQueued) {
    // refuse_call is the file whose name picks the sbatch call to spoil, 1 for the array and 2 for
    // the check job; null spoils none.
    struct Case {
        const char* what;
        const char* refuse_call;  // the file that makes the stand-in refuse
        const char* refusal;
        bool sbatch_on_path;
        const char* expected;
        bool cancels;
    };
    // Only the refused check job needs a cancellation: by then the array is queued as job 101,
    // while in the other cases no job number was handed out. Its two-line refusal must come out
    // joined by a space, since the log gets one line per submission.
    const std::vector<Case> cases = {
        {"no sbatch", nullptr, nullptr, false, "sbatch: No such file or directory", false},
        {"array refused", "refuse.1",
         "sbatch: error: Batch job submission failed: Invalid account or account/partition "
         "combination specified\n",
         true,
         "not submitted: sbatch: error: Batch job submission failed: Invalid account or "
         "account/partition combination specified",
         false},
        {"check refused", "refuse.2",
         "sbatch: error: Batch job submission failed:\nJob dependency problem\n", true,
         "the check job was refused (sbatch: error: Batch job submission failed: Job dependency "
         "problem); the render job 101 was cancelled",
         true},
        {"no job id", "garble.1", "", true, "sbatch gave no job id: queue is busy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_record();
        if (c.refuse_call != nullptr) {
            write_text_file(record + "/" + c.refuse_call, c.refusal);
        }
        fs::create_directories(scratch / "empty");
        ScopedEnv path("PATH", c.sbatch_on_path ? getenv("PATH") : (scratch / "empty").c_str());
        const std::string scene = make_scene(std::string(c.what) + ".scene");
        EXPECT_FALSE(submitter->submit_render_job(KRVString(scene),
                                                  BatchSceneInfo(KRVString(scene), 1, 30)));
        const std::vector<std::string> lines = text_lines(read_text_file(scene + ".frames.log"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        // scancel must have been given the array's number and nothing else; when it was not called
        // there is no file, which reads as an empty list.
        EXPECT_EQ(read_words(record + "/scancel"),
                  c.cancels ? std::vector<std::string>{"101"} : std::vector<std::string>{});
    }
}
