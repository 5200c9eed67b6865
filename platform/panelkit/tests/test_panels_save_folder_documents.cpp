// The real save panel of documents kept as folders (scenes, levels,
// models, tiff sequences), worked with keys and clicks: an existing folder
// of the panel's own kind is chosen whole however it is named, so the
// program's question about replacing it can follow; any other folder is
// still entered. And while the file-name field's completion list is open, a
// click on one of the panel's buttons acts at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVFileDialog_qt.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"

namespace fs = std::filesystem;
using file_panel_hand::ChoosingServices;

namespace {

// ball.scene, walk.lvl, bottle.crm and pics.seq are documents kept as
// folders; plain is a plain folder holding a scene; images.tiff is a folder
// named like a file. The home folder holds shot/S.lvl with a drawing.
class SaveFolderPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"ball.scene", "walk.lvl", "bottle.crm", "pics.seq", "plain",
                                 "plain/deep.scene", "images.tiff"}) {
            fs::create_directories(folder / name);
        }
        write_text_file(folder / "ball.scene/kvd", "scene");
        fs::create_directories(home / "shot/S.lvl");
        write_text_file(home / "shot/S.lvl/1.drw", "drawing");
        KRVUIServices::set_ui_services(&panels);
    }
    void TearDown() override { KRVUIServices::set_ui_services(&harness.ui()); }

    // Runs the save panel titled title for ext, starting in the folder, as
    // the programs run it; answers what it chose ("" when cancelled).
    std::string run(const char* title, const char* ext) {
        KRVUIServices::FilePanel panel;
        panel.title = title;
        panel.extensions = {ext};
        panel.folder = folder.path();
        KRVString chosen;
        if (!panels.run_file_save_panel(panel, chosen)) {
            return "";
        }
        return chosen.str();
    }

    KRVAppTestHarness harness;
    ScratchFolder folder;
    ScratchFolder home;
    ScopedEnv home_env{"HOME", home.path().c_str()};
    ChoosingServices panels;
};

// The panel's list and the place of an entry in it, once the folder's
// entries have come in (the file system model reads them in the
// background).
QAbstractItemView* list_of(QFileDialog& panel) {
    return panel.findChild<QAbstractItemView*>("listView");
}

QPoint entry_point(QFileDialog& panel, const std::string& path) {
    QAbstractItemView* list = list_of(panel);
    auto* files = qobject_cast<QFileSystemModel*>(list->model());
    if (files == nullptr) {
        return QPoint();
    }
    QPoint at;
    wait_until([&] {
        const QModelIndex index = files->index(QString::fromStdString(path));
        list->doItemsLayout();
        const QRect rect = index.isValid() ? list->visualRect(index) : QRect();
        at = rect.center();
        return rect.isValid() && list->viewport()->rect().contains(at);
    });
    return at;
}

QPushButton* accept_button(QFileDialog& panel) {
    auto* buttons = panel.findChild<QDialogButtonBox*>("buttonBox");
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
}

QPushButton* cancel_button(QFileDialog& panel) {
    auto* buttons = panel.findChild<QDialogButtonBox*>("buttonBox");
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
}

}  // namespace

// A path typed as the panel opens, then Return: an existing folder of the
// panel's kind is chosen (full path, name in the folder shown, name without
// its extension, a trailing '/', "~"), a new name too; any other folder --
// plain, another document kind, a folder named like a file -- is entered.
TEST_F(SaveFolderPanel, ATypedPathAndReturnChooseAFolderOfThePanelsKindAndEnterAnyOther) {
    struct Case {
        const char* title;
        const char* ext;
        std::string typed;
        std::string chosen;  // else the panel stays up, showing:
        std::string shows;
    };
    const Case cases[] = {
        {"Save Scene", "scene", folder / "ball.scene", folder / "ball.scene", ""},
        {"Save Scene", "scene", "ball.scene", folder / "ball.scene", ""},
        {"Save Scene", "scene", "ball", folder / "ball.scene", ""},
        {"Save Scene", "scene", "ball.scene/", folder / "ball.scene", ""},
        {"Save Scene", "scene", "plain/deep.scene", folder / "plain/deep.scene", ""},
        {"Save Scene", "scene", "new", folder / "new.scene", ""},
        {"Save Scene", "scene", "plain", "", folder / "plain"},
        {"Save Scene", "scene", "walk.lvl", "", folder / "walk.lvl"},
        {"New Level", "lvl", "~/shot/S.lvl", home / "shot/S.lvl", ""},
        {"New Level", "lvl", "walk.lvl", folder / "walk.lvl", ""},
        {"New Model", "crm", "bottle", folder / "bottle.crm", ""},
        {"Save as Tiffs", "seq", "pics.seq", folder / "pics.seq", ""},
        {"Save Image", "tiff", "images.tiff", "", folder / "images.tiff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + c.typed);
        panels.type_next(c.typed);
        EXPECT_EQ(run(c.title, c.ext), c.chosen);
        EXPECT_EQ(panels.inq_started_in(), folder.path());
        EXPECT_EQ(panels.inq_left_showing(), c.shows);
    }
    // Nothing was made or changed on the way.
    EXPECT_FALSE(fs::exists(folder / "new.scene"));
    EXPECT_EQ(read_text_file(folder / "ball.scene/kvd"), "scene");
    EXPECT_EQ(list_folder(folder / "ball.scene"), "kvd");
}

// The same in the list: a folder of the panel's kind clicked then Save or
// Return, or double-clicked, is chosen, and Save says "Save" while it is
// selected; a plain folder double-clicked is entered.
TEST_F(SaveFolderPanel, AFolderOfThePanelsKindChosenInTheListIsChosenWhole) {
    enum class Way { click_then_save, click_then_return, double_click };
    struct Case {
        const char* name;
        std::string entry;
        Way way;
        std::string chosen;  // else the panel stays up, showing:
        std::string shows;
    };
    const Case cases[] = {
        {"click, Save", folder / "ball.scene", Way::click_then_save, folder / "ball.scene", ""},
        {"click, Return", folder / "ball.scene", Way::click_then_return, folder / "ball.scene", ""},
        {"double-click", folder / "ball.scene", Way::double_click, folder / "ball.scene", ""},
        {"double-click on a plain folder", folder / "plain", Way::double_click, "",
         folder / "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string label;
        bool enabled = false;
        panels.hand_next([&](QFileDialog& panel) {
            QAbstractItemView* list = list_of(panel);
            ASSERT_NE(list, nullptr);
            const QPoint at = entry_point(panel, c.entry);
            ASSERT_FALSE(at.isNull());
            if (c.way == Way::double_click) {
                panel_hand::double_click(list->viewport(), at);
                return;
            }
            panel_hand::click(list->viewport(), at);
            QPushButton* save = accept_button(panel);
            ASSERT_NE(save, nullptr);
            label = save->text().remove('&').toStdString();
            enabled = save->isEnabled();
            if (c.way == Way::click_then_save) {
                panel_hand::click(save);
            } else {
                panel_hand::key(list, Qt::Key_Return);
            }
        });
        EXPECT_EQ(run("Save Scene", "scene"), c.chosen);
        EXPECT_EQ(panels.inq_left_showing(), c.shows);
        if (c.way != Way::double_click) {
            EXPECT_EQ(label, "Save");
            EXPECT_TRUE(enabled);
        }
    }
}

// Through FileSavePanel, as Orvane's first Save and the sequence and image
// commands run it: the folder chosen is asked about before anything happens.
TEST_F(SaveFolderPanel, AnExistingSceneTypedIntoTheSavePanelIsAskedAboutBeforeReplacing) {
    panels.type_next("ball");
    panels.queue_replace_answer(false);
    FileSavePanel panel("Save Scene", "scene");
    EXPECT_FALSE(panel.run_modal(KRVString(folder.path())));
    ASSERT_EQ(panels.inq_questions().size(), 1u);
    const auto& asked = panels.inq_questions().front();
    EXPECT_EQ(asked.kind, KRVScriptedUIServices::Kind::replace);
    EXPECT_EQ(asked.message.str(), "ball.scene already exists. Do you want to replace it?");
    EXPECT_EQ(asked.choices, std::vector<KRVString>{KRVString(folder / "ball.scene")});
    EXPECT_TRUE(asked.answered);
}

// Offscreen, the press reaches the completion list as the window system
// routes it while a popup is up; the release then goes to what is under it.
TEST_F(SaveFolderPanel, AClickOnCancelOrSaveWhileTheCompletionListIsOpenActsAtOnce) {
    struct Case {
        const char* button;
        std::string chosen;
    };
    const Case cases[] = {{"Cancel", ""}, {"Save", folder / "ba.scene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        bool listed = false;
        panels.hand_next([&](QFileDialog& panel) {
            auto* ours = qobject_cast<KRVFileDialog*>(&panel);
            ASSERT_NE(ours, nullptr);
            QWidget* list = ours->inq_completion_list();
            ASSERT_NE(list, nullptr);
            // The completion list offers what the panel's folder is known
            // to hold: the folder is read on a thread of the panel's own,
            // and letters typed before it is read open no list.
            ASSERT_FALSE(entry_point(panel, folder / "ball.scene").isNull());
            file_panel_hand::type_text("ba");
            listed = wait_until([list] { return list->isVisible(); });
            QPushButton* button =
                std::string(c.button) == "Cancel" ? cancel_button(panel) : accept_button(panel);
            ASSERT_NE(button, nullptr);
            const QPoint global = button->mapToGlobal(button->rect().center());
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(list->mapFromGlobal(global)),
                              QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(QApplication::activePopupWidget() != nullptr
                                        ? QApplication::activePopupWidget()
                                        : list,
                                    &press);
            panel_hand::send_mouse(button, QEvent::MouseButtonRelease, button->rect().center(),
                                   Qt::NoButton);
        });
        EXPECT_EQ(run("Save Scene", "scene"), c.chosen);
        EXPECT_TRUE(listed);
        // Closed by the click, not by the hand's cancelling.
        EXPECT_EQ(panels.inq_left_showing(), "");
    }
}

// On a real X display, with the X server's own input: keys typed open the
// completion list, and a click on Cancel or Save while it is open acts at
// once; an existing scene's name typed and Return is chosen, and a plain
// folder's name typed and Return is entered with the list closed. Under a
// window manager as on a bare display.
TEST_F(SaveFolderPanel, FileSavePanelOnScreenUnderWindowManagerTakesClicksAndKeysWithTheListOpen) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs a real X display";
    }
    xtestinput::Input hand;
    if (!hand.ok()) {
        GTEST_SKIP() << hand.why();
    }
    enum class Then { click_cancel, click_save, press_return };
    struct Case {
        const char* name;
        const char* typed;  // letters
        Then then;
        std::string chosen;  // else the panel stays up, showing:
        std::string shows;
    };
    const Case cases[] = {
        {"Cancel with the list open", "ba", Then::click_cancel, "", ""},
        {"Save with the list open", "ba", Then::click_save, folder / "ba.scene", ""},
        {"an existing scene's name, Return", "ball", Then::press_return, folder / "ball.scene", ""},
        {"a plain folder's name, Return", "plain", Then::press_return, "", folder / "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool listed = false;
        bool list_left_open = false;
        panels.hand_next([&](QFileDialog& panel) {
            auto* ours = qobject_cast<KRVFileDialog*>(&panel);
            ASSERT_NE(ours, nullptr);
            QWidget* list = ours->inq_completion_list();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(wait_until([&panel] {
                return panel.windowHandle() != nullptr && panel.windowHandle()->isExposed() &&
                       QApplication::focusWidget() != nullptr;
            }));
            // Typed once the folder is read, as above.
            ASSERT_FALSE(entry_point(panel, folder / "ball.scene").isNull());
            for (const char* k = c.typed; *k != '\0'; ++k) {
                const char name[2] = {*k, '\0'};
                ASSERT_TRUE(hand.tap(name));
            }
            listed = wait_until([list] { return list->isVisible(); });
            if (c.then == Then::press_return) {
                ASSERT_TRUE(hand.tap("Return"));
            } else {
                QPushButton* button =
                    c.then == Then::click_cancel ? cancel_button(panel) : accept_button(panel);
                ASSERT_NE(button, nullptr);
                const QPoint at = button->mapToGlobal(button->rect().center());
                ASSERT_TRUE(hand.click(at.x(), at.y()));
            }
            if (!c.shows.empty()) {
                // Entered: the list of the folder left must not stay over
                // the buttons.
                wait_until([&panel, &c] {
                    return panel.directory().absolutePath().toStdString() == c.shows;
                });
                QApplication::processEvents();
                list_left_open = list->isVisible();
                return;
            }
            wait_until([&panel] { return !panel.isVisible(); });
        });
        EXPECT_EQ(run("Save Scene", "scene"), c.chosen);
        EXPECT_TRUE(listed);
        EXPECT_EQ(panels.inq_left_showing(), c.shows);
        EXPECT_FALSE(list_left_open);
    }
}
