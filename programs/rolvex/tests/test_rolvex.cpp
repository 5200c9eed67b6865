// rolvex runs as a child process with a recording stand-in for mpv first on
// PATH, so the tests see the exact argument list it passes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

class Rolvex : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/rolvex-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "empty");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in mpv that writes each argument on a line of its own.
    void install_recording_mpv() {
        const fs::path mpv = dir / "bin" / "mpv";
        std::ofstream(mpv) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                           << (dir / "args").string() << "'\nexit 0\n";
        fs::permissions(mpv, fs::perms::owner_all);
    }

    // Runs rolvex with args under PATH=path; answers its exit status and
    // fills err with its standard error.
    int run(const std::vector<std::string>& args, const fs::path& path, std::string& err) {
        std::string command =
            "env PATH='" + path.string() + "' '" + celvan_test::build_path("bin/rolvex") + "'";
        for (const std::string& a : args) {
            command += " '" + a + "'";
        }
        command += " 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "err");
        std::stringstream text;
        text << in.rdbuf();
        err = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> recorded() {
        std::vector<std::string> lines;
        std::ifstream in(dir / "args");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path dir;
};

}  // namespace

TEST_F(Rolvex, PlaysTheFolderThroughMpvAtTheRate) {
    install_recording_mpv();
    const std::string frames = (dir / "replay-1.seq").string();
    struct Case {
        std::vector<std::string> args;
        std::string fps;
    };
    const Case cases[] = {
        {{frames, "/r", "12"}, "--mf-fps=12"},
        {{frames, "/r", "25", "/q", "100", "/c", "MSVC", "/dtiff"}, "--mf-fps=25"},
        // Not a whole number above 0: the default rate.
        {{frames, "/r", "fast", "/dtiff"}, "--mf-fps=25"},
        {{frames, "/r", "0"}, "--mf-fps=25"},
        {{frames}, "--mf-fps=25"},
        // A codec with quotes and a shell command stays one ignored argument.
        {{frames, "/r", "8", "/c", "x\"; touch injected; \"", "/dtiff"}, "--mf-fps=8"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, dir / "bin", err), 0) << err;
        // Quiet: mpv's status line, rewritten at every frame, would grow the
        // replay's log for as long as the frames loop.
        const std::vector<std::string> expected = {"--quiet", c.fps, "--loop-file=inf",
                                                   "mf://" + frames + "/*.tiff"};
        EXPECT_EQ(recorded(), expected) << c.args.size();
    }
    EXPECT_FALSE(fs::exists("injected"));
}

TEST_F(Rolvex, WithoutMpvExits127WithAMessage) {
    std::string err;
    EXPECT_EQ(run({(dir / "f.seq").string(), "/r", "12"}, dir / "empty", err), 127);
    EXPECT_EQ(err, "rolvex: mpv is not installed\n");
}

TEST_F(Rolvex, WithoutAFolderShowsItsUsage) {
    std::string err;
    install_recording_mpv();
    EXPECT_EQ(run({}, dir / "bin", err), 2);
    EXPECT_NE(err.find("usage: rolvex"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "args"));
}
