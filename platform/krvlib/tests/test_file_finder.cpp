// The file finder: lost files replaced through the user-interface services,
// folders remembered, and the finder's ownership.

#include <gtest/gtest.h>

#include <string>

#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

class CountingFinder : public BaseFileFinder {
  public:
    // The count lives with the caller, so it can still be read once the finder is gone; it must
    // outlive the finder.
    explicit CountingFinder(int* deleted) : m_deleted(deleted) {}
    ~CountingFinder() override { ++*m_deleted; }

  private:
    int* m_deleted;
};

// A finder whose user always asks to stop loading.
class AbortingFinder : public BaseFileFinder {
  protected:
    KRVString ask_for_file(const KRVString&, const KRVString&, bool* abort) override {
        *abort = true;
        // A path comes back together with the abort, so the test can tell that the abort wins and
        // the path is dropped.
        return KRVString("/somewhere/else");
    }
};

}  // namespace

TEST(FileFinder, AnExistingFileIsAnsweredWithoutAQuestion) {
    ScratchFolder tmp;
    write_text_file(tmp / "bg.tif", "x");
    KRVScriptedUIServices ui;
    BaseFileFinder finder;
    // Starting from true shows that the finder clears the flag itself.
    bool abort = true;
    EXPECT_EQ(finder.find_and_check_file(KRVString(tmp / "bg.tif"), KRVString("Replace lost image"),
                                         &abort),
              KRVString(tmp / "bg.tif"));
    EXPECT_FALSE(abort);
    EXPECT_FALSE(finder.inq_file_replaced_flag());
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST(FileFinder, ALostFileIsReplacedAndItsFolderRemembered) {
    ScratchFolder tmp;
    write_text_file(tmp / "new_bg.tif", "1");
    // This file is for the second search, which has to find it beside the first replacement.
    write_text_file(tmp / "b.tif", "2");
    KRVScriptedUIServices ui;
    // The answer must be queued before the search, because the question is asked inside that call.
    // The finder is not given ui; creating the services object is enough for the question to reach
    // it.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(tmp / "new_bg.tif")});
    BaseFileFinder finder;
    bool abort = false;
    KRVString found = finder.find_and_check_file(KRVString("/gone/images/bg.tif"),
                                                 KRVString("Replace lost image"), &abort);
    EXPECT_EQ(found.str(), tmp / "new_bg.tif");
    EXPECT_FALSE(abort);
    EXPECT_TRUE(finder.inq_file_replaced_flag());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].title, "Replace lost image");
    // The choices offered come from the lost file's own extension, here tif from bg.tif.
    EXPECT_EQ(ui.inq_questions()[0].choices, (std::vector<KRVString>{KRVString("tif")}));

    // Another file of the same lost folder is looked for where the user
    // found the first, without asking again.
    found = finder.find_and_check_file(KRVString("/gone/images/b.tif"),
                                       KRVString("Replace lost image"), &abort);
    EXPECT_EQ(found.str(), tmp / "b.tif");
    EXPECT_EQ(ui.inq_questions().size(), 1u);
}

TEST(FileFinder, ACancelledQuestionKeepsThePath) {
    KRVScriptedUIServices ui;
    // An empty answer stands for a user who cancels. That is not an abort: loading may go on with
    // the old path, although no file is there.
    ui.queue_open_answer(std::nullopt);
    BaseFileFinder finder;
    bool abort = false;
    EXPECT_EQ(finder.find_and_check_file(KRVString("/gone/l.lvl"), KRVString("Replace lost level"),
                                         &abort),
              "/gone/l.lvl");
    EXPECT_FALSE(abort);
    EXPECT_FALSE(finder.inq_file_replaced_flag());

    AbortingFinder aborting;
    // The old path comes back, not the /somewhere/else that ask_for_file returned, and the file
    // does not count as replaced.
    EXPECT_EQ(aborting.find_and_check_file(KRVString("/gone/l.lvl"), KRVString("x"), &abort),
              "/gone/l.lvl");
    EXPECT_TRUE(abort);
    EXPECT_FALSE(aborting.inq_file_replaced_flag());
}

TEST(FileFinder, TheInstalledFinderIsOwnedAndDeleted) {
    int deleted = 0;
    // The installed finder is shared by the whole program, so this relies on earlier tests leaving
    // none behind, and the test itself ends with none.
    EXPECT_EQ(inq_file_finder(), nullptr);
    auto* first = new CountingFinder(&deleted);
    set_file_finder(first);
    EXPECT_EQ(inq_file_finder(), first);
    // Treating this as a replacement would delete the finder that is being installed and leave a
    // dangling pointer.
    set_file_finder(first);  // the same one again is kept
    EXPECT_EQ(deleted, 0);
    // Installing another finder deletes the one before it, so callers must not keep using first.
    set_file_finder(new CountingFinder(&deleted));
    EXPECT_EQ(deleted, 1);
    delete_file_finder();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(inq_file_finder(), nullptr);
    // With nothing installed, deleting again or setting null has no effect, and the count stays at
    // 2.
    delete_file_finder();
    set_file_finder(nullptr);
    EXPECT_EQ(deleted, 2);
}
