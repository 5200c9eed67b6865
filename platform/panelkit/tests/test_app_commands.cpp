// Menus, accelerators and the command table of the application framework.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppTestFixtures.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace apptest;

namespace {

// A window that records the command ids without a tag it is sent.
class CommandWindow : public KRVWindow {
  public:
    // Returning true marks every id as handled. The vector keeps the order and any repeats, so a
    // test can compare the whole sequence.
    bool handle_command(int command_id) override {
        commands.push_back(command_id);
        return true;
    }
    std::vector<int> commands;
};

// An undoable assignment to an int that belongs to the caller. Only the pointer is kept, so the
// int has to live as long as anything may still run the event forwards or backwards.
class SetValueEvt : public ChangeEvt {
  public:
    SetValueEvt(int* target, int value)
        : ChangeEvt(nullptr, true), m_target(target), m_new(value) {}

  protected:
    // The old value is read when the action runs, not in the constructor, so changes made to the
    // target in between are kept. With the target at 0 and a new value of 5, this stores 0 and
    // writes 5, and the opposite action writes 0 back.
    void do_action() override {
        m_old = *m_target;
        *m_target = m_new;
    }
    void do_opp_action() override { *m_target = m_old; }

  private:
    int* m_target;
    int m_new;
    // Holds 0 until do_action has run once, so the opposite action means something only after
    // that.
    int m_old = 0;
};

}  // namespace

TEST_F(AppTest, EachCommandIdGetsOneActionCarryingItsIdAndTag) {
    struct Case {
        int id;
        int tag;
    };
    // The cases mix ids with and without a tag. An id that the tag table lacks must still get an
    // action, with -1 standing for "no tag".
    for (const Case& c : {Case{id_new, tag_new}, Case{id_open, tag_open}, Case{id_print, -1},
                          Case{id_unlisted, -1}, Case{id_select_all, tag_select_all}}) {
        QAction* action = app->inq_action(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        // The id kept in data() is also how a menu entry can be recognised when its text has
        // changed.
        EXPECT_EQ(action->data().toInt(), c.id);
        EXPECT_EQ(action->property("krv_tag").toInt(), c.tag) << c.id;
    }
    // A later table changes the tags the actions carry.
    app->set_tag_cmd_table({id_open, 999});
    EXPECT_EQ(app->inq_action(id_open)->property("krv_tag").toInt(), 999);
    // The table is a flat list of id and tag pairs, and a new one replaces the old one instead of
    // adding to it. After {id_open, 999}, id_new is no longer listed and falls back to -1.
    EXPECT_EQ(app->inq_action(id_new)->property("krv_tag").toInt(), -1);
}

TEST_F(AppTest, ChoosingAMenuItemRunsMenuCommandWithItsTag) {
    ASSERT_TRUE(harness->choose_menu_item(id_new));
    ASSERT_TRUE(harness->choose_menu_item(id_open));
    // Comparing the whole list checks the order too, and fails if one choice runs its command
    // twice.
    EXPECT_EQ(app->tags, (std::vector<int>{tag_new, tag_open}));
}

TEST_F(AppTest, IdsWithoutATagNeverReachMenuCommand) {
    CommandWindow window;
    // No main window: nothing takes them.
    ASSERT_TRUE(harness->choose_menu_item(id_print));
    // The result is true although nothing handles the id. It tells that the item could be chosen,
    // not that a command had an effect.
    ASSERT_TRUE(harness->choose_menu_item(id_unlisted));
    EXPECT_TRUE(app->tags.empty());
    // With a main window, it gets them, still without any tag being run.
    KRVMDIWindow* frame = new KRVMDIWindow;
    frame->Create(&window, "Sheet", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                  KRVRectangle());
    // The window has to be the main one before the next items are chosen, because an id without a
    // tag goes to whichever window is main at that moment.
    window.make_key_and_order_to_front();
    ASSERT_TRUE(harness->choose_menu_item(id_print));
    ASSERT_TRUE(harness->choose_menu_item(id_cut));
    EXPECT_TRUE(app->tags.empty());
    // The two ids chosen before the window existed are absent: they were dropped, not kept for the
    // first window to appear.
    EXPECT_EQ(window.commands, (std::vector<int>{id_print, id_cut}));
}

TEST_F(AppTest, AcceleratorKeysSendTheSameCommandsAsTheMenu) {
    struct Case {
        const char* key;
        int tag;
    };
    // Alt+Return and Alt+Enter are separate cases because Qt has one key code for the main Return
    // key and another for Enter on the keypad. Both must lead to the same tag.
    for (const Case& c : {Case{"Ctrl+N", tag_new}, Case{"Ctrl+A", tag_select_all},
                          Case{"Alt+Return", tag_properties}, Case{"Alt+Enter", tag_properties},
                          Case{"Ctrl+Z", tag_undo}}) {
        // Emptied for each key, so that the comparison below sees the result of one key press
        // alone.
        app->tags.clear();
        ASSERT_TRUE(harness->press_key(c.key)) << c.key;
        EXPECT_EQ(app->tags, std::vector<int>{c.tag}) << c.key;
    }
    // A key without a binding sends nothing.
    app->tags.clear();
    // press_key succeeds for an unbound key too, so its result cannot show whether a command ran.
    // The tag list has to be checked.
    ASSERT_TRUE(harness->press_key("Ctrl+K"));
    EXPECT_TRUE(app->tags.empty());
}

TEST_F(AppTest, AGreyedItemIgnoresItsMenuItemAndItsKey) {
    app->lock_enabled = false;
    // The flag reaches the item through the update handler during an idle pass. Without the pass,
    // the checks below would see the item's earlier state.
    harness->run_idle_pass();
    EXPECT_FALSE(app->inq_menu_item_enabled(id_lock));
    // A greyed item makes choose_menu_item return false, unlike an enabled item whose command
    // nobody handles.
    EXPECT_FALSE(harness->choose_menu_item(id_lock));
    harness->press_key("Ctrl+L");
    EXPECT_TRUE(app->tags.empty());
    app->lock_enabled = true;
    harness->run_idle_pass();
    harness->press_key("Ctrl+L");
    // Exactly one tag: the key pressed while the item was grey was discarded, not held back until
    // the item was enabled.
    EXPECT_EQ(app->tags, std::vector<int>{tag_lock});
}

TEST_F(AppTest, CheckMarksFollowTheUpdateHandlerNotTheClick) {
    // Brings the item in line with the program's flags before its mark is first read.
    harness->run_idle_pass();
    EXPECT_FALSE(app->inq_menu_item_checked(id_lock));
    app->locked = true;
    harness->run_idle_pass();
    EXPECT_TRUE(app->inq_menu_item_checked(id_lock));
    // Choosing the item runs the command; the mark only changes when the
    // program says so.
    ASSERT_TRUE(harness->choose_menu_item(id_lock));
    // A checkable QAction flips its own mark when triggered, which would clear it here. It must
    // still be set, without another idle pass having restored it.
    EXPECT_TRUE(app->inq_menu_item_checked(id_lock));
    EXPECT_EQ(app->tags, std::vector<int>{tag_lock});
}

TEST_F(AppTest, ItemTextSetByIdShowsInTheMenu) {
    ASSERT_TRUE(app->set_menu_item_text(id_open, KRVString("Open &Scene...")));
    QMenu* file = app->inq_menu(0);
    ASSERT_NE(file, nullptr);
    bool found = false;
    for (QAction* a : file->actions()) {
        // The entry is looked up by the command id in its data, since the text is the very thing
        // being changed.
        if (a->data().toInt() == id_open) {
            EXPECT_EQ(a->text(), "Open &Scene...");
            found = true;
        }
    }
    // Without this check the test would pass when the loop met no matching entry and so compared
    // nothing.
    EXPECT_TRUE(found);
    EXPECT_EQ(app->inq_menu_item_text(id_open), "Open &Scene...");
    // An id that no item carries makes the call return false.
    EXPECT_FALSE(app->set_menu_item_text(4242, KRVString("no such item")));
}

TEST_F(AppTest, AcceleratorsReplaceTheShortcutHintsOfTheItemTexts) {
    // Qt shows the part of an item text after a tab as its shortcut hint. Where a real shortcut is
    // bound, that part is gone from the text and the key sits in the action instead.
    EXPECT_EQ(app->inq_menu_item_text(id_new), "&New");
    // PortableText spells the key the same way on each platform and in each language, so the
    // comparison holds everywhere.
    EXPECT_EQ(app->inq_action(id_new)->shortcut().toString(QKeySequence::PortableText), "Ctrl+N");
    // An item without an accelerator keeps its hint.
    EXPECT_EQ(app->inq_menu_item_text(id_print), "&Print...\tCtrl+P");
}

TEST_F(AppTest, UndoItemReadsTheLabelAfterAnEditAndGreysWithNothingToUndo) {
    ChangeMngr undo(10);
    ChangeRecorder recorder(&undo);
    // The manager is a local object and the application keeps using it from here on, so it has to
    // be taken away again before the test ends.
    app->set_undo_manager(&undo);
    harness->run_idle_pass();
    EXPECT_EQ(app->inq_menu_item_text(id_undo), "Undo");
    // With no recorded change, the label has no operation name and the item is grey.
    EXPECT_FALSE(app->inq_menu_item_enabled(id_undo));

    int value = 0;
    auto* evt = new SetValueEvt(&value, 5);
    evt->toggle();
    recorder.add(evt);
    // Closes the recorded change under the name that the menu items append to "Undo" and, once it
    // is undone, to "Redo".
    recorder.end("Paste");
    harness->run_idle_pass();
    EXPECT_EQ(app->inq_menu_item_text(id_undo), "Undo Paste");
    EXPECT_TRUE(app->inq_menu_item_enabled(id_undo));
    EXPECT_EQ(app->inq_menu_item_text(id_redo), "Redo");
    EXPECT_FALSE(app->inq_menu_item_enabled(id_redo));

    // Undoing moves the change to the redo side, so after the next idle pass the two items swap:
    // "Undo" is plain and grey, "Redo Paste" is enabled.
    undo.undo();
    harness->run_idle_pass();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(app->inq_menu_item_text(id_undo), "Undo");
    EXPECT_FALSE(app->inq_menu_item_enabled(id_undo));
    EXPECT_EQ(app->inq_menu_item_text(id_redo), "Redo Paste");
    EXPECT_TRUE(app->inq_menu_item_enabled(id_redo));
    // The greyed item's key does nothing.
    app->tags.clear();
    // The same key sends tag_undo while the item is enabled, so an empty list here is due to the
    // greying.
    harness->press_key("Ctrl+Z");
    EXPECT_TRUE(app->tags.empty());
    // The application must let go of the manager before this local object is destroyed. The test
    // uses only EXPECT checks, which do not return early, so this line is reached even after a
    // failed one.
    app->set_undo_manager(nullptr);
}

TEST_F(AppTest, ServiceItemsAreAddedToASubmenuAndThePlaceholderRemoved) {
    // The path {2, 1} counts from zero: the second entry of the third menu. It is the same place
    // that inq_menu(2)->actions()[1] reaches below.
    ASSERT_TRUE(app->append_menu_item({2, 1}, 2400, KRVString("Scan")));
    // The new item was added at the end, so position 0 is still the placeholder. After the removal
    // one entry is left.
    ASSERT_TRUE(app->remove_menu_item({2, 1}, 0));
    // Setting the table after the item was added shows that an existing item picks up its tag from
    // a later table.
    app->set_tag_cmd_table({2400, 501});
    QMenu* services = app->inq_menu(2)->actions()[1]->menu();
    // Asserted because the next line indexes the list.
    ASSERT_EQ(services->actions().size(), 1);
    EXPECT_EQ(services->actions()[0]->text(), "Scan");
    ASSERT_TRUE(harness->choose_menu_item(2400));
    EXPECT_EQ(app->tags, std::vector<int>{501});
    EXPECT_EQ(app->inq_action(1), nullptr);
    // Entry 0 of that menu is an ordinary item, so the call refuses it and does not turn it into a
    // submenu.
    EXPECT_FALSE(app->append_menu_item({2, 0}, 2401, KRVString("not a submenu")));
    // Position 5 lies beyond the one remaining entry, which is reported as false.
    EXPECT_FALSE(app->remove_menu_item({2, 1}, 5));
}

TEST_F(AppTest, HelpTagsAreServedByTheFramework) {
    ASSERT_TRUE(harness->choose_menu_item(id_about));
    ASSERT_EQ(harness->ui().inq_questions().size(), 1u);
    EXPECT_EQ(harness->ui().inq_questions()[0].title, "About Tester");
    // A help page that is not installed is reported, not opened.
    app->menu_command(KRVApp_PBC::tag_contents);
    // Questions pile up in one list, so the About box stays at index 0 and the new alert is at
    // index 1.
    ASSERT_EQ(harness->ui().inq_questions().size(), 2u);
    EXPECT_TRUE(harness->ui().inq_questions()[1].message.contains("is not installed"));
    // A missing page is noticed before any browser is started.
    EXPECT_TRUE(app->started.empty());
}

TEST_F(AppTest, HelpPagesAreTheProgramsOwnAndOpenInTheBrowserWithoutAShell) {
    apptest::AppScratchFolder common;
    // Help pages are looked up below this folder, as help/tester/<topic>.html, with the program's
    // name in lower case.
    ScopedEnv env("CELVAN_COMMON_DIR", common.path().c_str());
    const std::string folder = common.path() + "/help/tester";
    std::filesystem::create_directories(folder);
    for (const char* topic : {"introduction", "contents", "index", "terms"}) {
        std::ofstream(folder + "/" + topic + ".html") << "<html></html>";
    }
    struct Case {
        int tag;
        const char* page;
    };
    std::vector<KRVString> opened;
    // The opener stores into a local list by reference. It is replaced further down, while that
    // list still exists.
    app->set_help_opener([&opened](const KRVString& page) {
        opened.push_back(page);
        return true;
    });
    for (const Case& c :
         {Case{KRVApp_PBC::tag_introduction, "introduction"},
          Case{KRVApp_PBC::tag_contents, "contents"}, Case{KRVApp_PBC::tag_index, "index"},
          Case{KRVApp_PBC::tag_terms, "terms"}}) {
        const std::string expected = folder + "/" + c.page + ".html";
        // The path comes from the tag alone: tag_index gives the folder followed by "/index.html".
        EXPECT_EQ(KRVApp_PBC::inq_help_page_path(c.tag).str(), expected) << c.page;
        app->menu_command(c.tag);
        // Asserted because calling back() on an empty vector is undefined.
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().str(), expected);
    }
    EXPECT_TRUE(harness->ui().inq_questions().empty());

    // An opener that fails is reported.
    app->set_help_opener([](const KRVString&) { return false; });
    // The page exists, so the one alert that follows comes from the opener's false and not from
    // the lookup.
    app->menu_command(KRVApp_PBC::tag_index);
    ASSERT_EQ(harness->ui().inq_questions().size(), 1u);
    EXPECT_TRUE(harness->ui().inq_questions()[0].message.contains("could not be shown"));

    // The default opener hands the browser the page's address as one
    // argument, escaped, never a shell line.
    std::filesystem::create_directories(common.path() + "/odd name;x");
    // Sets the same variable a second time within the test. Locals are destroyed in reverse order,
    // so this setting ends before the first one does.
    ScopedEnv odd("CELVAN_COMMON_DIR", (common.path() + "/odd name;x").c_str());
    std::filesystem::create_directories(common.path() + "/odd name;x/help/tester");
    std::ofstream(common.path() + "/odd name;x/help/tester/terms.html") << "<html></html>";
    ScopedEnv browser("BROWSER", "my-browser");
    // A null opener brings back the default behaviour, which the BROWSER variable steers.
    app->set_help_opener(nullptr);
    app->menu_command(KRVApp_PBC::tag_terms);
    ASSERT_EQ(app->started.size(), 1u);
    // One program name and one argument. If the address had been split at the space in the folder
    // name, there would be more.
    ASSERT_EQ(app->started[0].size(), 2u);
    EXPECT_EQ(app->started[0][0], "my-browser");
    // The space becomes %20 and the semicolon %3B, while the slashes stay as they are.
    EXPECT_EQ(app->started[0][1],
              "file://" + common.path() + "/odd%20name%3Bx/help/tester/terms.html");
}

TEST_F(AppTest, WithoutABrowserSetHelpShowsItsPagesInTheProgramsOwnWindow) {
    apptest::AppScratchFolder common;
    ScopedEnv env("CELVAN_COMMON_DIR", common.path().c_str());
    // A null value stands for BROWSER not being set, which is what sends the default opener to the
    // program's own window.
    ScopedEnv no_browser("BROWSER", nullptr);
    const std::string folder = common.path() + "/help/tester";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the page is complete on disk
    // before the help window reads it. Its link is relative and carries a fragment, so following
    // it tests both.
    std::ofstream(folder + "/contents.html")
        << "<!DOCTYPE html><html><head><title>Tester Help: Using Tester</title></head><body>"
           "<h1>Using Tester</h1><p>See the <a href=\"terms.html#use\">terms of use</a>.</p>"
           "</body></html>";
    std::ofstream(folder + "/terms.html")
        << "<!DOCTYPE html><html><head><title>Tester Help: Terms</title></head><body>"
           "<h1>Terms</h1><h2 id=\"use\">Use</h2><p>without warranty</p></body></html>";
    app->set_help_opener(nullptr);

    // Help > Contents: the page, in the program's window, nothing started.
    app->menu_command(KRVApp_PBC::tag_contents);
    EXPECT_TRUE(harness->ui().inq_questions().empty());
    EXPECT_TRUE(app->started.empty());
    KRVHelpWindow* help = app->inq_help_window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle().toStdString(), "Tester Help: Using Tester");
    QTextBrowser* page = help->inq_browser();
    // The link's words run on within the sentence, which shows that the page was rendered and not
    // displayed as raw markup.
    EXPECT_TRUE(page->toPlainText().contains("See the terms of use."));
    // Saves a picture for people to look at when the variable is set. It checks nothing, and a
    // failed save is ignored.
    if (const char* keep = std::getenv("CELVAN_SCREENSHOT_DIR")) {
        help->grab().save(QString::fromLocal8Bit(keep) + "/help_window.png", "PNG");
    }

    // A click on the link follows it; Back comes back.
    QTextCursor link = page->document()->find("terms of use");
    ASSERT_FALSE(link.isNull());
    QTextCursor middle(page->document());
    // Aims at the middle of the link text. If the words started at position 20 and ended at 32,
    // this would be 26, well away from both edges.
    middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
    // cursorRect gives viewport coordinates, so the mouse events below go to the viewport and not
    // to the browser widget around it.
    const QPoint at = page->cursorRect(middle).center();
    // A link is followed on release, and only after a press on it, so both events are sent in this
    // order.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt expects buttons() to give the state after the event: the left button is down after
        // the press, and none is down after the release.
        QMouseEvent click(type, at, page->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(page->viewport(), &click);
    }
    // The link was "terms.html#use", but the page is reported as the plain file path without the
    // fragment.
    EXPECT_EQ(help->inq_page().toStdString(), folder + "/terms.html");
    EXPECT_TRUE(page->toPlainText().contains("without warranty"));
    EXPECT_EQ(help->windowTitle().toStdString(), "Tester Help: Terms");
    // findChild matches the object name, so the button must keep the name "Back" whatever text or
    // icon it shows.
    auto* back = help->findChild<QToolButton*>(QStringLiteral("Back"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(help->inq_page().toStdString(), folder + "/contents.html");

    // A page that cannot be read: the alert names it and says what to do.
    std::filesystem::create_directories(folder + "/index.html");
    // index.html is a directory here: the path exists, so the page does not count as absent, yet
    // it cannot be read as a file.
    app->menu_command(KRVApp_PBC::tag_index);
    ASSERT_EQ(harness->ui().inq_questions().size(), 1u);
    const std::string said = harness->ui().inq_questions()[0].message.str();
    EXPECT_NE(said.find("\"" + folder + "/index.html\""), std::string::npos) << said;
    EXPECT_NE(said.find("build or install Celvan again"), std::string::npos) << said;
    // A failed page leaves the window on the one it was showing.
    EXPECT_EQ(help->inq_page().toStdString(), folder + "/contents.html");

    // A browser named by BROWSER that does not start: the alert names the
    // page and the setting.
    ScopedEnv browser("BROWSER", "no-such-browser");
    // With BROWSER set, the page goes to that program and not to the help window. This flag makes
    // the start fail.
    app->start_fails = true;
    app->menu_command(KRVApp_PBC::tag_terms);
    ASSERT_EQ(harness->ui().inq_questions().size(), 2u);
    const std::string said2 = harness->ui().inq_questions()[1].message.str();
    EXPECT_NE(said2.find("\"" + folder + "/terms.html\""), std::string::npos) << said2;
    EXPECT_NE(said2.find("Set BROWSER to a web browser"), std::string::npos) << said2;
}

TEST_F(AppTest, ExitAsksAboutToTerminateBeforeEndingTheProgram) {
    app->allow_quit = false;
    // The item counts as chosen although the program then refuses to end.
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    EXPECT_FALSE(app->terminated_called);
    // A refused exit must leave automatic updating on, since the program carries on. It goes off
    // only when the exit really takes place.
    EXPECT_TRUE(app->inq_auto_update());
    app->allow_quit = true;
    ASSERT_TRUE(harness->choose_menu_item(id_exit));
    EXPECT_TRUE(app->terminated_called);
    EXPECT_FALSE(app->inq_auto_update());
}

TEST_F(AppTest, WindowCommandsArrangeTheChildWindows) {
    KRVWindow a;
    KRVWindow b;
    // Both windows start with the same rectangle, so any difference in position later comes from
    // the tiling.
    for (KRVWindow* w : {&a, &b}) {
        auto* frame = new KRVMDIWindow;
        frame->Create(w, "Child", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                      KRVRectangle(Vector2(0, 0), 200, 100));
    }
    // The events are processed so that the new size has reached the child area before the windows
    // are tiled in it.
    app->inq_main_frame()->resize(800, 600);
    harness->process_events();
    EXPECT_TRUE(app->framework_command(KRVApp_PBC::id_window_tile_vert));
    // Side by side, each as high as the area.
    EXPECT_NE(a.inq_frame().inq_left(), b.inq_frame().inq_left());
    EXPECT_DOUBLE_EQ(a.inq_frame().inq_height(), b.inq_frame().inq_height());
    EXPECT_TRUE(app->framework_command(KRVApp_PBC::id_window_tile_horz));
    // Stacked one above the other, so the bottoms differ and the widths agree.
    EXPECT_NE(a.inq_frame().inq_bottom(), b.inq_frame().inq_bottom());
    EXPECT_DOUBLE_EQ(a.inq_frame().inq_width(), b.inq_frame().inq_width());
    EXPECT_TRUE(harness->choose_menu_item(id_cascade));
    // The cascade item is handled inside the framework, so menu_command is not run for it.
    EXPECT_TRUE(app->tags.empty());
}

TEST(AppWithoutMenu, AMissingMenuResourceFailsStartUp) {
    KRVAppTestHarness harness;
    class NoMenuApp : public KRVApp {
      public:
        // Returning 0 tells the framework that start-up failed, and any other value lets it go on.
        int InitInstance() override { return initialize("IDR_NO_SUCH_MENU") ? 1 : 0; }
    } app;
    EXPECT_FALSE(harness.start(app));
    // The main frame exists even after the failed start. Only the menus are absent, and asking for
    // one gives null.
    ASSERT_NE(app.inq_main_frame(), nullptr);
    EXPECT_EQ(app.inq_menu(0), nullptr);
}

TEST_F(AppTest, PumpingHandlesWaitingEventsAndReportsAQuit) {
    int handled = 0;
    // A queued call does not run here. It waits in the event queue of the frame's thread, so the
    // count stays 0 until the messages are pumped.
    QMetaObject::invokeMethod(
        app->inq_main_frame(), [&handled] { ++handled; }, Qt::QueuedConnection);
    EXPECT_TRUE(app->pump_messages());
    EXPECT_EQ(handled, 1);
    app->quit_app();
    // The quit request shows up as false from the next pump, which is how a caller's own loop
    // learns that it must stop.
    EXPECT_FALSE(app->pump_messages());
}

namespace {

// What the status line shows: its message, or else its visible labels.
QString status_line_text(KRVMainFrame* main) {
    QStatusBar* bar = main->statusBar();
    // A temporary message hides the normal labels in a QStatusBar, so it is what the user reads
    // while there is one.
    if (!bar->currentMessage().isEmpty()) {
        return bar->currentMessage();
    }
    QString text;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the main window did. isVisible would be
        // false for each label while the window itself is not on screen.
        if (label->isVisibleTo(main)) {
            text += label->text();
        }
    }
    return text;
}

}  // namespace

// A menu item's prompt covers the status line's idle text while the item is
// highlighted; when the menu closes the prompt goes and "Ready" shows again
// (not an empty line that reads as if something went wrong).
TEST_F(AppTest, TheStatusLineShowsReadyAgainWhenAMenuPromptGoes) {
    KRVMainFrame* main = app->inq_main_frame();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(status_line_text(main), QString("Ready"));
    QAction* open = app->inq_action(id_open);
    ASSERT_NE(open, nullptr);
    // An empty prompt would clear the line instead of covering it, so an item without a prompt is
    // given one.
    if (open->statusTip().isEmpty()) {
        open->setStatusTip("Opens a document");
    }
    // The pointer on the menu item, as a menu tells its window.
    open->showStatusText(main);
    EXPECT_EQ(status_line_text(main), open->statusTip());
    // The menu closed: it sends an empty prompt.
    QStatusTipEvent gone{QString()};
    QCoreApplication::sendEvent(main, &gone);
    EXPECT_EQ(status_line_text(main), QString("Ready"));
}
