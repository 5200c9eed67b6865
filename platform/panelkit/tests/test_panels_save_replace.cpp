// The save panel and files already there: the question whether to replace
// one, its default, and the panel's own extension rules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/krvlib/KRVHeadlessUIServices.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using Kind = KRVScriptedUIServices::Kind;

// Checks the question asked before a save lands on something that already exists, at three levels.
// The first test runs FileSavePanel against scripted services: answers are queued, the panel runs,
// and the recorded questions are compared with a table of cases. The second checks the wording by
// itself, and that services without a user answer no. The third builds the real Qt message box,
// sends it keys, and then runs the modal call with a click arranged beforehand. At every level,
// anything short of a clear yes means the save does not go ahead.
TEST(SavePanelReplaceTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        const char* extension;
        const char* existing;         // made first (a trailing '/' makes a folder)
        const char* answer;           // what the user types in the save panel
        std::optional<bool> replace;  // the scripted answer; none: unanswered
        bool ask;                     // set_ask_before_replacing
        const char* asked_about;      // null: no question
        bool saves;
    };
    // The question is about the completed name: "walk" with extension lvl becomes walk.lvl, which
    // exists, so it is asked about, while "run" becomes run.lvl, which is new, so the save goes
    // through with no question. In the last case tif is accepted besides tiff, so bg.tif is kept
    // as typed.
    const Case cases[] = {
        {"cancel keeps the file", "lvl", "walk.lvl", "walk.lvl", false, true, "walk.lvl", false},
        {"replace", "lvl", "walk.lvl", "walk.lvl", true, true, "walk.lvl", true},
        {"nobody answers: cancel", "lvl", "walk.lvl", "walk.lvl", std::nullopt, true, "walk.lvl",
         false},
        {"asked about the completed name", "lvl", "walk.lvl", "walk", false, true, "walk.lvl",
         false},
        {"a name that is new", "lvl", "walk.lvl", "run", std::nullopt, true, nullptr, true},
        {"own file, no question", "lvl", "walk.lvl", "walk.lvl", std::nullopt, false, nullptr,
         true},
        {"a scene folder", "scene", "shot.scene/", "shot", false, true, "shot.scene", false},
        {"another accepted extension", "tiff", "bg.tif", "bg.tif", true, true, "bg.tif", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string existing = folder / c.existing;
        // The trailing '/' from the table survives the join with the folder's path, and picks a
        // folder over a file here and again in the check at the end.
        if (existing.back() == '/') {
            std::filesystem::create_directory(existing);
        } else {
            // The stream is a temporary and closes at the end of the statement, so the text is on
            // disk before the panel runs.
            std::ofstream(existing) << "old";
        }
        KRVScriptedUIServices ui;
        ui.queue_save_answer(KRVString((folder / c.answer).c_str()));
        // With no value nothing is queued, and the replace question goes unanswered. That counts
        // as a cancel, but is recorded with answered false, unlike a queued no.
        if (c.replace.has_value()) {
            ui.queue_replace_answer(*c.replace);
        }
        FileSavePanel panel("Save Level", c.extension);
        // Accepted in every case, though it matters just for bg.tif.
        panel.accept_extension("tif");
        panel.set_ask_before_replacing(c.ask);
        EXPECT_EQ(panel.run_modal(), c.saves);
        // The filename is null exactly when the run did not save, so a caller can't pick up a name
        // that was turned down.
        EXPECT_EQ(panel.inq_filename().is_null(), !c.saves);

        const auto& questions = ui.inq_questions();
        // The save panel itself is recorded as the first question, so a run has one entry, or two
        // when replacing is asked about. Asserted because questions[1] is read below.
        ASSERT_EQ(questions.size(), c.asked_about != nullptr ? 2u : 1u);
        EXPECT_EQ(questions[0].kind, Kind::file_save);
        if (c.asked_about != nullptr) {
            const auto& q = questions[1];
            EXPECT_EQ(q.kind, Kind::replace);
            EXPECT_EQ(q.title.str(), "Save Level");
            EXPECT_EQ(q.message.str(),
                      std::string(c.asked_about) + " already exists. Do you want to replace it?");
            EXPECT_EQ(q.choices, std::vector<KRVString>{(folder / c.asked_about).c_str()});
            EXPECT_EQ(q.answered, c.replace.has_value());
        }
        // The panel never writes: what was there is still there.
        if (existing.back() != '/') {
            std::ifstream in(existing);
            std::string text;
            in >> text;
            EXPECT_EQ(text, "old");
        }
        // A queued answer that no question used up would be left over here.
        EXPECT_EQ(ui.inq_unused_answer_count(), 0);
    }
}

TEST(SavePanelReplaceTest, TheQuestionNamesTheFileOnly) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The folders are dropped from the path, and a trailing '/' does not leave the name empty:
    // "/a/shot.scene/" gives shot.scene.
    const Case cases[] = {
        {"/a/b/out.tiff", "out.tiff already exists. Do you want to replace it?"},
        {"out.tiff", "out.tiff already exists. Do you want to replace it?"},
        {"/a/shot.scene/", "shot.scene already exists. Do you want to replace it?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRVUIServices::replace_message(KRVString(c.path)).str(), c.message) << c.path;
    }
    // Without a user interface the file stays.
    KRVHeadlessUIServices headless;
    EXPECT_FALSE(headless.run_replace_panel(KRVString("/a/out.tiff"), KRVString("Save")));
}

// On screen: Enter and Escape both keep the file; only the Replace button
// replaces it.
TEST(SavePanelReplaceTest, OnScreenEnterAndEscapeCancelAndReplaceMustBeClicked) {
    KRVAppTestHarness harness;
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // A new box for each key, since clickedButton would still hold the button from the round
        // before. The unique_ptr takes over the box that make_replace_box returns.
        std::unique_ptr<QMessageBox> box(
            KRVQtUIServices::make_replace_box(KRVString("/w/out.tiff"), KRVString("Save Image")));
        EXPECT_EQ(box->text(), "out.tiff already exists. Do you want to replace it?");
        EXPECT_EQ(box->windowTitle(), "Save Image");
        ASSERT_EQ(box->buttons().size(), 2);
        // Shown without exec, so the test is not blocked and can send the key straight to the box.
        box->show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box.get(), &press);
        ASSERT_NE(box->clickedButton(), nullptr) << key;
        // Return and Enter press a message box's default button and Escape its escape button, so
        // Cancel has to be both. If Replace became the default, the first two keys would fail
        // here.
        EXPECT_EQ(box->clickedButton()->objectName(), "cancel") << key;
        EXPECT_EQ(box->clickedButton()->text(), "Cancel");
    }

    // The real modal call, answered by clicking one of its buttons.
    KRVQtUIServices services;
    for (const char* button : {"replace", "cancel"}) {
        // Set up before the call, because run_replace_panel does not return until the box is
        // answered. The timer fires inside the box's own event loop, where the box is the active
        // modal widget, and clicks the button by its object name.
        QTimer::singleShot(0, [button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr) {
                box->findChild<QPushButton*>(button)->click();
            }
        });
        // The click on "replace" must come back as true and the one on "cancel" as false.
        EXPECT_EQ(services.run_replace_panel(KRVString("/w/out.tiff"), KRVString("Save")),
                  std::string(button) == "replace")
            << button;
    }
}
