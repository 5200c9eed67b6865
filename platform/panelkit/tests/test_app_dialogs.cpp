// The program's own modal dialogs run through the user-interface services,
// the page set-up question, and command-line arguments reaching
// open_file_from_workspace.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"

using Kind = KRVScriptedUIServices::Kind;

namespace {

// A script reaches the controls through these numbers, so they must differ within one form.
constexpr int id_frames = 11;
constexpr int id_loop = 12;

// A dialog that checks its field on OK, as the programs' dialogs do: a
// negative frame count is refused and the dialog stays open.
class FramesDialog : public QDialog {
  public:
    FramesDialog() {
        setWindowTitle("Ease Curve");
        // Making the form a child of the dialog lets Qt delete it along with the dialog.
        form = new KRVForm(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(form);
        form->add_control(id_frames, new QLineEdit);
        form->add_control(id_loop, new QCheckBox("Loop"));
        // Starts at 4, so a 12 or a 9 read later can only have come from the answer.
        form->set_int(id_frames, 4);
    }
    // Closes only when the field reads as a number of zero or more. With "-3" the base accept() is
    // not called, so the dialog stays open and its result is not Accepted.
    void accept() override {
        int frames = 0;
        if (form->inq_int(id_frames, frames) && frames >= 0) {
            QDialog::accept();
        }
    }
    KRVForm* form;
};

}  // namespace

TEST(ProgramDialogs, AScriptFillsTheFormByIdAndAnswers) {
    KRVAppTestHarness harness;
    struct Case {
        const char* name;
        bool scripted;
        const char* frames;
        bool answer_ok;
        bool expect_ok;
    };
    const Case cases[] = {
        {"ok", true, "12", true, true},
        {"cancel", true, "12", false, false},
        {"ok refused by the dialog", true, "-3", true, false},
        {"unscripted", false, nullptr, false, false},
    };
    // Counts from the present value, so the test does not depend on what the harness has already
    // asked.
    int unanswered = harness.ui().inq_unanswered_count();
    for (const Case& c : cases) {
        // A fresh dialog for each case, so neither field values nor a result carry over.
        FramesDialog dialog;
        bool saw_title = false;
        if (c.scripted) {
            // The answer has to be queued before run() asks for it. It holds references to locals
            // of this loop pass, so it must also be used up within the pass.
            harness.queue_dialog_answer([&](KRVForm& form) {
                // Records by address whether the script was handed this dialog's own form.
                saw_title = &form == dialog.form;
                form.set_text(id_frames, KRVString(c.frames));
                form.set_check(id_loop, true);
                return c.answer_ok;
            });
        } else {
            ++unanswered;
        }
        // An OK from the script goes through the dialog's own check. In the refused case run()
        // returns false and does not wait for another answer.
        EXPECT_EQ(KRVFormDialog::run(dialog, *dialog.form), c.expect_ok) << c.name;
        EXPECT_EQ(saw_title, c.scripted) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.expect_ok) << c.name;
        // The question is recorded even when no answer was queued for it.
        EXPECT_EQ(harness.ui().inq_questions().back().kind, Kind::dialog);
        EXPECT_EQ(harness.ui().inq_questions().back().title, KRVString("Ease Curve"));
        if (c.expect_ok) {
            int frames = 0;
            EXPECT_TRUE(dialog.form->inq_int(id_frames, frames));
            EXPECT_EQ(frames, 12);
            EXPECT_TRUE(dialog.form->inq_check(id_loop));
        }
    }
    // Only the unscripted dialog went unanswered.
    EXPECT_EQ(harness.ui().inq_unanswered_count(), unanswered);
}

TEST(ProgramDialogs, OnScreenTheDialogIsShownAndWaitedFor) {
    KRVAppTestHarness harness;
    KRVQtUIServices screen;
    // Puts the real dialogs in place of the scripted ones and keeps the former services for
    // putting back.
    KRVUIServices* before = KRVUIServices::set_ui_services(&screen);
    FramesDialog dialog;
    // run() blocks until the dialog closes, so the answer is scheduled beforehand. A zero timer
    // fires once the event loop is running, when the dialog is already on screen.
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(dialog.isVisible());
        dialog.form->set_int(id_frames, 9);
        dialog.accept();
    });
    const bool ok = KRVFormDialog::run(dialog, *dialog.form);
    // Put back before the checks and before the local services object goes away, so nothing is
    // left pointing at it.
    KRVUIServices::set_ui_services(before);
    EXPECT_TRUE(ok);
    int frames = 0;
    EXPECT_TRUE(dialog.form->inq_int(id_frames, frames));
    EXPECT_EQ(frames, 9);
}

TEST(PageSetup, AConfirmedChoiceBecomesThePrintingServicesAndACancelChangesNothing) {
    KRVAppTestHarness harness;
    apptest::TestApp app;
    ASSERT_TRUE(harness.start(app));
    KRVPrintHelper_PBC* print = KRVPrintHelper_PBC::inq_print_helper();
    // The print helper is shared, so the test first sets a known paper, which the recorded
    // question must then show as its starting choices.
    print->set_page_size(KRVPrintHelper_PBC::page_size_letter);
    print->set_page_orient(0);

    harness.ui().queue_page_setup_answer(KRVUIServices::paper_a4, 0);
    KRVUIServices::PageSetup setup;
    ASSERT_TRUE(app.run_page_setup(setup));
    // A4 is 210 by 297 mm. At 72 points to 25.4 mm that is 595.28 by 841.89, rounded to 595 by
    // 842.
    EXPECT_EQ(setup.width, 595);
    EXPECT_EQ(setup.height, 842);
    EXPECT_EQ(print->inq_page_size(), KRVPrintHelper_PBC::page_size_a4);
    const auto& asked = harness.ui().inq_questions().back();
    EXPECT_EQ(asked.kind, Kind::page_setup);
    EXPECT_EQ(asked.title, KRVString("Page Setup"));
    // It started from the service's paper, letter portrait.
    EXPECT_EQ(asked.choices, (std::vector<KRVString>{KRVString("1"), KRVString("0")}));

    harness.ui().queue_page_setup_answer(KRVUIServices::paper_a3, 1);
    ASSERT_TRUE(app.run_page_setup(setup));
    EXPECT_EQ(print->inq_page_size(), KRVPrintHelper_PBC::page_size_a3);
    EXPECT_EQ(print->inq_page_orient(), 1);
    // A3 upright is 842 by 1191 points. Orientation 1 is landscape, so the two are swapped and the
    // width is the larger.
    EXPECT_EQ(setup.width, 1191);
    EXPECT_EQ(setup.height, 842);

    harness.ui().queue_page_setup_cancel();
    EXPECT_FALSE(app.run_page_setup());
    // Still A3 landscape from the answer before, so the cancel neither changed the choice nor
    // reset it.
    EXPECT_EQ(print->inq_page_size(), KRVPrintHelper_PBC::page_size_a3);
    EXPECT_EQ(print->inq_page_orient(), 1);
    // Unscripted: cancelled, counted, never blocking.
    const int unanswered = harness.ui().inq_unanswered_count();
    EXPECT_FALSE(app.run_page_setup());
    EXPECT_EQ(harness.ui().inq_unanswered_count(), unanswered + 1);
    // Leaves the shared helper at A4 upright, so the A3 landscape chosen here does not leak into
    // later tests.
    print->set_page_size(KRVPrintHelper_PBC::page_size_a4);
    print->set_page_orient(0);
}

TEST(PageSetup, OnScreenTheDialogReportsThePaperInPoints) {
    KRVAppTestHarness harness;
    KRVQtUIServices screen;
    KRVUIServices* before = KRVUIServices::set_ui_services(&screen);
    KRVUIServices::PageSetup setup;
    setup.title = KRVString("Page Setup");
    setup.paper = KRVUIServices::paper_letter;
    setup.orientation = 1;
    // Runs inside the dialog's modal loop. The services create the dialog themselves, so it has to
    // be found as the active modal widget.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->windowTitle(), "Page Setup");
        static_cast<QDialog*>(modal)->accept();
    });
    const bool ok = screen.run_page_setup(setup);
    KRVUIServices::set_ui_services(before);
    ASSERT_TRUE(ok);
    EXPECT_EQ(setup.paper, KRVUIServices::paper_letter);
    EXPECT_EQ(setup.orientation, 1);
    // Letter paper is 8.5 by 11 inches, or 612 by 792 points upright. Landscape swaps them, and
    // half a point is allowed for rounding.
    EXPECT_NEAR(setup.width, 792, 0.5);
    EXPECT_NEAR(setup.height, 612, 0.5);
}

namespace {

// The program the child process runs: records what reaches
// open_file_from_workspace and ends once the command line is handled.
class ArgumentsApp : public KRVApp {
  public:
    // Any value but 0 lets start-up go on to the command line.
    int InitInstance() override { return 1; }
    bool open_file_from_workspace(const char* path, const char*) override {
        std::printf("opened:%s\n", path);
        // Flushed at once, so the line is in the pipe however the process ends.
        std::fflush(stdout);
        request_exit(0);  // no event loop after start-up in a test
        return true;
    }
};

}  // namespace

TEST(CommandLine, ChildRunsWithArguments) {
    // In an ordinary run this test is skipped. It does its work only in the child process, where
    // the parent has set the variable.
    if (std::getenv("PANELKIT_ARGUMENTS_CHILD") == nullptr) {
        GTEST_SKIP() << "run by CommandLine.ArgumentsThatAreNotQtOptionsAreOpened";
    }
    // Static because QApplication keeps referring to argc and argv for as long as it exists, and
    // removes the options it recognises from them.
    static std::array<std::string, 8> words{"orvane", "-platform", "offscreen", "/tmp/a.scene",
                                            "-style", "Fusion",    "two words", "b.scene"};
    // Eight words and a closing null pointer, as argv must end with one.
    static std::array<char*, 9> argv{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        argv[i] = words[i].data();
    }
    static int argc = static_cast<int>(words.size());
    QApplication qt(argc, argv.data());
    ArgumentsApp app;
    // Ends the child right here with the program's own result, which the parent reads as the exit
    // status.
    std::exit(app.run());
}

TEST(CommandLine, ArgumentsThatAreNotQtOptionsAreOpened) {
    // Leak checks of sanitizer builds are not this test's business: the
    // system's font library keeps memory to the end of the process.
    const std::string command =
        "LSAN_OPTIONS=detect_leaks=0 PANELKIT_ARGUMENTS_CHILD=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=CommandLine.ChildRunsWithArguments 2>/dev/null";
    // The process id is filled in by the parent, so the path names this test binary. With
    // /proc/self the shell could have named itself instead.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 256> buffer{};
    // A line longer than the buffer arrives in pieces, which are simply joined.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int status = pclose(pipe);
    // Zero means that the child exited normally and with result 0.
    EXPECT_EQ(status, 0);
    std::vector<std::string> opened;
    std::size_t at = 0;
    // Only marked lines are picked out, so the test runner's own output does no harm. The marker
    // is 7 characters long, so "opened:b.scene" gives "b.scene".
    while ((at = out.find("opened:", at)) != std::string::npos) {
        const std::size_t end = out.find('\n', at);
        opened.push_back(out.substr(at + 7, end - at - 7));
        at = end;
    }
    // The program name and both Qt options with their values are gone, and "two words" is still a
    // single argument.
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a.scene", "two words", "b.scene"}));
}
