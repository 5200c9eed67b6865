// Save Tiff.. and Save Ttif(tiled) that cannot write their file say why on
// the alert's second line: the folder typed does not exist, the user may not
// write in it, or the file does not fit (past the program's file-size
// limit, or on a full disk, with how much more room it needs). Nothing is
// left at the path, and the image stays unsaved.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SaveFailure.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int k_save_tiff_command = 40007;
constexpr int k_save_tiled_tiff_command = 40040;

// Accepts the next modal dialog (the compression question of a save) as
// soon as it runs.
void accept_next_dialog() {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// While it lives, the program runs with the rights of an ordinary user when
// it was started as the superuser, who may write in any folder.
class OrdinaryUser {
  public:
    explicit OrdinaryUser(bool wanted) {
        if (wanted && ::geteuid() == 0) {
            m_was_root = ::seteuid(65534) == 0;
        }
    }
    ~OrdinaryUser() {
        if (m_was_root) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  private:
    bool m_was_root = false;
};

// While it lives, no file the program writes may grow past limit bytes;
// a write beyond fails (EFBIG) instead of ending the program.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_was);
        struct rlimit now = m_was;
        now.rlim_cur = limit;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &now), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_was);
        ::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit m_was {};
    sighandler_t m_signal;
};

class SaveFailuresTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        window = TessaryApp_PBC::inq_splice_window();
        // 400 x 300 grey pixels at 50 dpi: 120,000 bytes uncompressed.
        window->inq_splice_image()->add_section(
            tsytest::tiled(tsytest::flat_pixmap(400, 300, 1, 8, 50, 90)));
        // An ordinary user may reach what is inside it.
        fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    }
    void TearDown() override {
        // The scratch folder goes with every file in it.
        fs::permissions(folder / "locked", fs::perms::owner_all, fs::perm_options::add, ignored);
        tsytest::TessaryTest::TearDown();
    }

    ScratchFolder folder;
    SpliceWindow_PBC* window = nullptr;
    std::error_code ignored;
};

}  // namespace

TEST_F(SaveFailuresTest, AFailedSaveGivesTheRealReasonAndLeavesNothing) {
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    const std::string limited =
        "The file is larger than this program may write: its files are limited to 32.0 KB, and "
        "the file needs about ";
    struct Case {
        const char* what;
        int command;
        std::string path;
        std::function<std::string()> reason;
        bool ordinary_user;  // the save runs as a user who may not write everywhere
        rlim_t size_limit;   // 0: none
    };
    const Case cases[] = {
        {"no such folder", k_save_tiff_command, folder / "missing/bg.tiff",
         [&] { return "The folder " + (folder / "missing") + " does not exist."; }, false, 0},
        {"no such folder, tiled", k_save_tiled_tiff_command, folder / "missing/bg.ttif",
         [&] { return "The folder " + (folder / "missing") + " does not exist."; }, false, 0},
        {"a read-only folder", k_save_tiff_command, folder / "locked/bg.tiff",
         [&] {
             return "You do not have write permission in the folder " + (folder / "locked") + ".";
         },
         true, 0},
        // 120,000 bytes of pixels; tiled, 160,057 with the smaller levels.
        {"past the file-size limit", k_save_tiff_command, folder / "big.tiff",
         [&] { return limited + "117 KB: about 85.2 KB more."; }, false, 32768},
        {"past the file-size limit, tiled", k_save_tiled_tiff_command, folder / "big.ttif",
         [&] { return limited + "156 KB: about 124 KB more."; }, false, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t alerts_before = alert_messages().size();
        ui().queue_save_answer(KRVString(c.path.c_str()));
        accept_next_dialog();
        {
            OrdinaryUser user(c.ordinary_user);
            std::unique_ptr<FileSizeLimit> limit;
            if (c.size_limit > 0) {
                limit = std::make_unique<FileSizeLimit>(c.size_limit);
            }
            ASSERT_TRUE(harness->choose_menu_item(c.command));
        }
        const std::vector<std::string> alerts = alert_messages();
        ASSERT_EQ(alerts.size(), alerts_before + 1);
        const std::string headline = c.command == k_save_tiff_command
                                         ? "Failed to save TIFF file "
                                         : "Failed to save tiled file ";
        EXPECT_EQ(alerts.back(), headline + c.path + "\n" + c.reason());
        // Nothing under the name, and no temporary beside it.
        EXPECT_FALSE(fs::exists(c.path));
        const fs::path beside = fs::path(c.path).parent_path();
        if (fs::exists(beside)) {
            for (const auto& e : fs::directory_iterator(beside)) {
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
                    << e.path();
            }
        }
        EXPECT_TRUE(window->inq_document_edited());
    }
}

// A full disk is told with the room the folder had and how much more the
// file needs; a compressed file, whose size is known only once written,
// needs up to its uncompressed size.
TEST(SaveFailure, AFullDiskIsToldWithTheRoomTheFileLacks) {
    SaveFailure::Facts full;
    full.folder = "/backgrounds";
    full.disk_full = true;
    full.free_bytes = 1258291;  // 1.2 MB
    full.needed = 4823450;      // 4.6 MB
    full.writer_message = "Cannot write '/backgrounds/a.tiff': No space left on device";
    struct Case {
        const char* what;
        std::function<void(SaveFailure::Facts&)> change;
        std::string reason;
    };
    const Case cases[] = {
        {"uncompressed", [](SaveFailure::Facts&) {},
         "The disk is full: the folder /backgrounds has 1.2 MB free, and the file needs about "
         "4.6 MB: about 3.4 MB more."},
        {"compressed", [](SaveFailure::Facts& f) { f.needed_at_most = true; },
         "The disk is full: the folder /backgrounds has 1.2 MB free, and the file needs up to "
         "4.6 MB: up to 3.4 MB more."},
        {"a size not known", [](SaveFailure::Facts& f) { f.needed = 0; },
         "The disk is full: the folder /backgrounds has 1.2 MB free."},
        {"a failure of another kind", [](SaveFailure::Facts& f) { f.disk_full = false; },
         "Cannot write '/backgrounds/a.tiff': No space left on device."},
        {"nothing known",
         [](SaveFailure::Facts& f) {
             f.disk_full = false;
             f.writer_message.clear();
         },
         "Either you do not have write permission,or the disk is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFailure::Facts facts = full;
        c.change(facts);
        EXPECT_EQ(SaveFailure::explain(facts).str(), c.reason);
    }
    EXPECT_EQ(SaveFailure::size_text(512), "512 bytes");
    EXPECT_EQ(SaveFailure::size_text(1536), "1.5 KB");
    EXPECT_EQ(SaveFailure::size_text(3ULL << 30), "3.0 GB");
}
