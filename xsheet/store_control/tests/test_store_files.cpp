/*
 * Runs the store against real files in a scratch folder, then checks what is left on the disk,
 * which alerts were shown and whether the store has failed. A test usually writes the old parts by
 * hand, opens the folder, saves through the store and reads the parts back with plain file calls.
 * Interrupted saves are staged with the file operation hook, which refuses an operation by its
 * description, or with a commit marker written by hand; a second store then stands for the next
 * opening. As a failure stays in force and silences later alerts, tests clear it before they go
 * on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/store_control/XSheetStoreController.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the failed state, tilde list, hook and
// mode of one test cannot leak into the next.
class StoreFiles : public ::testing::Test {
  protected:
    // The working directory is recorded before the check that can stop the set-up, because
    // TearDown runs even then and needs it. An empty folder path must stop the test here:
    // at("XSheet") would otherwise give "/XSheet", a file in the root of the file system.
    void SetUp() override {
        m_old_cwd = std::filesystem::current_path();
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path();
    }
    // The working directory belongs to the whole process, so it is put back whatever the test did.
    void TearDown() override { std::filesystem::current_path(m_old_cwd); }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    // symlink_status looks at the entry itself, so a link to a regular file answers false, and so
    // does a missing file.
    static bool is_plain_file(const std::string& p) {
        return std::filesystem::is_regular_file(std::filesystem::symlink_status(p));
    }

    // Not passed to the store, yet the store's alerts are read from it. Being declared first, it
    // is built before the store and destroyed after it.
    KRVScriptedUIServices ui;
    XSheetStoreController store;
    ScratchFolder m_folder;
    std::string dir;
    std::filesystem::path m_old_cwd;
};

TEST_F(StoreFiles, TildeSaveKeepsTheOldPartUntilSaveFinishedThenReplacesIt) {
    write_text_file(at("XSheet"), "old");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    // The parts are named by their whole paths: the process's working
    // folder stays where it was.
    EXPECT_EQ(std::filesystem::current_path(), m_old_cwd);
    store.set_tilde_saving_enabled(true);
    ASSERT_TRUE(store.save_text_file("XSheet", "new"));
    // Between the write and the commit both versions lie side by side, so stopping here would lose
    // nothing.
    EXPECT_EQ(read_text_file(at("XSheet")), "old");
    EXPECT_EQ(read_text_file(at("XSheet~")), "new");
    ASSERT_TRUE(store.save_finished());
    EXPECT_EQ(read_text_file(at("XSheet")), "new");
    EXPECT_TRUE(is_plain_file(at("XSheet")));
    EXPECT_FALSE(std::filesystem::exists(at("XSheet~")));
    EXPECT_FALSE(std::filesystem::exists(at("Save.commit")));
    EXPECT_TRUE(store.inq_tilde_list().empty());
    EXPECT_TRUE(ui.inq_questions().empty());
}

// Three saves of one part cover the choices for the checkpoint: none there yet, one newer than the
// part, and one older. File times are set by hand, since two quick writes could get times too
// close to tell apart.
TEST_F(StoreFiles, WritingWithoutTildesKeepsACheckpointCopy) {
    write_text_file(at("Graph"), "first");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    ASSERT_TRUE(store.save_text_file("Graph", "second"));
    EXPECT_EQ(read_text_file(at("Graph")), "second");
    EXPECT_EQ(read_text_file(at("Graph.CKP")), "first");
    EXPECT_TRUE(is_plain_file(at("Graph.CKP")));
    EXPECT_TRUE(is_plain_file(at("Graph")));

    // A checkpoint newer than the part stays as it is.
    std::filesystem::last_write_time(
        at("Graph.CKP"), std::filesystem::last_write_time(at("Graph")) + std::chrono::hours(1));
    KRVOStream* os = store.open_save_file("Graph");
    ASSERT_NE(os, nullptr);
    *os << 7;
    // close_stream deletes the stream, so os must not be used after this.
    ASSERT_TRUE(store.close_stream(os));
    EXPECT_EQ(read_text_file(at("Graph.CKP")), "first");
    // The form in which the stream writes the number is left open here; it is enough that the part
    // has changed.
    EXPECT_NE(read_text_file(at("Graph")), "second");

    // An older checkpoint is replaced by the part's previous contents.
    std::string previous = read_text_file(at("Graph"));
    std::filesystem::last_write_time(
        at("Graph.CKP"), std::filesystem::last_write_time(at("Graph")) - std::chrono::hours(2));
    // The checkpoint is now two hours older than the part, so it is replaced by what the second
    // save wrote, not by "first".
    ASSERT_TRUE(store.save_text_file("Graph", "third"));
    EXPECT_EQ(read_text_file(at("Graph.CKP")), previous);
    EXPECT_EQ(read_text_file(at("Graph")), "third");
}

TEST_F(StoreFiles, UndefinedFolderModeIsAProgramErrorAndDoesNotFail) {
    std::string missing = at("missing");
    testing::internal::CaptureStderr();
    // The same missing folder in mode 0 would fail the store and raise an alert; an undefined mode
    // gives just the message on stderr.
    EXPECT_FALSE(store.open_folder(missing.c_str(), 2));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Undefined filemode\n"), std::string::npos) << err;
    EXPECT_FALSE(store.inq_has_failed());
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST_F(StoreFiles, OnlyTheFirstFailureIsShownUntilCleared) {
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    // This call fails the store and shows the one alert; the three calls after it are refused
    // silently. The last of them asks for ".", which does exist, to show that a failed store
    // answers false regardless.
    EXPECT_EQ(store.open_load_file("XSheet"), nullptr);
    EXPECT_FALSE(store.rename_file("a", "b"));
    EXPECT_FALSE(store.delete_file("a"));
    EXPECT_FALSE(store.inq_file_exists("."));
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].message,
              "Could not open the file XSheet.  Contact your system administrator.");
    EXPECT_EQ(ui.inq_questions()[0].title, "File Operation Failed");

    ASSERT_TRUE(store.clear_failed());
    EXPECT_FALSE(store.clear_failed());
    EXPECT_FALSE(store.rename_file("a", "b"));
    ASSERT_TRUE(store.clear_failed());
    EXPECT_FALSE(store.delete_file("a"));
    // One alert from before the first clearing, then one for the rename and one for the deletion,
    // because the state was cleared between those two.
    ASSERT_EQ(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[1].message,
              "Could not rename the file a as it does not exist.  Contact your system "
              "administrator.");
    EXPECT_EQ(ui.inq_questions()[2].message,
              "Could not delete the file a as it does not exist.  Contact your system "
              "administrator.");
}

TEST_F(StoreFiles, MissingFolderIsMadeInModeOneAndReportedInModeZero) {
    std::string fresh = at("fresh");
    EXPECT_FALSE(store.open_folder(fresh.c_str(), XSheetStoreController::FolderMustExist));
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(
        ui.inq_questions()[0].message,
        ("Could not find the folder " + fresh + ".  Contact your system administrator.").c_str());
    // Needed before the second try, as a failed store refuses further file work.
    store.clear_failed();
    EXPECT_TRUE(store.open_folder(fresh.c_str(), XSheetStoreController::FolderMakeWhenMissing));
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    EXPECT_EQ(*store.inq_root_folder(), fresh.c_str());
}

TEST_F(StoreFiles, ARenameRefusedMidCommitIsFinishedWhenTheFolderIsOpenedAgain) {
    write_text_file(at("A"), "old A");
    write_text_file(at("B"), "old B");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    store.set_tilde_saving_enabled(true);
    ASSERT_TRUE(store.save_text_file("A", "new A"));
    ASSERT_TRUE(store.save_text_file("B", "new B"));
    // Refuses a single step, the rename of B, and lets the marker and the rename of A through. The
    // checks below rely on A, saved first, also being renamed first.
    store.set_file_operation_hook(
        [](int, const KRVString& what) { return !(what == "rename B~"); });
    EXPECT_FALSE(store.save_finished());
    EXPECT_EQ(ui.inq_questions().size(), 1u);
    // Committed: A is in place, B waits in its "~" file under the marker.
    EXPECT_EQ(read_text_file(at("A")), "new A");
    EXPECT_EQ(read_text_file(at("B")), "old B");
    EXPECT_TRUE(std::filesystem::exists(at("Save.commit")));

    store.set_file_operation_hook({});
    store.clear_failed();
    // A new store has an empty tilde list, so it can learn that B is still waiting only from the
    // marker in the folder.
    XSheetStoreController other;
    ASSERT_TRUE(other.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    EXPECT_EQ(read_text_file(at("B")), "new B");
    EXPECT_FALSE(std::filesystem::exists(at("B~")));
    EXPECT_FALSE(std::filesystem::exists(at("Save.commit")));
}

TEST_F(StoreFiles, AFailureBeforeTheCommitLeavesTheOldPartsAndStaleTildesAreDiscarded) {
    write_text_file(at("A"), "old A");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    store.set_tilde_saving_enabled(true);
    ASSERT_TRUE(store.save_text_file("A", "new A"));
    // Matches both "Save.commit" and "Save.commit~" in the description, so the save stops before
    // the marker is in place and no part may be renamed.
    store.set_file_operation_hook(
        [](int, const KRVString& what) { return !what.contains("Save.commit"); });
    EXPECT_FALSE(store.save_finished());
    store.set_file_operation_hook({});
    store.clear_failed();
    EXPECT_EQ(read_text_file(at("A")), "old A");
    // With no marker in the folder, opening it must not take A~ for part of a committed save.
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    EXPECT_EQ(read_text_file(at("A")), "old A");
    store.discard_stale_tilde_files({"A"});
    EXPECT_FALSE(std::filesystem::exists(at("A~")));
    EXPECT_FALSE(std::filesystem::exists(at("Save.commit~")));
}

}  // namespace

namespace {

// Reads the permissions of the entry itself, not of a link's target, and drops the set-user,
// set-group and sticky bits.
std::filesystem::perms mode_of(const std::string& p) {
    return std::filesystem::symlink_status(p).permissions() & std::filesystem::perms::all;
}

// Octal 0664. A umask of 077 would cut this to 0600 (0664 without the bits of 077), so a part made
// without restoring the old bits shows up in the comparison.
constexpr auto rw_rw_r = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                         std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                         std::filesystem::perms::others_read;

TEST_F(StoreFiles, NewPartsKeepTheModeOfThePartsTheyReplaceWhateverTheUmask) {
    for (const char* part : {"A", "B", "C"}) {
        write_text_file(at(part), "old");
        std::filesystem::permissions(at(part), rw_rw_r);
    }
    // Set after the old parts are prepared, so that it bears just on the files the store makes.
    mode_t old_mask = ::umask(077);
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    store.set_tilde_saving_enabled(true);
    ASSERT_TRUE(store.save_text_file("A", "new"));
    // B goes through a stream and A through save_text_file, so both ways of writing are checked
    // for the permission bits.
    KRVOStream* os = store.open_save_file("B");
    ASSERT_NE(os, nullptr);
    *os << 1;
    ASSERT_TRUE(store.close_stream(os));
    ASSERT_TRUE(store.save_text_file("New", "new"));
    ASSERT_TRUE(store.save_finished());
    // Without "~" names, through the checkpoint copy.
    store.set_tilde_saving_enabled(false);
    // Here the old part is moved to C.CKP before the new one is made, so its bits have to be
    // carried over although nothing stands under the name C any more.
    ASSERT_TRUE(store.save_text_file("C", "new"));
    ::umask(old_mask);

    EXPECT_EQ(mode_of(at("A")), rw_rw_r);
    EXPECT_EQ(mode_of(at("B")), rw_rw_r);
    EXPECT_EQ(mode_of(at("C")), rw_rw_r);
    EXPECT_EQ(read_text_file(at("C")), "new");
    // A part that replaces nothing is made as any new file is.
    EXPECT_EQ(mode_of(at("New")),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(StoreFiles, ACommitMarkerNeverMakesTheStoreRenameThroughALink) {
    ScratchFolder outside;
    write_text_file(outside / "Graph~", "outside new");
    write_text_file(outside / "Graph", "outside old");
    write_text_file(outside / "target", "outside target");
    write_text_file(at("Graph"), "old graph");
    write_text_file(at("XSheet"), "old sheet");
    write_text_file(at("XSheet~"), "new sheet");
    // Through this link "sub/Graph~" is the outside file "Graph~", so following the entry would
    // replace the outside "Graph".
    std::filesystem::create_directory_symlink(outside.path(), at("sub"));
    // Renaming this link over Graph would leave the part itself a link to the outside target,
    // which the is_plain_file check below would catch.
    std::filesystem::create_symlink(outside / "target", at("Graph~"));

    struct Case {
        const char* what;
        const char* entries;
        const char* sheet_after;
    };
    // The order matters: the refused marker leaves "XSheet~" where it is, and the second case
    // needs that file to bring in the new sheet.
    const Case cases[] = {
        // The whole marker is refused: it names a file beyond the folder.
        {"an entry behind a linked folder", "sub/Graph\nXSheet\n", "old sheet"},
        // The entry whose "~" file is a link is passed over, the rest done.
        {"an entry whose temporary is a link", "Graph\nXSheet\n", "new sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text_file(at("Save.commit"),
                        std::string("celvan-scene-commit\t1\n") + c.entries + "end\n");
        XSheetStoreController opener;
        // Keeps warnings out of the test's output; their text is not checked.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(opener.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_text_file(outside / "Graph"), "outside old");
        EXPECT_EQ(read_text_file(outside / "Graph~"), "outside new");
        EXPECT_EQ(read_text_file(outside / "target"), "outside target");
        EXPECT_EQ(read_text_file(at("Graph")), "old graph");
        EXPECT_TRUE(is_plain_file(at("Graph")));
        EXPECT_EQ(read_text_file(at("XSheet")), c.sheet_after);
        // Clears the way for the next case when the marker was refused and left behind; removing a
        // file that is already gone is no error.
        std::filesystem::remove(at("Save.commit"));
    }
    EXPECT_TRUE(ui.inq_questions().empty());
}

// Uses a real second process for the saver. One pipe tells the parent that the lock is held, the
// other tells the child to let go, so the order does not hang on timing.
TEST_F(StoreFiles, AFolderLockedForSavingByAnotherProcessMakesOthersWaitThenGiveUp) {
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors and none of the test framework's
    // reporting; the system drops its lock when the process ends.
    if (child == 0) {
        XSheetStoreController saver;
        bool locked = saver.lock_folder(dir.c_str(), true);
        char c = locked ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        // Held a little past the release, to be waited for.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to lock, so the parent cannot get to the folder first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    // A load gives up after its bounded wait, with one alert naming the folder.
    store.set_lock_wait(200);
    // The child keeps its lock until it is sent a byte, so the 200 ms are bound to run out.
    EXPECT_FALSE(store.lock_folder(dir.c_str(), false));
    EXPECT_TRUE(store.inq_has_failed());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_NE(ui.inq_questions()[0].message.str().find("Could not use the folder " + dir),
              std::string::npos);
    EXPECT_FALSE(store.inq_folder_locked());
    store.clear_failed();

    // Once the save ends the load goes ahead.
    (void)!::write(release[1], &c, 1);
    store.set_lock_wait(5000);
    // The child sleeps 150 ms after the byte arrives, so this call normally has to wait, and the
    // limit of 5000 ms leaves ample room.
    EXPECT_TRUE(store.lock_folder(dir.c_str(), false));
    EXPECT_TRUE(store.inq_folder_locked());
    int status = 0;
    ::waitpid(child, &status, 0);
    // Shared locks do not exclude one another.
    XSheetStoreController other;
    other.set_lock_wait(100);
    // Both stores live in this process, but the locks belong to their open files, so they meet as
    // two processes would.
    EXPECT_TRUE(other.lock_folder(dir.c_str(), false));
    // A save waits for every load.
    EXPECT_FALSE(other.lock_folder(dir.c_str(), true));
    store.unlock_folder();
    other.clear_failed();
    EXPECT_TRUE(other.lock_folder(dir.c_str(), true));
    EXPECT_TRUE(is_plain_file(at("Save.lock")));
}

TEST_F(StoreFiles, CopiesReadOnlyRegularFilesAndNeverWriteThroughALink) {
    ScratchFolder outside;
    write_text_file(outside / "victim", "outside");
    write_text_file(at("A"), "part A");
    std::filesystem::permissions(at("A"), rw_rw_r);
    std::filesystem::create_symlink(outside / "victim", at("B"));
    // Opening a FIFO for reading normally blocks until a writer comes, so a copy that simply
    // opened its source would hang here instead of failing.
    ASSERT_EQ(::mkfifo(at("F").c_str(), 0600), 0);
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    // B is a link to the outside file at this point; the copy has to take the link's place and
    // leave its target as it was.
    EXPECT_TRUE(store.copy_file("A", "B"));
    EXPECT_TRUE(is_plain_file(at("B")));
    EXPECT_EQ(read_text_file(at("B")), "part A");
    EXPECT_EQ(mode_of(at("B")), rw_rw_r);
    EXPECT_EQ(read_text_file(outside / "victim"), "outside");
    // A FIFO is refused at once, and so is a link as the source.
    EXPECT_FALSE(store.copy_file("F", "C"));
    std::filesystem::create_symlink(outside / "victim", at("L"));
    EXPECT_FALSE(store.copy_file("L", "C"));
    // Neither refused copy may leave an empty or partial file under the target name.
    EXPECT_FALSE(std::filesystem::exists(at("C")));
}

TEST_F(StoreFiles, ALinkPlantedAsTheLockFileIsReplacedNotFollowed) {
    ScratchFolder outside;
    write_text_file(outside / "victim", "outside");
    std::filesystem::create_symlink(outside / "victim", at("Save.lock"));
    // Opening the lock file through the link would put the lock on the outside file, where others
    // locking this folder would not meet it.
    ASSERT_TRUE(store.lock_folder(dir.c_str(), true));
    EXPECT_TRUE(is_plain_file(at("Save.lock")));
    EXPECT_EQ(read_text_file(outside / "victim"), "outside");
}

}  // namespace
