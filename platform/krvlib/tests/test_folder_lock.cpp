// Folder locks between processes, and what every program does at start:
// a save over a file-size limit fails instead of ending the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVProcessSetup.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs fn in a child process and answers its exit code, or 1000 + the
// signal that ended it.
template <typename Fn>
int in_child(Fn fn) {
    // Empties the stdio buffers before the fork, so the child does not carry a copy of pending
    // output that could be printed a second time.
    fflush(nullptr);
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it never returns into the test runner and does not run
    // the destructors of the caller's objects. Otherwise it could clean up the ScratchFolder that
    // the parent is still using. Objects local to fn are destroyed as usual when fn returns.
    if (pid == 0) {
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit codes stay below 256, so the two ranges cannot meet: an exit with 1 gives 1, and an end
    // by SIGXFSZ gives 1000 + SIGXFSZ.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace

TEST(FolderLock, AnotherProcessWaitsForAnExclusiveHoldAndGivesUpWithTheMessage) {
    ScratchFolder tmp;
    const std::string folder = tmp / "walk.lvl";
    fs::create_directories(folder);
    struct Case {
        bool mine_exclusive;
        bool theirs_exclusive;
        bool theirs_get_it;
    } cases[] = {
        {true, true, false},
        {true, false, false},
        {false, true, false},
        {false, false, true},
    };
    // Two shared holds go together; every pairing with an exclusive one, on either side, is
    // refused.
    for (const Case& c : cases) {
        KRVFolderLock mine;
        ASSERT_TRUE(mine.lock(KRVString(folder), c.mine_exclusive));
        EXPECT_TRUE(mine.inq_locked());
        EXPECT_EQ(KRVFolderLock::inq_held_exclusively(KRVString(folder)), c.mine_exclusive);
        // A failed check inside the child would not reach the parent's test result, so the outcome
        // travels as the exit code: 0 for a lock obtained, 1 for a refusal with the exact message,
        // 2 for a refusal with other text.
        const int code = in_child([&] {
            // After the fork the child has its own memory, so this wait of zero leaves the
            // parent's setting alone. It is also why the message speaks of 0 seconds.
            KRVFolderLock::set_wait(0);
            KRVFolderLock theirs;
            KRVString message;
            if (theirs.lock(KRVString(folder), c.theirs_exclusive, &message)) {
                return 0;
            }
            const std::string expected =
                "Could not use the folder " + folder +
                ": another program is saving it, or still reading it, and did not finish within "
                "0 seconds.  Try again later.";
            return message.str() == expected ? 1 : 2;
        });
        EXPECT_EQ(code, c.theirs_get_it ? 0 : 1)
            << "mine exclusive " << c.mine_exclusive << ", theirs " << c.theirs_exclusive;
        mine.unlock();
        // Once let go, the other process gets it at once.
        EXPECT_EQ(in_child([&] {
                      KRVFolderLock::set_wait(0);
                      // An exclusive hold is asked for whatever the row says, because even a
                      // shared hold left behind would refuse it.
                      KRVFolderLock theirs;
                      return theirs.lock(KRVString(folder), true) ? 0 : 1;
                  }),
                  0);
    }
}

TEST(FolderLock, HoldsNestWithinOneProcess) {
    ScratchFolder tmp;
    const std::string folder = tmp / "7.drw";
    fs::create_directories(folder);
    KRVFolderLock save;
    ASSERT_TRUE(save.lock(KRVString(folder), true));
    {
        // A load inside the save (a drawing written from its own files).
        KRVFolderLock load;
        // If the inner lock were to wait for this process's own outer hold, a wait of zero makes
        // it fail at once instead of stalling. The setting is shared by the whole process, so the
        // default is put back right after.
        KRVFolderLock::set_wait(0);
        // The same folder is spelled another way, through "..", so holds have to be matched by the
        // folder they mean and not by the text of the path.
        EXPECT_TRUE(load.lock(KRVString(folder + "/../7.drw"), false));
        KRVFolderLock::set_wait(KRVFolderLock::default_wait_ms);
    }
    // The inner hold's end does not end the outer one.
    EXPECT_TRUE(KRVFolderLock::inq_held_exclusively(KRVString(folder)));
    // Asks from outside as well: the child wants just a shared hold, so a refusal shows that other
    // processes still meet the exclusive one after the inner lock is gone.
    EXPECT_EQ(in_child([&] {
                  KRVFolderLock::set_wait(0);
                  KRVFolderLock theirs;
                  return theirs.lock(KRVString(folder), false) ? 0 : 1;
              }),
              1);
    save.unlock();
    EXPECT_FALSE(KRVFolderLock::inq_held_exclusively(KRVString(folder)));
}

TEST(FolderLock, APlantedLinkIsRemovedNeverFollowedAndAMissingFolderIsNotMade) {
    ScratchFolder tmp;
    const std::string folder = tmp / "walk.lvl";
    fs::create_directories(folder);
    write_text_file(tmp / "outside", "keep");
    // The lock uses the name Save.lock inside the folder. Opening it through this link would reach
    // the outside file.
    fs::create_symlink(tmp / "outside", folder + "/Save.lock");
    {
        KRVFolderLock lock;
        ASSERT_TRUE(lock.lock(KRVString(folder), true));
        EXPECT_TRUE(lock.inq_locked());
    }
    EXPECT_FALSE(fs::is_symlink(folder + "/Save.lock"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/Save.lock"));
    EXPECT_EQ(read_text_file(tmp / "outside"), "keep");

    KRVFolderLock none;
    // Locking a folder that does not exist answers true although nothing is held, so true alone is
    // no proof of a hold; inq_locked() tells the difference.
    EXPECT_TRUE(none.lock(KRVString(tmp / "gone.lvl"), true));
    EXPECT_FALSE(none.inq_locked());
    EXPECT_FALSE(fs::exists(tmp / "gone.lvl"));
}

// A document's kvd that is a link to a file elsewhere is neither read
// through nor written through.
TEST(DocumentLinks, AKvdLinkIsNotReadAndASaveReplacesTheLinkOnly) {
    ScratchFolder tmp;
    const std::string folder = tmp / "walk.lvl";
    fs::create_directories(folder);
    // The outside text carries a Name, so a reader that went through the link would answer
    // "Outside" instead of an empty string.
    const std::string outside_text = "celvan-kvd\t1\nstring\tName\tOutside\n";
    write_text_file(tmp / "outside", outside_text);
    fs::create_symlink(tmp / "outside", folder + "/kvd");
    KRVFile doc(KRVString(folder), false, false);
    EXPECT_FALSE(doc.read_kvd());
    EXPECT_TRUE(doc.inq_string_value("Name").str().empty());
    // With true as the last argument the constructor reads the kvd itself, without a call to
    // read_kvd(), so this covers the second way in.
    KRVFile read_at_once(KRVString(folder), false, true);
    EXPECT_TRUE(read_at_once.inq_string_value("Name").str().empty());

    doc.set_string_value("Name", KRVString("Walk"));
    ASSERT_TRUE(doc.save_kvd());
    EXPECT_EQ(read_text_file(tmp / "outside"), outside_text);
    EXPECT_FALSE(fs::is_symlink(folder + "/kvd"));
    KRVFile back(KRVString(folder), false, true);
    EXPECT_EQ(back.inq_string_value("Name"), "Walk");
}

TEST(ProcessSetup, ASaveOverTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    ScratchFolder tmp;
    const std::string old(100, 'o');
    write_text_file(tmp / "part", old);
    auto save_over_limit = [&](bool prepared) {
        // Each run happens in a child because the signal handling and the limit would otherwise
        // stay with the test program, and because one of the runs is meant to be ended by the
        // signal.
        return in_child([&] {
            // Whatever the test runner did with the signal.
            ::signal(SIGXFSZ, SIG_DFL);
            if (prepared) {
                KRVProcessSetup::prepare();
            }
            rlimit small{};
            // The hard limit goes down too, which an ordinary process cannot undo, but the child
            // ends right after. 500 bytes do not fit in 64, so the write has to hit the limit.
            small.rlim_cur = small.rlim_max = 64;
            ::setrlimit(RLIMIT_FSIZE, &small);
            KRVString reason;
            if (krv_write_file_atomically(KRVString(tmp / "part"), std::string(500, 'n'),
                                          &reason)) {
                return 1;
            }
            return reason.str() == "File too large" ? 0 : 2;
        });
    };
    EXPECT_EQ(save_over_limit(true), 0);
    // Without the start-up step the signal ends the process: the fault the
    // step is there for.
    EXPECT_EQ(save_over_limit(false), 1000 + SIGXFSZ);
    // The old text is whole after both runs, even the one cut off by the signal, so new contents
    // must not go straight into the file being replaced.
    EXPECT_EQ(read_text_file(tmp / "part"), old);

    EXPECT_EQ(in_child([] {
                  ::signal(SIGXFSZ, SIG_DFL);
                  // Checks first that the signal is not ignored yet, so that the final answer is
                  // the doing of prepare(). The second prepare() shows that repeating the step
                  // does not undo it.
                  if (KRVProcessSetup::inq_file_size_signal_ignored()) {
                      return 1;
                  }
                  KRVProcessSetup::prepare();
                  KRVProcessSetup::prepare();
                  return KRVProcessSetup::inq_file_size_signal_ignored() ? 0 : 2;
              }),
              0);
}
