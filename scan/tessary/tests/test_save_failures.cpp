// Save Tiff.. and Save Ttif(tiled) that cannot write their file say why on
// the alert's second line: where the user may not write in the folder or
// the disk is full, "Either you do not have write permission,or the disk is
// full."; where those words would be false, what is true (the folder typed
// does not exist or is a file, its disk is read-only, the file is past the
// program's file-size limit, with how much more room it needs). Nothing is
// left at the path, and the image stays unsaved.

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

const std::string k_either = "Either you do not have write permission,or the disk is full.";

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

// While it lives, a disk of its own of `bytes` (read-only when asked) is
// mounted at folder, seen by the calling thread alone (a mount namespace of
// its own, private, so nothing reaches the rest of the machine). Needs the
// right to mount; ok() says whether it was made.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, std::size_t bytes, bool read_only) : m_folder(folder) {
        static const bool own_namespace = ::unshare(CLONE_NEWNS) == 0 &&
                                          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE,
                                                  nullptr) == 0;
        fs::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        m_mounted = own_namespace && ::mount("celvan-test", folder.c_str(), "tmpfs",
                                             read_only ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) {
            EXPECT_EQ(::umount(m_folder.c_str()), 0);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool ok() const { return m_mounted; }

  private:
    std::string m_folder;
    bool m_mounted = false;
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

    // Chooses the save command, the path typed in its panel; as an
    // ordinary user when asked, and under the file-size limit when one is
    // given (0: none). The alert says headline, path and reason; nothing
    // is left at the path or beside it, and the image stays unsaved.
    void expect_refused(int command, const std::string& path, const std::string& reason,
                        bool ordinary_user = false, rlim_t size_limit = 0) {
        const std::size_t alerts_before = alert_messages().size();
        ui().queue_save_answer(KRVString(path.c_str()));
        accept_next_dialog();
        {
            OrdinaryUser user(ordinary_user);
            std::unique_ptr<FileSizeLimit> limit;
            if (size_limit > 0) {
                limit = std::make_unique<FileSizeLimit>(size_limit);
            }
            ASSERT_TRUE(harness->choose_menu_item(command));
        }
        const std::vector<std::string> alerts = alert_messages();
        ASSERT_EQ(alerts.size(), alerts_before + 1);
        const std::string headline = command == k_save_tiff_command
                                         ? "Failed to save TIFF file "
                                         : "Failed to save tiled file ";
        EXPECT_EQ(alerts.back(), headline + path + "\n" + reason);
        EXPECT_FALSE(fs::exists(path));
        const fs::path beside = fs::path(path).parent_path();
        if (fs::is_directory(beside)) {
            for (const auto& e : fs::directory_iterator(beside)) {
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
                    << e.path();
            }
        }
        EXPECT_TRUE(window->inq_document_edited());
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
    { std::ofstream(folder / "plain.txt") << "not a folder"; }
    const std::string limited =
        "The file is larger than this program may write: its files are limited to 32.0 KB, and "
        "the file needs about ";
    struct Case {
        const char* what;
        int command;
        std::string path;
        std::string reason;
        bool ordinary_user;  // the save runs as a user who may not write everywhere
        rlim_t size_limit;   // 0: none
    };
    const Case cases[] = {
        {"no such folder", k_save_tiff_command, folder / "missing/bg.tiff",
         "The folder " + (folder / "missing") + " does not exist.", false, 0},
        {"no such folder, tiled", k_save_tiled_tiff_command, folder / "missing/bg.ttif",
         "The folder " + (folder / "missing") + " does not exist.", false, 0},
        {"a file where the folder should be", k_save_tiff_command, folder / "plain.txt/bg.tiff",
         (folder / "plain.txt") + " is not a folder.", false, 0},
        {"no write permission", k_save_tiff_command, folder / "locked/bg.tiff", k_either, true,
         0},
        {"no write permission, tiled", k_save_tiled_tiff_command, folder / "locked/bg.ttif",
         k_either, true, 0},
        // 120,000 bytes of pixels; tiled, 160,057 with the smaller levels.
        {"past the file-size limit", k_save_tiff_command, folder / "big.tiff",
         limited + "117 KB: about 85.2 KB more.", false, 32768},
        {"past the file-size limit, tiled", k_save_tiled_tiff_command, folder / "big.ttif",
         limited + "156 KB: about 124 KB more.", false, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.command, c.path, c.reason, c.ordinary_user, c.size_limit);
    }
}

// A disk with no room for the file, and one mounted read-only: the first
// is told in the alert's own words, the second as it is (the user may well
// have write permission there).
TEST_F(SaveFailuresTest, AFullDiskIsToldInTheAlertsWordsAndAReadOnlyDiskAsItIs) {
    {
        // 120,000 bytes of pixels do not fit in 64 KB.
        SmallDisk full(folder / "full", 64 * 1024, false);
        if (!full.ok()) {
            GTEST_SKIP() << "needs the right to mount a disk of its own";
        }
        expect_refused(k_save_tiff_command, folder / "full/bg.tiff", k_either);
        expect_refused(k_save_tiled_tiff_command, folder / "full/bg.ttif", k_either);
    }
    SmallDisk read_only(folder / "read-only", 1024 * 1024, true);
    ASSERT_TRUE(read_only.ok());
    const std::string reason =
        "The folder " + (folder / "read-only") + " is on a disk that is read-only.";
    expect_refused(k_save_tiff_command, folder / "read-only/bg.tiff", reason);
    expect_refused(k_save_tiled_tiff_command, folder / "read-only/bg.ttif", reason);
}

// The reason from what a failed write found: the alert's own words for no
// write permission, a full disk and a failure nothing explains; what is
// true wherever those words would be false.
TEST(SaveFailure, TheAlertsWordsStandWhereTheyAreTrue) {
    SaveFailure::Facts base;
    base.folder = "/backgrounds";
    base.needed = 4823450;  // 4.6 MB
    struct Case {
        const char* what;
        std::function<void(SaveFailure::Facts&)> change;
        std::string reason;
    };
    const Case cases[] = {
        {"a full disk",
         [](SaveFailure::Facts& f) {
             f.disk_full = true;
             f.writer_message = "Cannot write '/backgrounds/a.tiff': No space left on device";
         },
         k_either},
        {"no write permission", [](SaveFailure::Facts& f) { f.may_write = false; }, k_either},
        {"nothing known", [](SaveFailure::Facts&) {}, k_either},
        {"no such folder", [](SaveFailure::Facts& f) { f.folder_exists = false; },
         "The folder /backgrounds does not exist."},
        {"a file where the folder should be",
         [](SaveFailure::Facts& f) { f.folder_is_folder = false; },
         "/backgrounds is not a folder."},
        {"a read-only disk", [](SaveFailure::Facts& f) { f.read_only_disk = true; },
         "The folder /backgrounds is on a disk that is read-only."},
        {"past the file-size limit, compressed",
         [](SaveFailure::Facts& f) {
             f.over_size_limit = true;
             f.size_limit = 1258291;  // 1.2 MB
             f.needed_at_most = true;
         },
         "The file is larger than this program may write: its files are limited to 1.2 MB, and "
         "the file needs up to 4.6 MB: up to 3.4 MB more."},
        {"a failure of another kind",
         [](SaveFailure::Facts& f) {
             f.writer_message = "Cannot write '/backgrounds/a.tiff': Input/output error";
         },
         "Cannot write '/backgrounds/a.tiff': Input/output error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFailure::Facts facts = base;
        c.change(facts);
        EXPECT_EQ(SaveFailure::explain(facts).str(), c.reason);
    }
    EXPECT_EQ(SaveFailure::size_text(512), "512 bytes");
    EXPECT_EQ(SaveFailure::size_text(1536), "1.5 KB");
    EXPECT_EQ(SaveFailure::size_text(3ULL << 30), "3.0 GB");
}
