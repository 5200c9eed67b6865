// Pigmora's application: start-up order, the colour-stylist decision,
// saving on a change of the current drawing, the service's wiring and
// quitting.

#include <gtest/gtest.h>

#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraService.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/BrowserJogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

// Records the start-up steps and counts saves; a browser that may refuse to
// close stands in for the open documents.
class PigmoraAppRecordingApp : public PigmoraApp_PBC {
  public:
    // With no command line there are no "-level" arguments to act on, so these tests start without
    // a level.
    PigmoraAppRecordingApp() : PigmoraApp_PBC(0, nullptr) {}
    PigmoraAppRecordingApp(int argc, char** argv) : PigmoraApp_PBC(argc, argv) {}
    std::vector<std::string> steps;
    // Read inside initialize, so a test has to set it before the harness starts the application.
    bool fail_initialize = false;
    int saves = 0;
    // Stands for the number of open documents. file_exists answers true while it is above zero and
    // close takes one off, so the two together drive the quit sequence without real browser
    // windows.
    int open_browsers = 0;
    bool refuse_close = false;
    // Holds the paths as open_level receives them, after the path rules have been applied: "a.lvl"
    // on the command line is recorded as "./a.lvl".
    std::vector<std::string> opened;

    // Like the other recorded steps, this one is noted before the base class runs, so steps made
    // from within the base call come after it in the list.
    void set_names(const char* name) override {
        steps.push_back(std::string("set_names ") + name);
        PigmoraApp_PBC::set_names(name);
    }
    // The step is recorded even when the failure is forced. The short circuit then skips the base
    // class altogether, so none of its own initialisation takes place.
    bool initialize(const char* menu) override {
        steps.push_back(std::string("initialize ") + menu);
        return !fail_initialize && PigmoraApp_PBC::initialize(menu);
    }
    void install_command_table() override {
        steps.push_back("command table");
        PigmoraApp_PBC::install_command_table();
    }
    // The resource name goes into the step, so the start-up test checks which accelerator table is
    // chosen as well as when it is installed.
    void install_accelerators() override {
        std::string step = "accelerators ";
        step.append(accel_resource);
        steps.push_back(step);
        PigmoraApp_PBC::install_accelerators();
    }
    void finish_construction() override {
        steps.push_back("finish_construction");
        PigmoraApp_PBC::finish_construction();
    }
    void app_did_init() override {
        steps.push_back("app_did_init");
        PigmoraApp_PBC::app_did_init();
    }
    void set_auto_update(bool on) override {
        steps.push_back(on ? "auto_update on" : "auto_update off");
        PigmoraApp_PBC::set_auto_update(on);
    }
    // Counts and reports success without calling the base class, so nothing is written and a test
    // can read the number of save decisions directly.
    bool save() override {
        ++saves;
        return true;
    }
    // Only notes the path and claims success; the named level need not exist and no browser window
    // is made.
    bool open_level(const KRVString& path) override {
        opened.push_back(path.c_str());
        return true;
    }
    bool file_exists() const override { return open_browsers > 0; }
    void set_toggle_lock_bak_title(bool) override {}
    // A refusal leaves the count unchanged, so file_exists stays true. The caller has to stop on
    // the false result rather than wait for the count to reach zero.
    bool close(const KRVString&) override {
        if (refuse_close) {
            return false;
        }
        --open_browsers;
        return true;
    }
};

// The program with its command line, its window titles left alone.
class PlainArgsApp : public PigmoraApp_PBC {
  public:
    // Leaves open_level, save and close to the base class, so levels given to this application
    // really open browser windows.
    PlainArgsApp(int argc, char** argv) : PigmoraApp_PBC(argc, argv) {}
    void set_toggle_lock_bak_title(bool) override {}
};

// A common folder of the test's own, set for the application's lifetime.
class CommonDir {
  public:
    // The process id keeps test processes that run side by side out of each other's folder, and
    // clearing it first removes what an earlier process with the same id may have left behind.
    CommonDir() {
        m_dir = fs::temp_directory_path() / ("pigmora_common_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ::setenv("CELVAN_COMMON_DIR", m_dir.c_str(), 1);
    }
    ~CommonDir() {
        ::unsetenv("CELVAN_COMMON_DIR");
        // The error_code overloads keep the destructor from throwing, for instance when the list
        // was never created. The owner's rights are given back first because one case sets the
        // list to mode 000.
        std::error_code ec;
        fs::permissions(m_dir / "color_stylists", fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    // Only names the path. Whether there is a file, a folder or nothing at that place is up to the
    // test.
    fs::path list() const { return m_dir / "color_stylists"; }

  private:
    fs::path m_dir;
};

}  // namespace

TEST(PigmoraApp, StartsInOrderAndWiresTheDrawingStore) {
    // Declared before the harness and the application, so it is destroyed after them and the
    // environment variable stays set for as long as they live.
    CommonDir common;
    KRVAppTestHarness harness;
    PigmoraAppRecordingApp app;
    ASSERT_TRUE(harness.start(app));
    const std::vector<std::string> want = {"set_names Pigmora",   "initialize IDR_PIGMORA_MENU",
                                           "command table",       "accelerators IDR_PIGMORA_ACCEL",
                                           "finish_construction", "app_did_init",
                                           "auto_update on"};
    // Works on a copy cut to at most seven entries. The minimum only lets it shrink, so a start
    // that records fewer steps stays short and fails the comparison.
    std::vector<std::string> got(app.steps.begin(), app.steps.end());
    // Later idle passes may switch updates again; the start is what counts.
    got.resize(std::min(got.size(), want.size()));
    EXPECT_EQ(got, want);
    EXPECT_NE(app.inq_service(), nullptr);
    // The provider, the updater and, further down, the painting window must all share the
    // application's one change manager.
    EXPECT_EQ(DrawingProvider::inq_change_mngr(), app.inq_change_mngr());
    EXPECT_EQ(PGUpdater::inq_change_mngr(), app.inq_change_mngr());
    EXPECT_EQ(DrawingProvider::inq_drawing_funcs(), RefDrawing::create_functions());
    EXPECT_NE(app.inq_pigmora_prefs(), nullptr);
    // The value 1 is the default display option: palette names shown, shortcuts not. Turning
    // shortcuts on makes it 3.
    EXPECT_EQ(PalWin::inq_window()->inq_va_display_options(), 1);
    // The painting window borrows the service's callbacks.
    ASSERT_NE(ZtDrawWindow::inq_curr_window(), nullptr);
    EXPECT_EQ(ZtDrawWindow::inq_curr_window()->inq_jog_callback(),
              static_cast<JogCallback*>(app.inq_service()->inq_jog_callback()));
    EXPECT_EQ(ZtDrawWindow::inq_changemngr(), app.inq_change_mngr());
    // The current and default colours are system colour 1.
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    EXPECT_EQ(colours->inq_currlcol().inq_index(), 1);
    EXPECT_EQ(colours->inq_default_tcol().inq_index(), 1);
    EXPECT_NE(app.inq_event_sink(), nullptr);
    // Asked before terminated, and asserted, so the tear-down is not run after a refused quit.
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
    // The application object itself is still alive here, so it can be asked whether terminated let
    // go of what it held.
    EXPECT_EQ(app.inq_service(), nullptr);
    EXPECT_EQ(app.inq_event_sink(), nullptr);
    // The provider is reached through static functions and outlasts this application. A pointer
    // left in it would be seen by the next test in the same process.
    EXPECT_EQ(DrawingProvider::inq_change_mngr(), nullptr);
    // The windows go with the program, after the service took its
    // callbacks back.
    EXPECT_EQ(ZtDrawWindow::inq_curr_window(), nullptr);
    EXPECT_EQ(PalWin::inq_curr_window(), nullptr);
    EXPECT_EQ(ZtColModRefWindow::inq_curr_window(), nullptr);
}

TEST(PigmoraApp, FailedInitializeStopsStartUp) {
    CommonDir common;
    KRVAppTestHarness harness;
    PigmoraAppRecordingApp app;
    app.fail_initialize = true;
    EXPECT_FALSE(harness.start(app));
    // Being the last step recorded, it shows that the command table, the accelerators and the
    // later steps were not reached.
    EXPECT_EQ(app.steps.back(), "initialize IDR_PIGMORA_MENU");
    // With no service made, the test ends without the usual about_to_terminate and terminated
    // pair.
    EXPECT_EQ(app.inq_service(), nullptr);
}

TEST(PigmoraApp, ColourStylistList) {
    const std::string me = get_user_login_name().c_str();
    struct Case {
        const char* name;
        int kind;  // 0 no file, 1 lists me, 2 lists others, 3 a folder, 4 mode 000
        bool stylist;
        bool error;
    };
    const std::vector<Case> cases = {{"no file", 0, true, false},
                                     {"lists the user", 1, true, false},
                                     {"without the user", 2, false, false},
                                     {"a folder", 3, false, true},
                                     {"unreadable", 4, false, true}};
    // Each case gets its own folder, harness and application, because the role is settled during
    // start-up.
    for (const Case& c : cases) {
        if (c.kind == 4 && ::geteuid() == 0) {
            continue;  // root reads anything
        }
        CommonDir common;
        if (c.kind == 1 || c.kind == 2 || c.kind == 4) {
            // Names are parted by spaces, tabs and line ends. For a user "ann", kind 2 writes
            // "xann", which a plain substring search would take for a match. Kind 4 does list the
            // user, so its refusal comes from the unreadable file. The temporary stream closes at
            // the end of the statement, before the permissions are changed.
            std::ofstream(common.list())
                << "alice\n  bob\t" << (c.kind == 2 ? "x" + me : me) << " carol\n";
        }
        if (c.kind == 3) {
            fs::create_directory(common.list());
        }
        if (c.kind == 4) {
            fs::permissions(common.list(), fs::perms::none);
        }
        KRVString error;
        // Asks the rule directly first, then below through a started application that finds the
        // list by the environment variable. A missing list makes everyone a stylist without an
        // error; one that exists but cannot be read denies the role and sets the error.
        EXPECT_EQ(PigmoraApp_PBC::is_stylist_at(common.list().c_str(), me.c_str(), &error),
                  c.stylist)
            << c.name;
        EXPECT_EQ(!error.is_null(), c.error) << c.name;

        KRVAppTestHarness harness;
        PigmoraAppRecordingApp app;
        ASSERT_TRUE(harness.start(app));
        EXPECT_EQ(app.is_stylist(), c.stylist) << c.name;
        // Everyone may open "lvl"; "crm" is added for stylists, and the order of the two is
        // checked as well.
        const std::vector<std::string> types =
            c.stylist ? std::vector<std::string>{"lvl", "crm"} : std::vector<std::string>{"lvl"};
        EXPECT_EQ(app.inq_open_types(), types) << c.name;
        EXPECT_EQ(app.inq_new_model_enabled(), c.stylist) << c.name;
        EXPECT_EQ(app.inq_select_all_enabled(), c.stylist) << c.name;
        // The palette window's rights follow the role.
        PalWin* palettes = PalWin::inq_window();
        EXPECT_EQ(palettes->inq_multiple_selection_allowed(), c.stylist) << c.name;
        EXPECT_EQ(palettes->inq_palette_editable(), c.stylist) << c.name;
        EXPECT_EQ(palettes->inq_template_editable(), c.stylist) << c.name;
        EXPECT_EQ(palettes->inq_arrangement_editable(), c.stylist) << c.name;
        EXPECT_EQ(palettes->inq_source_drags(), c.stylist) << c.name;
        // Shuts down within the loop, so the process-wide windows and managers are released before
        // the next case starts a new application.
        ASSERT_TRUE(app.about_to_terminate());
        app.terminated();
    }
}

TEST(PigmoraApp, CurrentDrawingChangeSavesByTheDrawingLeft) {
    CommonDir common;
    KRVAppTestHarness harness;
    PigmoraAppRecordingApp app;
    ASSERT_TRUE(harness.start(app));
    // release gives up the test's ownership and adopt answers with an index, negative if it
    // failed. The drawings are placeholders without a file, since only their dirty flag matters
    // here.
    const int dirty = DrawingProvider::adopt(Drawing::make_missing(nullptr, nullptr).release());
    const int clean = DrawingProvider::adopt(Drawing::make_missing(nullptr, nullptr).release());
    ASSERT_GE(dirty, 0);
    ASSERT_GE(clean, 0);
    // Each lock is matched by an unlock at once, so neither drawing is still held when the current
    // drawing changes.
    DrawingProvider::lock(dirty)->set_dirty(true);
    DrawingProvider::unlock(dirty);
    DrawingProvider::lock(clean)->set_dirty(false);
    DrawingProvider::unlock(clean);
    struct Case {
        const char* name;
        bool auto_save;
        // Indices from the provider; -1 stands for no drawing.
        int left, entered;
        int saves;
    };
    // Only the drawing being left decides. The third case would count one save if the dirty
    // drawing being entered were looked at, and the last checks that index -1 is accepted on the
    // left side.
    const std::vector<Case> cases = {{"auto-save off", false, dirty, clean, 0},
                                     {"left dirty", true, dirty, clean, 1},
                                     {"left clean, entered dirty", true, clean, dirty, 0},
                                     {"nothing left", true, -1, dirty, 0}};
    for (const Case& c : cases) {
        app.inq_pigmora_prefs()->file_auto_save_changed(c.auto_save);
        app.saves = 0;
        app.curr_changed(c.left, c.entered);
        EXPECT_EQ(app.saves, c.saves) << c.name;
    }
    // The process's current-drawing manager reaches the application.
    app.saves = 0;
    // Auto-save is still on from the last case. Entering the dirty drawing saves nothing and
    // leaving it for the clean one saves once, so the two calls together give exactly 1.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(dirty, -1, -1);
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(clean, -1, -1);
    EXPECT_EQ(app.saves, 1);
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
    // The manager belongs to the process, so the application must have taken its watcher out;
    // otherwise the next change would be reported to a destroyed object.
    EXPECT_EQ(CurrDrawMngr::inq_sysmngr()->inq_num_watchers(), 0);
}

TEST(PigmoraApp, LevelArgumentsFollowThePathRules) {
    struct Case {
        const char* argument;
        const char* path;
    };
    // A bare name gets "./" in front, and a trailing slash is dropped. The test for a bare name
    // sees the argument before that: "c/" contains a slash and becomes "c", not "./c". An empty
    // argument stays empty.
    for (const Case& c : std::vector<Case>{{"a.lvl", "./a.lvl"},
                                           {"dir/a.lvl/", "dir/a.lvl"},
                                           {"/abs/b.lvl", "/abs/b.lvl"},
                                           {"c/", "c"},
                                           {"", ""}}) {
        EXPECT_STREQ(PigmoraApp_PBC::level_path_for(c.argument).c_str(), c.path) << c.argument;
    }
}

TEST(PigmoraApp, LevelArgumentsOpenAtStartUp) {
    CommonDir common;
    KRVAppTestHarness harness;
    // Four "-level" flags yield two levels: "a.lvl" and "dir/b/" open, the empty name is passed
    // over, and the last flag has no value after it. The unknown "-x" does not disturb the scan.
    std::vector<std::string> args = {"pigmora", "-level", "a.lvl",  "-x",    "-level",
                                     "",        "-level", "dir/b/", "-level"};
    // The pointers lead into the strings of args, so that vector must stay unchanged and outlive
    // the application.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    PigmoraAppRecordingApp app(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(harness.start(app));
    EXPECT_EQ(app.opened, (std::vector<std::string>{"./a.lvl", "dir/b"}));
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}

TEST(PigmoraApp, FilesNamedOnTheCommandLineOpenAsOpenOpensThem) {
    CommonDir common;
    KRVAppTestHarness harness;
    ScratchFolder scratch;
    const fs::path root(scratch.path());
    fs::create_directories(root / "x");
    fs::create_directories(root / "y");
    std::string x = write_demo_level(root / "x");
    std::string y = write_demo_level(root / "y");
    ASSERT_FALSE(x.empty());
    ASSERT_FALSE(y.empty());
    // "pigmora -level y x": y opens at start-up, then the framework hands
    // every argument on; "-level" and y are not opened a second time.
    std::vector<std::string> args = {"pigmora", "-level", y, x};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    // The real open_level is needed here, because the test counts browser windows.
    PlainArgsApp app(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(harness.start(app));
    // Only y follows "-level", so x must not be open yet.
    ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
    // The result counts arguments dealt with, not windows opened: the flag and the already open y
    // are included in the 3, while only x adds a window.
    EXPECT_EQ(app.open_command_line_files(
                  {KRVString("-level"), KRVString(y.c_str()), KRVString(x.c_str())}),
              3);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    EXPECT_NE(PGBrowserWindow_PBC::inq_window(KRVFile(KRVString(x.c_str()))), nullptr);
    EXPECT_NE(PGBrowserWindow_PBC::inq_window(KRVFile(KRVString(y.c_str()))), nullptr);
    EXPECT_TRUE(harness.ui().inq_questions().empty()) << "no alert";
    // Named again, an open level comes forward and nothing more opens.
    app.open_command_line_files({KRVString(y.c_str())});
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}

TEST(PigmoraApp, QuitStopsWhileABrowserRefusesToClose) {
    CommonDir common;
    KRVAppTestHarness harness;
    PigmoraAppRecordingApp app;
    ASSERT_TRUE(harness.start(app));
    app.open_browsers = 2;
    app.refuse_close = true;
    // The first refusal ends the attempt, so both browsers are still counted as open.
    EXPECT_FALSE(app.about_to_terminate());
    EXPECT_EQ(app.open_browsers, 2);
    app.refuse_close = false;
    // A refused quit can be tried again. Now each close takes one off, 2 to 1 to 0, until
    // file_exists turns false.
    EXPECT_TRUE(app.about_to_terminate());
    EXPECT_EQ(app.open_browsers, 0);
    app.terminated();
}

TEST(PigmoraApp, ServiceFollowsTheFirstAndLastBrowser) {
    CommonDir common;
    KRVAppTestHarness harness;
    PigmoraAppRecordingApp app;
    ASSERT_TRUE(harness.start(app));
    EXPECT_FALSE(app.inq_service_active());
    app.activate_service_if_inactive();
    // Activating twice must not nest: the single deactivation below is enough to switch the
    // service off.
    app.activate_service_if_inactive();
    EXPECT_TRUE(app.inq_service_active());
    EXPECT_TRUE(ZtDrawWindow::inq_curr_window()->inq_is_visible());
    EXPECT_TRUE(PalWin::inq_window()->inq_is_visible());
    EXPECT_TRUE(ZtColModRefWindow::inq_window()->inq_is_visible());
    // Made before the main frame was on screen, they still open inside its
    // window area.
    for (KRVWindow* window :
         std::vector<KRVWindow*>{ZtDrawWindow::inq_curr_window(), PalWin::inq_window(),
                                 ZtColModRefWindow::inq_window()}) {
        QWidget* frame = window->inq_frame_widget();
        ASSERT_NE(frame, nullptr);
        // Negative coordinates would put part of the frame outside the area it is laid out in, and
        // the height check catches a window that opened collapsed.
        EXPECT_GE(frame->geometry().top(), 0) << window->inq_title().c_str();
        EXPECT_GE(frame->geometry().left(), 0) << window->inq_title().c_str();
        EXPECT_GT(frame->geometry().height(), 100) << window->inq_title().c_str();
    }
    app.deactivate_service_if_active();
    EXPECT_FALSE(app.inq_service_active());
    EXPECT_FALSE(PalWin::inq_window()->inq_is_visible());
    EXPECT_FALSE(ZtColModRefWindow::inq_window()->inq_is_visible());
    // Preference changes reach the service.
    app.inq_pigmora_prefs()->default_rows_text_changed(3);
    app.inq_pigmora_prefs()->palette_shortcuts_option_changed(true);
    app.inq_pigmora_prefs()->drawing_window_background_changed(KRVColour(0.5));
    app.inq_pigmora_prefs()->fix_toolkit_toggled(true);
    EXPECT_EQ(PalWin::inq_window()->inq_rows_text(), 3);
    // Names are on by default and count 1, shortcuts add 2, which gives 3.
    EXPECT_EQ(PalWin::inq_window()->inq_va_display_options(), 3);
    EXPECT_EQ(ZtDrawCanvas::inq_background_colour(), KRVColour(0.5));
    EXPECT_TRUE(ZtDrawWindow::our_toolkit_is_fixed());
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}
