#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/store_control/XSheetStoreController.h"

namespace {

class StoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        m_old_cwd = std::filesystem::current_path();
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path();
    }
    void TearDown() override { std::filesystem::current_path(m_old_cwd); }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    static bool is_plain_file(const std::string& p) {
        return std::filesystem::is_regular_file(std::filesystem::symlink_status(p));
    }

    KRVScriptedUIServices ui;
    XSheetStoreController store;
    ScratchFolder m_folder;
    std::string dir;
    std::filesystem::path m_old_cwd;
};

TEST_F(StoreFiles, TildeSaveKeepsTheOldPartUntilSaveFinishedThenReplacesIt) {
    write_text_file(at("XSheet"), "old");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
    store.set_tilde_saving_enabled(true);
    ASSERT_TRUE(store.save_text_file("XSheet", "new"));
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
    ASSERT_TRUE(store.close_stream(os));
    EXPECT_EQ(read_text_file(at("Graph.CKP")), "first");
    EXPECT_NE(read_text_file(at("Graph")), "second");

    // An older checkpoint is replaced by the part's previous contents.
    std::string previous = read_text_file(at("Graph"));
    std::filesystem::last_write_time(
        at("Graph.CKP"), std::filesystem::last_write_time(at("Graph")) - std::chrono::hours(2));
    ASSERT_TRUE(store.save_text_file("Graph", "third"));
    EXPECT_EQ(read_text_file(at("Graph.CKP")), previous);
    EXPECT_EQ(read_text_file(at("Graph")), "third");
}

TEST_F(StoreFiles, UndefinedFolderModeIsAProgramErrorAndDoesNotFail) {
    std::string missing = at("missing");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.open_folder(missing.c_str(), 2));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Undefined filemode\n"), std::string::npos) << err;
    EXPECT_FALSE(store.inq_has_failed());
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST_F(StoreFiles, OnlyTheFirstFailureIsShownUntilCleared) {
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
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
    store.set_file_operation_hook(
        [](int, const KRVString& what) { return !what.contains("Save.commit"); });
    EXPECT_FALSE(store.save_finished());
    store.set_file_operation_hook({});
    store.clear_failed();
    EXPECT_EQ(read_text_file(at("A")), "old A");
    ASSERT_TRUE(store.open_folder(dir.c_str(), XSheetStoreController::FolderMustExist));
    EXPECT_EQ(read_text_file(at("A")), "old A");
    store.discard_stale_tilde_files({"A"});
    EXPECT_FALSE(std::filesystem::exists(at("A~")));
    EXPECT_FALSE(std::filesystem::exists(at("Save.commit~")));
}

}  // namespace
