// The user-interface services: the headless default, the scripted services
// for tests, the alert defaults, and a failed stream's alert going through
// them.

#include <gtest/gtest.h>

#include <string>

#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVHeadlessUIServices.h"
#include "platform/krvlib/KRVModalDialog.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVUIServices.h"

using Kind = KRVScriptedUIServices::Kind;

namespace {

// Builds the request for a panel with a single allowed extension. The several flag keeps its
// default; a test that needs it fills in the panel itself.
KRVUIServices::FilePanel file_panel(const char* title, const char* extension) {
    KRVUIServices::FilePanel panel;
    panel.title = KRVString(title);
    panel.extensions = {KRVString(extension)};
    return panel;
}

}  // namespace

TEST(UIServices, HeadlessPrintsTheQuestionAndAnswersTheDefault) {
    // The headless services answer while nothing else is installed. This holds in any test order
    // because scripted services uninstall themselves when destroyed.
    ASSERT_NE(dynamic_cast<KRVHeadlessUIServices*>(KRVUIServices::inq_ui_services()), nullptr);
    KRVUIServices* ui = KRVUIServices::inq_ui_services();

    ::testing::internal::CaptureStderr();
    // Alert answers are numbers: 1 is the first button, 0 the second and -1 the third. The button
    // texts do not appear in the printed line.
    EXPECT_EQ(run_alert_panel("One scene has unsaved changes.", "Quitting Orvane", "Review Unsaved",
                              "Quit Anyway", "Cancel"),
              1);
    // Filled beforehand so that the check can tell a list emptied by the cancelled panel from one
    // never touched. The string answer below is prepared the same way.
    std::vector<KRVString> files{KRVString("stale")};
    EXPECT_FALSE(ui->run_file_open_panel(file_panel("Open Scene", "scene"), files));
    EXPECT_TRUE(files.empty());
    KRVString answer("stale");
    EXPECT_FALSE(ui->run_string_panel(KRVString("Set model name"), KRVString("Model name:"),
                                      KRVString("Model"), answer));
    EXPECT_TRUE(answer.is_null());
    KRVUIServices::PrintRequest print;
    print.title = KRVString("Print");
    EXPECT_FALSE(ui->run_print_dialog(print));
    ui->set_abort_panel_message(KRVString("Rendering frame 3"));
    // The busy cursor leaves no trace in the expected output, whereas the abort panel message is
    // printed as a line.
    ui->set_busy_cursor(true);
    ui->set_busy_cursor(false);
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(text,
              "Quitting Orvane: One scene has unsaved changes.\n"
              "Open Scene: no file chosen (no user interface)\n"
              "Set model name: Model name: (no answer: no user interface)\n"
              "Print: not printed (no user interface)\n"
              "Rendering frame 3\n");
}

TEST(UIServices, ScriptedAnswersComeInOrderAndEveryQuestionIsRecorded) {
    // The default constructor installs the object as the current services, which lets the free
    // function run_alert_panel reach it without being passed a pointer.
    KRVScriptedUIServices ui;
    ASSERT_EQ(KRVUIServices::inq_ui_services(), &ui);
    ui.queue_alert_answer(0);
    ui.queue_alert_answer(-1);
    // Answers wait in a separate queue for each kind of question. The third alert below finds none
    // for itself although open answers are still waiting.
    ui.queue_open_answer(std::vector<KRVString>{KRVString("/s/a.scene"), KRVString("/s/b.scene")});
    // An empty optional scripts a cancel. It counts as an answer, so it does not raise the
    // unanswered count.
    ui.queue_open_answer(std::nullopt);
    ui.queue_save_answer(KRVString("/s/new.crm"));
    ui.queue_string_answer(KRVString("Walk"));
    ui.queue_print_answer(true);

    EXPECT_EQ(
        run_alert_panel("Save changes?", "Close", "Save Changes", "Discard Changes", "Cancel"), 0);
    EXPECT_EQ(run_alert_panel("Really?"), -1);
    // Out of alert answers: the default, recorded as unanswered.
    EXPECT_EQ(run_alert_panel("Unexpected"), 1);

    KRVUIServices::FilePanel open;
    open.title = KRVString("Open Scenes");
    open.extensions = {KRVString("scene")};
    open.several = true;
    std::vector<KRVString> files;
    ASSERT_TRUE(ui.run_file_open_panel(open, files));
    EXPECT_EQ(files.size(), 2u);
    // Takes the scripted cancel, which also clears the two paths left by the call before.
    EXPECT_FALSE(ui.run_file_open_panel(open, files));
    EXPECT_TRUE(files.empty());
    KRVString path;
    EXPECT_TRUE(ui.run_file_save_panel(file_panel("New Model", "crm"), path));
    EXPECT_EQ(path, "/s/new.crm");
    KRVString name;
    EXPECT_TRUE(ui.run_string_panel(KRVString("Rename drawing"), KRVString("Drawing name:"),
                                    KRVString("1"), name));
    EXPECT_EQ(name, "Walk");
    KRVUIServices::PrintRequest print;
    EXPECT_TRUE(ui.run_print_dialog(print));
    ui.set_abort_panel_message(KRVString("Scanning"));
    ui.set_abort_panel_message(KRVString());
    ui.set_busy_cursor(true);
    ui.set_busy_cursor(true);
    // Two calls switch the cursor on and one switches it off, so a depth of 1 remains; a plain
    // flag would already be off.
    ui.set_busy_cursor(false);

    const auto& q = ui.inq_questions();
    // Three alerts, two open panels, one save panel, one string panel and one print dialog make
    // eight. Abort messages and cursor changes are not questions and are kept apart.
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q[0].kind, Kind::alert);
    EXPECT_EQ(q[0].title, "Close");
    EXPECT_EQ(q[0].message, "Save changes?");
    EXPECT_EQ(q[0].choices,
              (std::vector<KRVString>{KRVString("Save Changes"), KRVString("Discard Changes"),
                                      KRVString("Cancel")}));
    // Defaults filled in by run_alert_panel.
    EXPECT_EQ(q[1].title, "Alert");
    // An alert records three choices even when fewer buttons are given, with empty texts for the
    // absent ones.
    EXPECT_EQ(q[1].choices, (std::vector<KRVString>{KRVString("OK"), KRVString(), KRVString()}));
    EXPECT_FALSE(q[2].answered);
    EXPECT_EQ(q[3].kind, Kind::file_open);
    EXPECT_TRUE(q[3].several);
    EXPECT_EQ(q[3].choices, (std::vector<KRVString>{KRVString("scene")}));
    EXPECT_EQ(q[5].kind, Kind::file_save);
    EXPECT_EQ(q[6].kind, Kind::string);
    EXPECT_EQ(q[6].message, "Drawing name:");
    // What choices holds depends on the kind: button texts for an alert, extensions for a file
    // panel, and the proposed starting text here.
    EXPECT_EQ(q[6].choices, (std::vector<KRVString>{KRVString("1")}));
    EXPECT_EQ(q[7].kind, Kind::print);
    EXPECT_EQ(ui.inq_unanswered_count(), 1);
    // A leftover answer would mean that an expected question was never asked.
    EXPECT_EQ(ui.inq_unused_answer_count(), 0);
    EXPECT_EQ(ui.inq_abort_messages(),
              (std::vector<KRVString>{KRVString("Scanning"), KRVString()}));
    EXPECT_EQ(ui.inq_busy_depth(), 1);
}

TEST(UIServices, AnAlertsNamedDefaultIsWhatAnUnansweredQuestionGets) {
    // (default named, buttons given) -> the answer Enter would choose.
    struct Case {
        int named;
        const char* second;
        const char* third;
        int answer;
    };
    // A named default holds only if its button exists: 0 needs the second and -1 the third.
    // Otherwise, as with 7, the answer falls back to 1, the first button.
    const Case cases[] = {
        {0, "Cancel", nullptr, 0},  {-1, "Keep", "Cancel", -1},
        {1, "Cancel", nullptr, 1},  {0, nullptr, nullptr, 1},  // no second button: the first
        {-1, "Cancel", nullptr, 1},                            // no third button: the first
        {7, "Cancel", "Later", 1},                             // not an answer: the first
    };
    for (const Case& c : cases) {
        // Fresh services for each row keep the question count at one and leave no answers over
        // from the row before.
        KRVScriptedUIServices ui;
        EXPECT_EQ(run_alert_panel_with_default(c.named, "Unsaved", "Quit", "Quit Anyway", c.second,
                                               c.third),
                  c.answer)
            << c.named;
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        // The record holds the default after the fallback, not the number passed in: for 7 it
        // shows 1.
        EXPECT_EQ(ui.inq_questions()[0].default_answer, c.answer) << c.named;
        EXPECT_FALSE(ui.inq_questions()[0].answered);
        // A scripted answer still wins over the default.
        ui.queue_alert_answer(1);
        // The rows whose default is 0 or -1 give this check its force, since there the scripted 1
        // differs from the default.
        EXPECT_EQ(run_alert_panel_with_default(c.named, "Unsaved", "Quit", "Quit Anyway", c.second,
                                               c.third),
                  1);
    }
    // Plain alerts default to their first button.
    KRVScriptedUIServices ui;
    run_alert_panel("Saved.", "Save", "OK", "Cancel");
    EXPECT_EQ(ui.inq_questions()[0].default_answer, 1);

    // Without a user interface the named default is the answer.
    KRVUIServices::set_ui_services(nullptr);
    ::testing::internal::CaptureStderr();
    // With null installed, the headless services take over and return the named default instead of
    // a fixed first button.
    EXPECT_EQ(run_alert_panel_with_default(0, "Unsaved", "Quit", "Quit Anyway", "Cancel"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Quit: Unsaved\n");
    // Puts ui back so that it is the installed object again when its destructor runs at the end of
    // the test.
    KRVUIServices::set_ui_services(&ui);
}

TEST(UIServices, ServicesGoAwayCleanly) {
    {
        // The inner blocks make the destructors run in the middle of the test, where their effect
        // on the installed services can be checked.
        KRVScriptedUIServices outer;
        {
            KRVScriptedUIServices inner;
            EXPECT_EQ(KRVUIServices::inq_ui_services(), &inner);
        }
        // Destroying the inner services brings back the ones that were installed before them.
        EXPECT_EQ(KRVUIServices::inq_ui_services(), &outer);
        // Services destroyed while installed are never called afterwards.
        auto* loose = new KRVScriptedUIServices(false);
        KRVUIServices::set_ui_services(loose);
        delete loose;
        // Here the fallback is the headless services and not outer, so outer has to be installed
        // again by hand.
        EXPECT_NE(dynamic_cast<KRVHeadlessUIServices*>(KRVUIServices::inq_ui_services()), nullptr);
        KRVUIServices::set_ui_services(&outer);
    }
    EXPECT_NE(dynamic_cast<KRVHeadlessUIServices*>(KRVUIServices::inq_ui_services()), nullptr);
}

TEST(UIServices, AFailedStreamAlertsThroughTheInstalledServices) {
    KRVScriptedUIServices ui;
    // The folder does not exist, so opening fails and leaves the stream in error. No answer is
    // queued because only the recorded question matters.
    GeneralIStream is("/no/such/folder/Scene.contents");
    EXPECT_TRUE(is.alert_user_if_error());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    const auto& q = ui.inq_questions()[0];
    EXPECT_EQ(q.kind, Kind::alert);
    EXPECT_EQ(q.title, "File Error");
    EXPECT_NE(q.message.str().find("/no/such/folder/Scene.contents"), std::string::npos);
    // Searching for parts leaves the wording around the path and the system's error text free to
    // change.
    EXPECT_NE(q.message.str().find("No such file or directory"), std::string::npos);
}

namespace {

// A dialog that remembers how it ended; refuses OK while its value is bad,
// as a dialog validating its fields does.
class FakeDialog : public KRVModalDialog {
  public:
    KRVString inq_title() const override { return KRVString("Ease Curve"); }
    // Only counts its calls. The tests expect the count to stay 0, because neither the headless
    // nor the scripted services put a dialog on screen.
    bool run_on_screen() override {
        ++shown;
        return false;
    }
    // The return value decides how the dialog ended, and run_modal_dialog passes it on. OK with a
    // value of -1 therefore ends as refused, and a cancel gives false whatever the value is.
    bool finish(bool ok) override {
        ++finished;
        ended_ok = ok && value >= 0;
        return ended_ok;
    }
    // Zero is acceptable to finish, so a dialog whose script sets nothing can still end with OK.
    int value = 0;
    int shown = 0;
    int finished = 0;
    bool ended_ok = false;
};

}  // namespace

TEST(UIServices, PageSetupSizesFollowPaperAndOrientation) {
    struct Case {
        int paper;
        int orientation;
        double width;
        double height;
    };
    // Sizes are points, 72 to the inch, rounded to whole numbers: Letter is 8.5 by 11 inches, so
    // 612 by 792. Orientation 1 swaps width and height. The unknown paper 99 gets the A4 size.
    const Case cases[] = {
        {KRVUIServices::paper_a4, 0, 595, 842},
        {KRVUIServices::paper_a4, 1, 842, 595},
        {KRVUIServices::paper_letter, 0, 612, 792},
        {KRVUIServices::paper_legal, 1, 1008, 612},
        {KRVUIServices::paper_a3, 0, 842, 1191},
        {KRVUIServices::paper_a5, 0, 420, 595},
        {99, 0, 595, 842},
    };
    for (const Case& c : cases) {
        double w = 0;
        double h = 0;
        KRVUIServices::page_size_in_points(c.paper, c.orientation, w, h);
        EXPECT_EQ(w, c.width) << c.paper << "/" << c.orientation;
        EXPECT_EQ(h, c.height) << c.paper << "/" << c.orientation;
    }
}

TEST(UIServices, HeadlessCancelsPageSetupAndProgramDialogsWithoutShowingThem) {
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    ASSERT_NE(dynamic_cast<KRVHeadlessUIServices*>(ui), nullptr);
    KRVUIServices::PageSetup setup;
    setup.title = KRVString("Page Setup");
    setup.paper = KRVUIServices::paper_letter;
    FakeDialog dialog;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ui->run_page_setup(setup));
    EXPECT_FALSE(ui->run_modal_dialog(dialog));
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(text,
              "Page Setup: page set-up cancelled (no user interface)\n"
              "Ease Curve: cancelled (no user interface)\n");
    // Unlike the file and string panels, a cancelled page setup leaves the caller's values alone.
    EXPECT_EQ(setup.paper, KRVUIServices::paper_letter);
    EXPECT_EQ(dialog.shown, 0);
    // The dialog is told of the cancel exactly once although it was never shown. Its value of 0
    // would have passed, so the false result comes from the cancel itself.
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_FALSE(dialog.ended_ok);
}

TEST(UIServices, ScriptedPageSetupAnswersAndRecordsTheStartingPaper) {
    KRVScriptedUIServices ui;
    ui.queue_page_setup_answer(KRVUIServices::paper_a4, 1);
    ui.queue_page_setup_cancel();
    KRVUIServices::PageSetup setup;
    setup.title = KRVString("Page Setup");
    setup.paper = KRVUIServices::paper_letter;
    setup.width = 612;
    setup.height = 792;
    ASSERT_TRUE(ui.run_page_setup(setup));
    EXPECT_EQ(setup.paper, KRVUIServices::paper_a4);
    EXPECT_EQ(setup.orientation, 1);
    // The script names only paper and orientation. The size is worked out from them: A4 is 595 by
    // 842, and turned on its side 842 by 595.
    EXPECT_EQ(setup.width, 842);
    EXPECT_EQ(setup.height, 595);
    // A cancel leaves what the caller had.
    EXPECT_FALSE(ui.run_page_setup(setup));
    EXPECT_EQ(setup.width, 842);
    // Nothing queued: cancelled and counted unanswered.
    EXPECT_FALSE(ui.run_page_setup(setup));
    ASSERT_EQ(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[0].kind, Kind::page_setup);
    // The paper and orientation from before the answer, as text. They are noted before the setup
    // is overwritten, since by now it holds A4 and orientation 1.
    EXPECT_EQ(ui.inq_questions()[0].choices,
              (std::vector<KRVString>{KRVString("1"), KRVString("0")}));
    // Only the third call counts; the second met a queued cancel, which is an answer.
    EXPECT_EQ(ui.inq_unanswered_count(), 1);
    EXPECT_EQ(ui.inq_unused_answer_count(), 0);
}

TEST(UIServices, ScriptedProgramDialogsGetTheDialogAndEndItAsAnswered) {
    KRVScriptedUIServices ui;
    struct Case {
        const char* name;
        bool queue;
        int set_value;
        bool answer;
        bool expect_ok;
    };
    const Case cases[] = {
        {"ok", true, 7, true, true},
        {"cancel", true, 7, false, false},
        {"ok refused by the dialog", true, -1, true, false},
        {"unscripted", false, 0, false, false},
    };
    // One services object serves all the rows, so its unanswered count grows across them and is
    // compared once after the loop.
    int unanswered = 0;
    for (const Case& c : cases) {
        FakeDialog dialog;
        if (c.queue) {
            // Capturing the row by reference works because the script runs within the same pass of
            // the loop.
            ui.queue_dialog_answer([&c](KRVModalDialog& d) {
                // The cast holds because this test runs no dialog of another type.
                static_cast<FakeDialog&>(d).value = c.set_value;
                return c.answer;
            });
        } else {
            ++unanswered;
        }
        // The script's answer is only a request: in the third row it says OK, but the value -1
        // makes the dialog refuse.
        EXPECT_EQ(ui.run_modal_dialog(dialog), c.expect_ok) << c.name;
        EXPECT_EQ(dialog.shown, 0) << c.name;
        EXPECT_EQ(dialog.finished, 1) << c.name;
        EXPECT_EQ(dialog.ended_ok, c.expect_ok) << c.name;
        EXPECT_EQ(ui.inq_questions().back().kind, Kind::dialog);
        EXPECT_EQ(ui.inq_questions().back().title, KRVString("Ease Curve"));
        // Answered tells whether a script was found, not how the dialog ended, so the cancelled
        // and refused rows count as answered too.
        EXPECT_EQ(ui.inq_questions().back().answered, c.queue) << c.name;
    }
    EXPECT_EQ(ui.inq_unanswered_count(), unanswered);
}

TEST(UIServices, ADialogScriptMayRunANestedDialog) {
    KRVScriptedUIServices ui;
    FakeDialog inner;
    // This script has to leave the queue before it runs. Otherwise the nested call would pick it
    // again and never come to an end. The inner dialog takes the second script, and its result
    // becomes the answer for the outer one.
    ui.queue_dialog_answer([&ui, &inner](KRVModalDialog&) {
        // The outer script answers the inner dialog from the same queue.
        return ui.run_modal_dialog(inner);
    });
    ui.queue_dialog_answer([](KRVModalDialog&) { return true; });
    FakeDialog outer;
    EXPECT_TRUE(ui.run_modal_dialog(outer));
    EXPECT_TRUE(inner.ended_ok);
    EXPECT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}
