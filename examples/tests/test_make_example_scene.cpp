// make_example_scene as a user runs it from a shell: --help prints the
// usage and makes nothing; an option it does not know is refused, saying
// which, instead of becoming the name of the folder it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/ShellCommands.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program run in folder with the arguments (each quoted): its exit
// status and what it wrote on each stream.
ProgramRun make_example_scene(const std::string& folder, const std::vector<std::string>& args) {
    const std::string err_file = folder + "/.stderr";
    const celvan_test::CommandRun run = celvan_test::run_command(
        "cd '" + folder + "' && " +
        celvan_test::quoted_command(celvan_test::build_path("bin/make_example_scene"), args) +
        " 2>'" + err_file + "'");
    ProgramRun made{run.status, run.output, read_text_file(err_file)};
    std::filesystem::remove(err_file);
    return made;
}

// What the folder holds.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace

TEST(MakeExampleSceneProgram, HelpPrintsTheUsageAndUnknownOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // what standard output starts with
        const char* err;  // what standard error holds
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: make_example_scene output_folder [width height]", ""},
        {{"-h"}, 0, "Usage: make_example_scene output_folder [width height]", ""},
        {{"out", "--help"}, 0, "Usage: make_example_scene", ""},
        {{"--output", "out"}, 1, "", "make_example_scene: unknown option \"--output\"\nUsage:"},
        {{"-x"}, 1, "", "make_example_scene: unknown option \"-x\"\nUsage:"},
        {{"out", "64"}, 1, "", "Usage: make_example_scene output_folder [width height]"},
        {{}, 1, "", "Usage: make_example_scene output_folder [width height]"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) {
            line += a + " ";
        }
        SCOPED_TRACE(line);
        ScratchFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const ProgramRun run = make_example_scene(folder.path(), c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        if (*c.err == '\0') {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
        // Nothing is written: no folder named after an option, no scene.
        EXPECT_TRUE(names_in(folder.path()).empty()) << names_in(folder.path()).front();
    }
}

// A folder whose name starts with "-" is still reachable, as "./-name".
TEST(MakeExampleSceneProgram, AFolderNamedLikeAnOptionIsGivenWithItsPath) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const ProgramRun run = make_example_scene(folder.path(), {"./-ball", "16", "16"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "-ball/ball.scene"));
}
