// corvane cut off mid-render: SIGTERM leaves only whole frames and no
// temporary file, the process still ends by the signal, and the next run
// removes the temporaries that a killed run could not; a frame cut short by
// the file-size limit (as by a full disk) gives the writer's code and
// message and leaves no file behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "programs/corvane/tests/CardScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The grey card scene of CardScene.h, `length` frames.
std::string save_card_scene(const fs::path& dir, int length) {
    corvane_test::CardSceneSpec spec;
    spec.length = length;
    return corvane_test::save_card_scene(dir, spec);
}

// corvane started with the arguments, its output thrown away or, with
// output_fd, sent there. With file_limit, files it writes may grow to that
// many bytes; the signal of a write beyond keeps its default action (ending
// the process), so corvane itself must ignore it for the write to fail.
pid_t start_corvane(const std::vector<std::string>& args, int output_fd = -1,
                    rlim_t file_limit = RLIM_INFINITY) {
    const std::string program = celvan_test::build_path("bin/corvane");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (file_limit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_DFL);
            struct rlimit rl {};
            rl.rlim_cur = rl.rlim_max = file_limit;
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (output_fd >= 0) {
            ::dup2(output_fd, STDOUT_FILENO);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (output_fd < 0 && std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

std::vector<std::string> temporaries_in(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (AtomicFileWrite::is_temporary_name(name)) {
            found.push_back(name);
        }
    }
    return found;
}

// This host's part of temporary names, read back from one of our own.
std::string this_host(const fs::path& dir) {
    AtomicFileWrite probe((dir / "probe").string());
    EXPECT_TRUE(probe.create());
    std::string host;
    EXPECT_TRUE(AtomicFileWrite::is_temporary_name(
        fs::path(probe.inq_temp_path()).filename().string(), &host));
    return host;
}

}  // namespace

TEST(CorvaneInterrupt, SigtermMidRenderLeavesOnlyWholeFramesAndNoTemporaries) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const std::string scene = save_card_scene(dir, 12);
    const fs::path out = dir / "out";
    const pid_t pid =
        start_corvane({"image", "-width", "4000", "-tiffuncompressed", "-o", out.string(), scene});
    ASSERT_GT(pid, 0);
    // Wait until a frame is whole and the next is being written, then
    // interrupt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
        writing = fs::exists(out / "0001.tif") && !temporaries_in(out).empty();
        if (!writing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(writing) << "no frame was seen being written";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);

    EXPECT_EQ(temporaries_in(out), std::vector<std::string>());
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++frames;
        ImageFileAccess::invalidate(path);
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message, false)) << message;
        EXPECT_EQ(info.width, 4000);
        EXPECT_EQ(info.height, 3000);
        // The last row is written last: a frame cut short would lack it.
        std::vector<unsigned char> row(4000 * 3);
        EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 2999, 4000, 3000, 3, 8, row.data(),
                                                 row.size(), message))
            << message;
        EXPECT_EQ(row[3 * 3999 + 2], 191);
        ImageFileAccess::invalidate(path);
    }
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, 12);
}

TEST(CorvaneInterrupt, TheNextRunRemovesTemporariesOfKilledRunsButNotOfLiveOnes) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const std::string scene = save_card_scene(dir, 2);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const std::string host = this_host(dir);
    // A process that has ended: its id is free.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".0001.tif.tmp-" + host + "-" + std::to_string(gone) + "-Ab12Cd";
    // This test process is alive: as far as corvane knows, another render
    // writing into the same folder.
    const std::string live = ".0002.tif.tmp-" + host + "-" + std::to_string(::getpid()) + "-Ef34Gh";
    write_text_file((out / stale).string(), "partial frame");
    write_text_file((out / live).string(), "frame in progress");

    const pid_t pid = start_corvane(
        {"image", "-width", "40", "-silent", "-tiffuncompressed", "-o", out.string(), "1", scene});
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(list_folder(out.string()), live + " 0001.tif");
}

TEST(CorvaneInterrupt, AFrameCutShortByTheFileSizeLimitGivesTheWriteErrorAndNoFile) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const std::string scene = save_card_scene(dir, 1);
    struct Case {
        const char* option;
        const char* extension;
    };
    const Case cases[] = {
        {"-tiff", "tif"}, {"-tiffuncompressed", "tif"}, {"-tiff16", "tif"},
        {"-tga", "tga"},  {"-yuv625", "yuv"},           {"-yiq525", "yiq"},
        {"-pict", "pct"}, {"-cineon_full", "cin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const fs::path whole = dir / (std::string("whole") + c.option);
        const std::vector<std::string> args = {"image", "-width", "400", c.option, "-o"};
        std::vector<std::string> first = args;
        first.insert(first.end(), {whole.string(), "1", scene});
        int status = 0;
        const pid_t whole_run = start_corvane(first);
        ASSERT_EQ(::waitpid(whole_run, &status, 0), whole_run);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const fs::path frame = whole / (std::string("0001.") + c.extension);
        ASSERT_TRUE(fs::exists(frame));
        const auto size = fs::file_size(frame);

        const fs::path cut = dir / (std::string("cut") + c.option);
        fs::create_directories(cut);
        std::vector<std::string> second = args;
        second.insert(second.end(), {cut.string(), "1", scene});
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t pid = start_corvane(second, pipe_fds[1], static_cast<rlim_t>(size * 0.97));
        ::close(pipe_fds[1]);
        std::string output;
        char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) {
            output.append(buf, static_cast<std::size_t>(n));
        }
        ::close(pipe_fds[0]);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 210) << output;
        const std::string expected = "Failed to write '" + (cut / "0001.").string() + c.extension +
                                     "': " + std::strerror(EFBIG) + "\n";
        EXPECT_NE(output.find(expected), std::string::npos) << output;
        EXPECT_EQ(list_folder(cut.string()), "");
    }
}
