// Files are written under a temporary name and renamed into place; the
// temporaries say who writes them, are removed on a signal, and a sweep
// removes those of processes that are gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/TempFileRegistry.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

TEST(AtomicFileWrite, CommitReplacesTheFileWholeAndLeavesNoTemporary) {
    ScratchFolder dir;
    std::string path = dir / "out.bin";
    write_file_bytes(path, {1, 2, 3});
    {
        AtomicFileWrite w(path);
        ASSERT_TRUE(w.create());
        EXPECT_NE(w.inq_temp_path(), path);
        ASSERT_TRUE(w.write_all({9, 8, 7, 6}));
        // Until the commit the old file is untouched.
        EXPECT_EQ(read_file_bytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
        ASSERT_TRUE(w.commit());
    }
    EXPECT_EQ(read_file_bytes(path), (std::vector<std::uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A commit that leaves the folder to its caller still puts the file in
// place; the caller's sync answers for the folder the path names.
TEST(AtomicFileWrite, TheFolderOfAPathIsSyncedOrTheReasonGiven) {
    ScratchFolder dir;
    {
        AtomicFileWrite w(dir / "frame");
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all({1, 2}));
        ASSERT_TRUE(w.commit(AtomicFileWrite::k_caller_syncs_folder));
    }
    EXPECT_EQ(read_file_bytes(dir / "frame"), (std::vector<std::uint8_t>{1, 2}));
    struct Case {
        std::string path;
        bool synced;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "frame", true, ""},
        {dir / "not yet there", true, ""},
        {"relative-name", true, ""},
        {"/at-the-root", true, ""},
        {dir / "missing/frame", false, "No such file or directory"},
        {dir / "frame/inside-a-file", false, "Not a directory"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(AtomicFileWrite::sync_folder_of(c.path, &reason), c.synced) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

TEST(AtomicFileWrite, AbandonedWriteLeavesNothingBehind) {
    ScratchFolder dir;
    std::string path = dir / "out.bin";
    {
        AtomicFileWrite w(path);
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all({1}));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AtomicFileWrite, ReportsEachFailureKind) {
    ScratchFolder dir;
    {
        AtomicFileWrite w(dir / "missing/out.bin");
        EXPECT_FALSE(w.create());
        EXPECT_EQ(w.inq_failure(), AtomicFileWrite::k_cannot_create);
        EXPECT_FALSE(w.inq_error_msg().empty());
        EXPECT_FALSE(w.commit());
    }
    {
        // The final name is a folder that is not empty: rename(2) refuses.
        fs::create_directories(fs::path(dir.path()) / "taken" / "inside");
        AtomicFileWrite w(dir / "taken");
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all({1}));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.inq_failure(), AtomicFileWrite::k_cannot_rename);
    }
    EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "taken" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

namespace {

// The host part of this process's temporary names, read back from one.
std::string this_host(const ScratchFolder& dir) {
    AtomicFileWrite w(dir / "probe");
    EXPECT_TRUE(w.create());
    std::string host;
    long pid = 0;
    EXPECT_TRUE(
        AtomicFileWrite::is_temporary_name(fs::path(w.inq_temp_path()).filename(), &host, &pid));
    EXPECT_EQ(pid, static_cast<long>(::getpid()));
    return host;
}

// A process id that was just in use and is not any more.
pid_t finished_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

TEST(AtomicFileWrite, TemporaryNamesSayWhoWritesThemWhateverTheFinalName) {
    ScratchFolder dir;
    for (const char* final_name : {"0001.tif", "a-b.tmp-c-1-abcdef", ".hidden", "x"}) {
        SCOPED_TRACE(final_name);
        AtomicFileWrite w(dir / final_name);
        ASSERT_TRUE(w.create());
        const std::string name = fs::path(w.inq_temp_path()).filename();
        EXPECT_EQ(name.rfind(std::string(".") + final_name, 0), 0u) << name;
        long pid = 0;
        EXPECT_TRUE(AtomicFileWrite::is_temporary_name(name, nullptr, &pid)) << name;
        EXPECT_EQ(pid, static_cast<long>(::getpid()));
    }
    for (const char* other :
         {"0001.tif", ".0001.tif", ".0001.tif.tmp-host-12-abcde", ".0001.tif.tmp-host-12x-abcdef",
          ".0001.tif.tmp-host--abcdef", ".0001.tif.tmp--12-abcdef", ".0001.tif.XyZ123",
          "tmp-host-12-abcdef"}) {
        EXPECT_FALSE(AtomicFileWrite::is_temporary_name(other)) << other;
    }
}

TEST(AtomicFileWrite, TheStaleSweepRemovesOnlyLeftoversOfProcessesThatAreGone) {
    ScratchFolder dir;
    const std::string host = this_host(dir);
    const std::string gone = std::to_string(finished_pid());
    const std::string stale = ".0001.tif.tmp-" + host + "-" + gone + "-abcdef";
    write_file_bytes(dir / stale, {1, 2, 3});
    // Kept: a live process's file (pid 1 always exists), another host's,
    // a link and a folder under a stale name (the link's target stays too),
    // names of other patterns, and the frames themselves.
    const std::string live = ".0002.tif.tmp-" + host + "-1-abcdef";
    const std::string elsewhere = ".0003.tif.tmp-otherhost-" + gone + "-abcdef";
    const std::string link = ".0004.tif.tmp-" + host + "-" + gone + "-abcdef";
    const std::string folder = ".0005.tif.tmp-" + host + "-" + gone + "-abcdef";
    for (const std::string& name :
         {live, elsewhere, std::string("0001.tif"), std::string(".0001.tif.ABCDEF")}) {
        write_file_bytes(dir / name, {1});
    }
    ScratchFolder outside;
    write_file_bytes(outside / "target", {7});
    fs::create_symlink(outside / "target", dir / link);
    fs::create_directory(dir / folder);

    EXPECT_EQ(AtomicFileWrite::remove_stale_temporaries(dir.path()), 1);
    EXPECT_FALSE(fs::exists(dir / stale));
    for (const std::string& name : {live, elsewhere, link, folder, std::string("0001.tif"),
                                    std::string(".0001.tif.ABCDEF")}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
    }
    EXPECT_EQ(read_file_bytes(outside / "target"), (std::vector<std::uint8_t>{7}));
    // A folder that does not exist is nothing to sweep.
    EXPECT_EQ(AtomicFileWrite::remove_stale_temporaries(dir / "missing"), 0);
}

TEST(AtomicFileWrite, InFlightTemporariesAreListedUntilCommittedOrAbandoned) {
    ScratchFolder dir;
    const int before = TempFileRegistry::inq_count();
    {
        AtomicFileWrite a(dir / "a");
        AtomicFileWrite b(dir / "b");
        ASSERT_TRUE(a.create());
        ASSERT_TRUE(b.create());
        EXPECT_EQ(TempFileRegistry::inq_count(), before + 2);
        ASSERT_TRUE(a.write_all({1}));
        ASSERT_TRUE(a.commit());
        EXPECT_EQ(TempFileRegistry::inq_count(), before + 1);
    }
    EXPECT_EQ(TempFileRegistry::inq_count(), before);
    EXPECT_EQ(list_folder(dir.path()), "a");
}

TEST(AtomicFileWrite, ACommitRefusesAFileOfAnotherSizeThanWritten) {
    ScratchFolder dir;
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int64_t expected;  // -1: none given beyond write_all's own
    };
    for (const Case& c : {Case{{}, -1}, Case{{1, 2, 3}, 4}, Case{{1, 2, 3}, 2}}) {
        SCOPED_TRACE(c.bytes.size());
        AtomicFileWrite w(dir / "f");
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all(c.bytes));
        if (c.expected >= 0) {
            w.set_expected_size(static_cast<std::uint64_t>(c.expected));
        }
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.inq_failure(), AtomicFileWrite::k_write_error);
        EXPECT_EQ(list_folder(dir.path()), "");
    }
}

TEST(AtomicFileWrite, ASignalRemovesTheTemporariesInFlightAndStillEndsTheProcess) {
    struct Case {
        int sig;
        bool ignored_at_start;
    };
    for (Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(testing::Message() << c.sig << (c.ignored_at_start ? " ignored" : ""));
        ScratchFolder dir;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(c.sig, c.ignored_at_start ? SIG_IGN : SIG_DFL);
            TempFileRegistry::install_signal_cleanup();
            AtomicFileWrite a(dir / "a");
            AtomicFileWrite b(dir / "b");
            if (!a.create() || !b.create() || !a.write_all({1, 2})) {
                ::_exit(3);
            }
            ::raise(c.sig);
            // Only reached when the signal is ignored: the writes are
            // abandoned as usual.
            ::_exit(7);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (c.ignored_at_start) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 7);
            // _exit ran no destructor: the files are still there.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                      2);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.sig);
            EXPECT_EQ(list_folder(dir.path()), "");
        }
    }
}

TEST(AtomicFileWrite, ASignalAmidManyWritersLeavesNoTemporaryBehind) {
    // Writers on several threads make, fill, commit and abandon files
    // without pause while the signal arrives on whichever thread: no
    // temporary may be made too late to be removed.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ScratchFolder dir;
        const pid_t pid = ::fork();
        if (pid == 0) {
            TempFileRegistry::install_signal_cleanup();
            std::vector<std::thread> writers;
            for (int t = 0; t < 4; ++t) {
                writers.emplace_back([&dir, t] {
                    for (int n = 0;; ++n) {
                        AtomicFileWrite w(dir /
                                          ("f" + std::to_string(t) + "_" + std::to_string(n % 3)));
                        if (w.create() && w.write_all({1, 2, 3}) && n % 2 == 0) {
                            w.commit();
                        }
                    }
                });
            }
            for (std::thread& w : writers) {
                w.join();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            EXPECT_FALSE(AtomicFileWrite::is_temporary_name(entry.path().filename()))
                << entry.path();
        }
    }
}
