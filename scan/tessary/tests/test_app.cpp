// Tessary's application: start-up without its interface file, the questions
// of Close and Quit, a quit that ends normally, New, and the parameters each
// request to an image-creation service gets.

#include <gtest/gtest.h>

#include <QStatusBar>

#include <chrono>
#include <functional>

#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::tiled;
using Question = KRVScriptedUIServices::Question;
using Kind = KRVScriptedUIServices::Kind;

namespace {

// The same ids stand beside "New", "Close" and "Exit" in the item table of the greying test, so an
// id that changes must change in both places.
constexpr int id_new = 57600;
constexpr int id_close = 57602;
constexpr int id_exit = 40009;

// Adds one 40 x 30 grey section at 100 dpi. The tests below build on both effects: section_count()
// becomes 1 and the window counts as edited, which is what makes Close, Quit and New ask.
void edit_image(SpliceWindow_PBC* window) {
    window->inq_splice_image()->add_section(tiled(flat_pixmap(40, 30, 1, 8, 100, 128)));
}

// Checks a recorded alert with its choices in recorded order. That order is not the numbering
// queue_alert_answer() takes: answer 1 picks choices[0], such as "Close Anyway", and answer 0
// picks choices[1], "Cancel".
void expect_question(const Question& q, const char* message, const char* title, const char* first,
                     const char* second) {
    EXPECT_EQ(q.kind, Kind::alert);
    EXPECT_EQ(q.message.str(), message);
    EXPECT_EQ(q.title.str(), title);
    // Both choices are indexed next, so a shorter list has to stop here. The ASSERT returns from
    // this helper only; the calling test runs on.
    ASSERT_GE(q.choices.size(), 2u);
    EXPECT_EQ(q.choices[0].str(), first);
    EXPECT_EQ(q.choices[1].str(), second);
}

}  // namespace

TEST(TessaryStartUp, WithoutItsInterfaceFileAlertsAndExitsWithCode1) {
    tsytest::ScopedSettings settings;
    ScratchFolder common;
    // The common folder is a fresh, empty scratch folder, so start-up finds no Splice.nib there.
    // The variable has to be set before start() is called.
    ScopedEnv env("CELVAN_COMMON_DIR", common.path().c_str());
    KRVAppTestHarness harness;
    tsytest::TestTessary app;
    EXPECT_FALSE(harness.start(app));
    ASSERT_EQ(harness.ui().inq_questions().size(), 1u);
    EXPECT_EQ(harness.ui().inq_questions()[0].message.str(), "Failed to load nib file Splice.nib");
    // TestTessary records exit codes in a list, so the checks can go on after the application has
    // asked to exit.
    EXPECT_EQ(app.exit_codes, std::vector<int>{1});
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
}

using TessaryAppTest = tsytest::TessaryTest;

TEST_F(TessaryAppTest, StartsWithOneEmptySpliceWindowAndNoQuestions) {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    EXPECT_EQ(window->inq_splice_image()->section_count(), 0);
    EXPECT_FALSE(window->inq_document_edited());
    EXPECT_TRUE(ui().inq_questions().empty());
    EXPECT_TRUE(app->exit_codes.empty());
}

TEST_F(TessaryAppTest, CloseOfAnEditedImageAsksAndCancelKeepsTheWindow) {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    edit_image(window);
    ASSERT_TRUE(window->inq_document_edited());
    ui().queue_alert_answer(0);  // Cancel
    // choose_menu_item() answers true although the user cancels: it tells that the item was
    // carried out, not that the window closed.
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    expect_question(ui().inq_questions()[0], "The image window is unsaved", "Close", "Close Anyway",
                    "Cancel");
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), window);

    // Cancel left the image edited, so the second Close asks again and needs an answer of its own.
    ui().queue_alert_answer(1);  // Close Anyway
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);

    // With no window, Close and Quit ask nothing.
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    // The list of questions grows over the whole test: the two are those of the two Close commands
    // above, and the later Close and Exit added none.
    EXPECT_EQ(ui().inq_questions().size(), 2u);
    EXPECT_EQ(app->exit_codes, std::vector<int>{0});
}

TEST_F(TessaryAppTest, WithoutAWindowItsItemsAreGreyedAndTheStatusLineSaysWhy) {
    struct Item {
        const char* text;
        int id;
        bool needs_window;
    };
    // The items marked true are those expected to go grey once the splice window is closed; the
    // others must stay enabled throughout.
    const Item items[] = {
        {"New", 57600, false},
        {"Add Image", 40002, true},
        {"Add Image with Pegbar", 40003, true},
        {"Close", 57602, true},
        {"Save Tiled", 40039, true},
        {"Save Ttif(tiled)", 40040, true},
        {"Save Tiff", 40007, true},
        {"Scan Image", 40004, true},
        {"Scan Overlay", 40005, true},
        {"Make Overlay", 40006, true},
        {"Exit", 40009, false},
        {"Controls", 40023, true},
        {"Overlay Controls", 40029, true},
        {"Colors", 1, false},
        {"Preferences", 40022, true},
        {"Introduction", 40042, false},
        {"Terms", 40045, false},
    };
    // Reads the status line anew at each call, so one lambda serves before and after every
    // command.
    auto status = [this] {
        return app->inq_main_frame()->statusBar()->currentMessage().toStdString();
    };
    // The enabled states are brought up to date in an idle pass, so one has to run before each
    // round of checks on them.
    harness->run_idle_pass();
    for (const Item& item : items) {
        EXPECT_TRUE(app->inq_menu_item_enabled(item.id)) << item.text;
    }

    // The image is still empty and unedited, so Close needs no queued answer.
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    ASSERT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
    EXPECT_EQ(status(), TessaryApp_PBC::k_no_window_message);
    // A command that arrives before the menus are brought up to date says
    // so too, instead of doing nothing.
    app->inq_main_frame()->statusBar()->clearMessage();
    // The status line was cleared just before, so the message checked next can only come from this
    // command. No idle pass has run since Close, so the item has not been greyed yet.
    ASSERT_TRUE(harness->choose_menu_item(40007));  // Save Tiff..
    EXPECT_EQ(status(), TessaryApp_PBC::k_no_window_message);

    harness->run_idle_pass();
    for (const Item& item : items) {
        // Compares both ways: an item that needs a window must be grey, and one that does not,
        // such as "Exit", must not be greyed along with the rest.
        EXPECT_EQ(app->inq_menu_item_enabled(item.id), !item.needs_window) << item.text;
    }
    // Ctrl+O asks for no file; the status line still says why.
    EXPECT_TRUE(harness->press_key("Ctrl+O"));
    EXPECT_TRUE(ui().inq_questions().empty());
    EXPECT_EQ(status(), TessaryApp_PBC::k_no_window_message);

    // New opens a window: everything is back, and the message goes.
    EXPECT_TRUE(harness->press_key("Ctrl+N"));
    ASSERT_NE(TessaryApp_PBC::inq_splice_window(), nullptr);
    EXPECT_EQ(status(), "");
    harness->run_idle_pass();
    for (const Item& item : items) {
        EXPECT_TRUE(app->inq_menu_item_enabled(item.id)) << item.text;
    }
}

TEST_F(TessaryAppTest, QuitOfAnEditedImageAsksAndCancelGoesOn) {
    edit_image(TessaryApp_PBC::inq_splice_window());
    ui().queue_alert_answer(0);  // Cancel
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    expect_question(ui().inq_questions()[0], "The image window is unsaved", "Quit", "Quit Anyway",
                    "Cancel");
    // A cancelled Quit must not record an exit code, not even 0.
    EXPECT_TRUE(app->exit_codes.empty());
    EXPECT_NE(TessaryApp_PBC::inq_splice_window(), nullptr);
}

TEST_F(TessaryAppTest, QuestionsThatWouldThrowAwayAnUnsavedImageDefaultToCancel) {
    // Nothing is scripted: each question gets what Enter would choose.
    struct Case {
        // The title the question must carry; it also names the case in failure messages.
        const char* title;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"Quit", [this] { harness->choose_menu_item(id_exit); }},
        {"Close", [this] { harness->choose_menu_item(id_close); }},
        {"Close Window", [] { TessaryApp_PBC::inq_splice_window()->close_requested(); }},
        {"Alert", [this] { harness->choose_menu_item(id_new); }},  // New: "Discard" or not
    };
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    edit_image(window);
    // The cases share one window and one edited image. Each must leave both untouched, or the next
    // would have nothing to ask about; the checks at the end of the loop hold that.
    for (const Case& c : cases) {
        // Questions pile up from case to case, so each case is measured against the count before
        // it: exactly one more, neither none nor two.
        const std::size_t before = ui().inq_questions().size();
        c.ask();
        ASSERT_EQ(ui().inq_questions().size(), before + 1) << c.title;
        const Question& q = ui().inq_questions().back();
        EXPECT_EQ(q.title.str(), c.title);
        // False because no answer was queued; the question was settled by its default.
        EXPECT_FALSE(q.answered);
        ASSERT_EQ(q.choices.size(), 3u);
        EXPECT_EQ(q.choices[1].str(), "Cancel") << c.title;
        // 0 is the answer for Cancel, the same number the other tests queue for it, though Cancel
        // stands at index 1 in choices.
        EXPECT_EQ(q.default_answer, 0) << c.title;
        // The work is still there.
        EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), window) << c.title;
        EXPECT_EQ(window->inq_splice_image()->section_count(), 1) << c.title;
        EXPECT_TRUE(window->inq_document_edited()) << c.title;
        EXPECT_TRUE(app->exit_codes.empty()) << c.title;
    }
}

TEST_F(TessaryAppTest, QuitEndsNormallyAtOnceWithNothingOnStandardError) {
    edit_image(TessaryApp_PBC::inq_splice_window());
    ui().queue_alert_answer(1);  // Quit Anyway
    testing::internal::CaptureStderr();
    // The steady clock does not jump when the system time is set, so the measured time is that of
    // the quit alone.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Fetching the text also ends the capture, so failures reported by the checks below reach the
    // real standard error again.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app->exit_codes, std::vector<int>{0});
    EXPECT_EQ(errors, "");
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
}

TEST_F(TessaryAppTest, QuitOfAnUneditedImageAsksNothing) {
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    EXPECT_TRUE(ui().inq_questions().empty());
    EXPECT_EQ(app->exit_codes, std::vector<int>{0});
}

TEST_F(TessaryAppTest, NewReusesTheWindowWithAnEmptyImageAfterAsking) {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    edit_image(window);
    ui().queue_alert_answer(0);  // Cancel
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    // After Cancel the one section from edit_image() is still there.
    EXPECT_EQ(window->inq_splice_image()->section_count(), 1);
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(ui().inq_questions()[0].message.str(),
              "You can only have one splice window at a time. Do you want to discard what you "
              "have done in the current window?");

    ui().queue_alert_answer(1);  // Discard
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    // The same pointer as before: Discard empties the existing window instead of replacing it.
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), window);
    EXPECT_EQ(window->inq_splice_image()->section_count(), 0);
    EXPECT_FALSE(window->inq_document_edited());

    // Without a window, New makes one.
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    // Discard left the image unedited, so this Close went through without a question and without a
    // queued answer.
    ASSERT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    EXPECT_NE(TessaryApp_PBC::inq_splice_window(), nullptr);
}

TEST_F(TessaryAppTest, EachRequestSetsItsOwnImageTypeAndTheImageResolution) {
    // Whichever service is made first, each request gets its own image
    // type: colour for scanning, the file's own kind for files.
    ImageCreationService* files = app->inq_file_open_service();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(app->inq_image_creation_params()->inq_image_type(),
              ImageCreationParams::k_image_type_any);
    // With no section in the splice image there is no resolution to pass on, and the parameters
    // hold 0.
    EXPECT_EQ(app->inq_image_creation_params()->inq_dpi(), 0);
    ImageCreationService* scanner = app->inq_scan_service();
    ASSERT_NE(scanner, nullptr);
    EXPECT_NE(scanner, files);
    EXPECT_EQ(app->inq_image_creation_params()->inq_image_type(),
              ImageCreationParams::k_image_type_colour);
    // The file service exists already and the same object comes back, yet the call must set the
    // type again: the scan request before it left colour in the parameters both requests share.
    EXPECT_EQ(app->inq_file_open_service(), files);
    EXPECT_EQ(app->inq_image_creation_params()->inq_image_type(),
              ImageCreationParams::k_image_type_any);

    // The splice image's resolution, rounded halves away from zero.
    TessaryApp_PBC::inq_splice_window()->inq_splice_image()->add_section(
        tiled(flat_pixmap(10, 10, 1, 8, 150.5, 0)));
    app->inq_scan_service();
    // 150.5 becomes 151. Rounding halves to the even number would give 150, so this value tells
    // the two rules apart.
    EXPECT_EQ(app->inq_image_creation_params()->inq_dpi(), 151);

    ui().queue_alert_answer(1);  // Close Anyway
    ASSERT_TRUE(harness->choose_menu_item(id_close));
    // Without a splice window neither request gets a service, so callers have to expect null.
    EXPECT_EQ(app->inq_scan_service(), nullptr);
    EXPECT_EQ(app->inq_file_open_service(), nullptr);
}

TEST_F(TessaryAppTest, ClosingTheFrameAsksThenTheApplicationForgetsTheWindow) {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    edit_image(window);
    ui().queue_alert_answer(0);  // Cancel
    // This path asks in its own words: "Image window is unsaved" under "Close Window", where the
    // Close item says "The image window is unsaved" under "Close".
    window->close_requested();
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    expect_question(ui().inq_questions()[0], "Image window is unsaved", "Close Window",
                    "Close Anyway", "Cancel");
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), window);

    ui().queue_alert_answer(1);  // Close Anyway
    window->close_requested();
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window(), nullptr);
    // Tags that need a window now do nothing; New makes a fresh one.
    app->menu_command(TessaryApp_PBC::tag_controls);
    app->move_selected(21, 1);
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    ASSERT_NE(TessaryApp_PBC::inq_splice_window(), nullptr);
    EXPECT_NE(TessaryApp_PBC::inq_splice_window(), window);
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window()->inq_splice_image()->section_count(), 0);
}
