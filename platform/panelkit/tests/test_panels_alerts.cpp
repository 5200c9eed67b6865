// Alerts, file panels, prompts and the abort panel, through the
// user-interface services.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/GetIntPanel.h"
#include "platform/panelkit/GetStringPanel.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVFolderDocumentDialog_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/panelkit/MessageAbortPanel.h"

using namespace apptest;

TEST(AlertPanelTest, ScriptedAlertWithThreeButtonsAnswersOneZeroAndMinusOne) {
    KRVAppTestHarness harness;
    // Answers are queued before any alert runs, because the scripted services take them in order
    // instead of waiting for a user.
    for (int answer : {1, 0, -1}) {
        harness.ui().queue_alert_answer(answer);
    }
    for (int expected : {1, 0, -1}) {
        EXPECT_EQ(ui_run_alert_panel("2 scenes have unsaved changes.", "Quitting Orvane",
                                     "Review Unsaved", "Quit Anyway", "Cancel"),
                  expected);
    }
    // Each alert leaves a record of what was asked, so the wording and the order of the buttons
    // can be checked as well as the answers.
    const auto& q = harness.ui().inq_questions();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].title, "Quitting Orvane");
    EXPECT_EQ(q[0].choices, (std::vector<KRVString>{"Review Unsaved", "Quit Anyway", "Cancel"}));
    EXPECT_EQ(harness.ui().inq_unanswered_count(), 0);
}

TEST(AlertPanelTest, HeadlessDefaultAnswersTheFirstButtonWithoutBlocking) {
    // No services installed: the headless ones answer at once.
    ASSERT_EQ(KRVUIServices::set_ui_services(nullptr), nullptr);
    // The headless services write the message to the error stream. Google Test allows one capture
    // of a stream at a time, so each capture is ended before the next begins.
    testing::internal::CaptureStderr();
    const int answer = ui_run_alert_panel("Nothing to save.", "Save", "OK", "Cancel");
    const std::string err = testing::internal::GetCapturedStderr();
    // The first button counts as 1, the same value a scripted or on-screen alert gives for it.
    EXPECT_EQ(answer, 1);
    EXPECT_NE(err.find("Nothing to save."), std::string::npos);
    // A message alone is a plain notice titled "Alert".
    testing::internal::CaptureStderr();
    EXPECT_EQ(ui_run_alert_panel("Plain notice"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Alert: Plain notice"),
              std::string::npos);
}

TEST(AlertPanelTest, OnScreenAlertMapsItsButtonsToOneZeroAndMinusOne) {
    KRVAppTestHarness harness;  // for the QApplication
    struct Case {
        const char* button;
        int answer;
    };
    // The buttons are found by object name, not by label, so the mapping to 1, 0 and -1 depends on
    // their place in the call.
    for (const Case& c : {Case{"first", 1}, Case{"second", 0}, Case{"third", -1}}) {
        // The box is built but never run, so the test does not block; a click in code is enough to
        // set the clicked button.
        std::unique_ptr<QMessageBox> box(
            KRVQtUIServices::make_alert_box("Replace it?", "Alert", "Replace", "Keep", "Cancel"));
        auto* button = box->findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        EXPECT_EQ(KRVQtUIServices::answer_for(box.get(), box->clickedButton()), c.answer)
            << c.button;
    }
    // Escape answers the last button given.
    std::unique_ptr<QMessageBox> two(
        KRVQtUIServices::make_alert_box("Close?", "Close", "Close Anyway", "Cancel", ""));
    // With an empty third label the second button is the last one given, so Escape belongs to it,
    // and no third button exists.
    EXPECT_EQ(two->escapeButton()->text(), "Cancel");
    EXPECT_EQ(two->findChild<QPushButton*>("third"), nullptr);
    // With all labels empty the box still needs a way out and falls back to a single OK.
    std::unique_ptr<QMessageBox> one(KRVQtUIServices::make_alert_box("Done", "Alert", "", "", ""));
    EXPECT_EQ(one->buttons().size(), 1);
    EXPECT_EQ(one->buttons()[0]->text(), "OK");
}

TEST(AlertPanelTest, OnScreenAlertMakesTheNamedButtonTheDefault) {
    KRVAppTestHarness harness;  // for the QApplication
    struct Case {
        int named;
        const char* third;
        const char* default_text;
    };
    // The named value uses the same numbers as the answers: 1 for the first button, 0 for the
    // second and -1 for the third.
    const Case cases[] = {
        {1, "", "Quit Anyway"},
        {0, "", "Cancel"},
        {-1, "Later", "Later"},
        {-1, "", "Quit Anyway"},  // no third button: the first
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMessageBox> box(KRVQtUIServices::make_alert_box(
            "Unsaved", "Quit", "Quit Anyway", "Cancel", c.third, nullptr, c.named));
        // Checked with an assertion that stops the test, because the next line reads the button's
        // text through this pointer.
        ASSERT_NE(box->defaultButton(), nullptr) << c.named;
        EXPECT_EQ(box->defaultButton()->text(), c.default_text) << c.named;
        // Escape still answers the last button given.
        EXPECT_EQ(box->escapeButton()->text(), *c.third != '\0' ? c.third : "Cancel") << c.named;
    }
}

TEST(FilePanelTest, OpenPanelAsksForItsTypesAndHandsBackTheChosenFiles) {
    KRVAppTestHarness harness;
    // The first two panels get the same pair of files, so any difference between their results
    // comes from the panels. The empty answer that follows stands for a cancel.
    harness.ui().queue_open_answer(std::vector<KRVString>{"/a/walk.lvl", "/a/run.lvl"});
    harness.ui().queue_open_answer(std::vector<KRVString>{"/a/walk.lvl", "/a/run.lvl"});
    harness.ui().queue_open_answer(std::nullopt);

    FileOpenPanel several("Open");
    several.set_allow_multiple(true);
    // Types may be given with or without a leading dot; the question records both without it.
    ASSERT_TRUE(several.run_modal({".lvl", "crm"}));
    std::vector<KRVString> seen;
    // Each next_filename that answers true is paired with one get_next_filename. After the last
    // file it answers false, and goes on doing so when asked again.
    while (several.next_filename()) {
        seen.push_back(several.get_next_filename());
    }
    EXPECT_EQ(seen, (std::vector<KRVString>{"/a/walk.lvl", "/a/run.lvl"}));
    EXPECT_FALSE(several.next_filename());
    EXPECT_EQ(harness.ui().inq_questions()[0].choices, (std::vector<KRVString>{"lvl", "crm"}));
    EXPECT_TRUE(harness.ui().inq_questions()[0].several);

    // A one-file panel keeps only the first answer.
    FileOpenPanel single("Open Scene");
    single.set_file_extension("scene");
    ASSERT_TRUE(single.run_modal());
    // Two files were handed back, but several files were not allowed, so the second is dropped.
    EXPECT_EQ(single.inq_filenames(), std::vector<KRVString>{"/a/walk.lvl"});
    EXPECT_EQ(harness.ui().inq_questions()[1].choices, std::vector<KRVString>{"scene"});

    FileOpenPanel cancelled("Open");
    EXPECT_FALSE(cancelled.run_modal({"lvl"}));
    EXPECT_FALSE(cancelled.next_filename());
    // After a cancel the name is null, so callers can tell it from a chosen path.
    EXPECT_TRUE(cancelled.inq_filename().is_null());
}

TEST(FilePanelTest, SavePanelEndsTheChosenPathInItsExtension) {
    KRVAppTestHarness harness;
    struct Case {
        const char* extension;
        const char* answer;
        const char* expected;
    };
    // The extension is added only when the path does not already end in it, and a dot in the given
    // extension is not doubled. A different extension is kept and added to: /w/a.lvl becomes
    // /w/a.lvl.tiff.
    for (const Case& c :
         {Case{"lvl", "/w/walk", "/w/walk.lvl"}, Case{"lvl", "/w/walk.lvl", "/w/walk.lvl"},
          Case{".tiff", "/w/a.lvl", "/w/a.lvl.tiff"},
          Case{"scene", "/w/shot.scene", "/w/shot.scene"}}) {
        harness.ui().queue_save_answer(KRVString(c.answer));
        FileSavePanel panel("Save", c.extension);
        ASSERT_TRUE(panel.run_modal());
        EXPECT_EQ(panel.inq_filename(), c.expected) << c.answer;
    }
    harness.ui().queue_save_answer(std::nullopt);
    FileSavePanel cancelled("Save Scene", "scene");
    EXPECT_FALSE(cancelled.run_modal());
    EXPECT_TRUE(cancelled.inq_filename().is_null());
}

TEST(FilePanelTest, SavePanelKeepsAnAcceptedExtensionInAnyCase) {
    KRVAppTestHarness harness;
    struct Case {
        const char* answer;
        const char* expected;
    };
    // Only the last extension counts and it needs its dot, so x.tif.png and xtif both get .tiff
    // added. An accepted extension stays exactly as typed, whatever its case.
    for (const Case& c :
         {Case{"/w/x.tif", "/w/x.tif"}, Case{"/w/x.tiff", "/w/x.tiff"},
          Case{"/w/x.TIF", "/w/x.TIF"}, Case{"/w/x.TiFf", "/w/x.TiFf"}, Case{"/w/x", "/w/x.tiff"},
          Case{"/w/x.tif.png", "/w/x.tif.png.tiff"}, Case{"/w/xtif", "/w/xtif.tiff"}}) {
        harness.ui().queue_save_answer(KRVString(c.answer));
        FileSavePanel panel("Save Image", "tiff");
        // Adds an alternative that is left alone when typed. The panel's own extension is still
        // the one added to a bare name.
        panel.accept_extension(".tif");
        ASSERT_TRUE(panel.run_modal());
        EXPECT_EQ(panel.inq_filename(), c.expected) << c.answer;
    }
    // The panel offers both.
    EXPECT_EQ(harness.ui().inq_questions()[0].choices, (std::vector<KRVString>{"tiff", "tif"}));
}

TEST(FilePanelTest, PromptsGiveNoneOnCancelAndIntPromptsTakeWholeNumbersOnly) {
    KRVAppTestHarness harness;
    harness.ui().queue_string_answer(KRVString("Big Ben"));
    harness.ui().queue_string_answer(std::nullopt);
    // An answer comes back as a value and a cancel as no value, so an empty string need not stand
    // for cancelling.
    EXPECT_EQ(GetStringPanel::ask("Set level name", "Level name:", "W"), KRVString("Big Ben"));
    EXPECT_FALSE(GetStringPanel::ask("Set level name", "Level name:", "W").has_value());
    // The starting text is recorded as the question's single choice.
    EXPECT_EQ(harness.ui().inq_questions()[0].choices, std::vector<KRVString>{"W"});

    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Spaces around the number and a leading sign are allowed. An empty text, trailing letters, a
    // fraction, a sign alone and a number too large for a 32-bit int (above 2147483647) all fail.
    for (const Case& c :
         {Case{"12", true, 12}, Case{" 7 ", true, 7}, Case{"+3", true, 3}, Case{"-4", true, -4},
          Case{"", false, 0}, Case{"5x", false, 0}, Case{"1.5", false, 0},
          Case{"99999999999", false, 0}, Case{"+", false, 0}}) {
        int value = 0;
        EXPECT_EQ(GetIntPanel::parse(KRVString(c.text), value), c.ok) << c.text;
        // The value is checked only after a success; what a failed parse leaves in it is not part
        // of the test.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    harness.ui().queue_string_answer(KRVString("8"));
    // The 5 is the starting value, offered as text in the question; the queued 8 replaces it.
    GetIntPanel columns("Set Number of Columns", "Number of Columns:", 5);
    ASSERT_TRUE(columns.run_modal());
    EXPECT_EQ(columns.inq_value(), 8);
    EXPECT_EQ(harness.ui().inq_questions().back().choices, std::vector<KRVString>{"5"});
}

TEST(FilePanelTest, SceneOpenPanelChoosesSeveralSceneFoldersOnly) {
    KRVAppTestHarness harness;
    AppScratchFolder folder;
    // The names are created out of order to show that the list is sorted. The last one merely
    // begins its extension with the wanted letters, so it must count as an ordinary folder.
    for (const char* name : {"b.scene", "a.scene", "plain", "x.scenery"}) {
        std::filesystem::create_directory(folder.file(name));
    }
    std::filesystem::create_directory(folder.file("plain/inner.scene"));
    { std::ofstream(folder.file("file.scene")) << "not a folder"; }

    KRVFolderDocumentDialog dialog("Open Scenes", QStringList{"scene"}, true);
    ASSERT_TRUE(dialog.set_folder(QString::fromStdString(folder.path())));
    // A plain file is left out of the list even though its name ends in .scene, because these
    // documents are folders.
    EXPECT_EQ(dialog.inq_listed_names(), (QStringList{"a.scene", "b.scene", "plain", "x.scenery"}));
    // Everything listed is selected, yet only the two scene folders are chosen; the ordinary
    // folders in the selection are passed over.
    dialog.select_names({"a.scene", "b.scene", "plain", "x.scenery"});
    ASSERT_TRUE(dialog.open_selection());
    EXPECT_EQ(dialog.inq_chosen_paths(),
              (QStringList{QString::fromStdString(folder.file("a.scene")),
                           QString::fromStdString(folder.file("b.scene"))}));

    // Opening an ordinary folder goes into it.
    KRVFolderDocumentDialog single("Open Scene", QStringList{"scene"}, false);
    single.set_folder(QString::fromStdString(folder.path()));
    single.select_names({"plain"});
    // False means that nothing was chosen yet. The dialog has moved into the folder and lists what
    // is there.
    EXPECT_FALSE(single.open_selection());
    EXPECT_EQ(single.inq_folder(), QString::fromStdString(folder.file("plain")));
    EXPECT_EQ(single.inq_listed_names(), QStringList{"inner.scene"});
    EXPECT_FALSE(single.set_folder(QString::fromStdString(folder.file("missing"))));
}

TEST(MessageAbortPanelTest, PanelAppearsOnlyAfterItsDelayWithoutRealWaiting) {
    KRVAppTestHarness harness;
    MessageAbortPanel* panel = MessageAbortPanel::inq_message_abort_panel();
    panel->set_message(KRVString("Calculating world bounds"));
    panel->delayed_show_panel(0.5);
    EXPECT_FALSE(panel->inq_user_abort());
    EXPECT_FALSE(panel->inq_is_shown());
    // Moves the harness's clock rather than sleeping. After 0.4 the delay of 0.5 has not passed;
    // the further 0.2 brings it to 0.6.
    harness.advance_time(0.4);
    EXPECT_FALSE(panel->inq_user_abort());
    EXPECT_TRUE(harness.ui().inq_abort_messages().empty());
    harness.advance_time(0.2);
    // The test asks for the abort state, as a running operation would, before it checks that the
    // panel is shown. Keep the two in this order.
    EXPECT_FALSE(panel->inq_user_abort());
    EXPECT_TRUE(panel->inq_is_shown());
    panel->set_message(KRVString("Saving walk_1 (50%)"));
    panel->set_user_abort(true);
    EXPECT_TRUE(panel->inq_user_abort());
    panel->hide_panel();
    // The first message was set before the panel appeared and is sent on only once it is shown.
    // The later one follows, and hiding the panel sends an empty message.
    EXPECT_EQ(harness.ui().inq_abort_messages(),
              (std::vector<KRVString>{"Calculating world bounds", "Saving walk_1 (50%)", ""}));
    // A new run starts without the old Stop.
    panel->delayed_show_panel(0);
    EXPECT_FALSE(panel->inq_user_abort());
    panel->hide_panel();
}

TEST(MessageAbortPanelTest, StopButtonOfTheOnScreenPanelAbortsTheOperation) {
    KRVAppTestHarness harness;
    KRVQtUIServices services;  // not installed: only its panel is used
    MessageAbortPanel* panel = MessageAbortPanel::inq_message_abort_panel();
    // The panel comes from a static call and is used by other tests too, so its flag is cleared
    // before this test and again at the end.
    panel->set_user_abort(false);
    // Setting a message brings up the dialog, and a null message further down hides it again.
    services.set_abort_panel_message(KRVString("Processing"));
    QDialog* dialog = services.inq_abort_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel*>("message")->text(), "Processing");
    // The button is wired to the abort panel itself, so the click reaches the flag even though
    // these services are not the installed ones.
    dialog->findChild<QPushButton*>("stop")->click();
    EXPECT_TRUE(panel->inq_user_abort());
    services.set_abort_panel_message(KRVString());
    EXPECT_TRUE(dialog->isHidden());
    panel->set_user_abort(false);
}
