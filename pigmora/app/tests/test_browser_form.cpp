// The browser window's form: the model and palette lists filled from the
// document, the two action menus with their enable rules and command ids,
// and the toolbar's orientation, track and placement commands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

// Gives the entries in menu order, so comparing the result checks their order as well as their
// wording.
std::vector<std::string> texts(const QMenu* menu) {
    std::vector<std::string> out;
    for (const QAction* a : menu->actions()) {
        out.push_back(a->text().toStdString());
    }
    return out;
}

class BrowserForm : public ::testing::Test {
  protected:
    void SetUp() override { ensure_qt(); }
    // Runs after the test body has returned, so a window held by a local unique_ptr is already
    // gone, while the fixture's own members still exist.
    void TearDown() override { DrawingProvider::delete_our_objects(); }
    ScratchFolder scratch;
    // Lent by address to the windows opened through open_document, so it must outlive them. As a
    // fixture member it lasts beyond the end of the test body.
    ChangeMngr undo{20};
};

}  // namespace

TEST_F(BrowserForm, ModelAndPaletteListsFollowTheDocument) {
    const fs::path path = fs::path(scratch.path()) / "coat.crm";
    KRVFile model(KRVString(path.c_str()));
    model.set_string_value("Name", "coat");
    KRVString why;
    ASSERT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why)) << why.str();
    KRVScriptedUIServices ui;
    // The document is opened from a second KRVFile on the same path, not from the object used to
    // create the files. The cast gives null both when nothing opened and when another kind of
    // window came back, and the assertion after it catches either case.
    auto* window = dynamic_cast<PGBrowserWindow*>(open_document(
        new KRVFile(KRVString(path.c_str())), &undo, true, false, false, 5, nullptr, 1, 1));
    ASSERT_NE(window, nullptr);
    // One model besides the system palette, named with its file.
    ASSERT_EQ(window->inq_model_list()->count(), 1);
    EXPECT_NE(window->inq_model_list()->itemText(0).toStdString().find(" ("), std::string::npos);
    EXPECT_EQ(window->inq_model_list()->currentIndex(), 0);
    ASSERT_EQ(window->inq_palette_list()->count(), 1);
    EXPECT_EQ(window->inq_palette_list()->item(0)->text(), QString("Painters'"));
    EXPECT_EQ(window->inq_palette_list()->currentRow(), 0);
    // The model's actions are in its menu, the first drawing selected.
    EXPECT_FALSE(window->inq_action_menu(false)->actions().isEmpty());
    int first = -1;
    int last = -1;
    window->inq_browser_canvas()->inq_sel(&first, &last);
    // A filled list must have its first drawing selected (0) and an empty one none (-1), so the
    // check holds however many drawings the default model files bring.
    EXPECT_EQ(first, window->inq_browser_canvas()->inq_list()->size() > 0 ? 0 : -1);
    delete window;
}

TEST_F(BrowserForm, ActionMenusSplitGreyAndRunByCommandId) {
    auto window = std::make_unique<PGBrowserWindow>();
    std::vector<std::string> ran;
    auto table = std::make_unique<PGActionTable>();
    // Builds an action that logs its own name. The name is captured by value because the outer
    // parameter is gone when the action runs, while the log is captured by reference so that all
    // three actions write to the same one.
    auto record = [&ran](const char* name) {
        return [&ran, name](PGBrowserWindow_PBC*, const KRVEvent*) {
            ran.push_back(name);
            return true;
        };
    };
    table->add("One", record("One"));
    // The third argument is the enable rule. This one refuses every time, which greys the entry
    // and also stops its command id from running it.
    table->add("Two", record("Two"), [](PGBrowserWindow_PBC*) { return false; });
    table->add("Three", record("Three"));
    // The first two actions stay in the first menu and the rest go to the second, whose button
    // takes the text given here. Command ids follow the order in the table and don't restart in
    // the second menu: "Three" is at index 2, so it gets 40200 + 2 = 40202.
    table->set_first_menu(2, "Palette");
    // The table is moved into the window, so it must be complete by now, and the local pointer is
    // null afterwards.
    window->init(nullptr, nullptr, nullptr, 1, 1, std::move(table));
    EXPECT_EQ(texts(window->inq_action_menu(false)), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(texts(window->inq_action_menu(true)), (std::vector<std::string>{"Three"}));
    EXPECT_EQ(window->inq_actions_button()->text(), QString("Palette"));
    EXPECT_EQ(window->inq_action_menu(true)->actions().at(0)->data().toInt(), 40202);

    // Applies the enable rules to the entries: "One" was added without a rule and stays enabled,
    // "Two" is greyed.
    window->update_action_menu(false);
    EXPECT_TRUE(window->inq_action_menu(false)->actions().at(0)->isEnabled());
    EXPECT_FALSE(window->inq_action_menu(false)->actions().at(1)->isEnabled());

    struct Case {
        int id;
        std::vector<std::string> ran;
    };
    // The return value tells whether the id lies in the action range, not whether anything ran. A
    // disabled action (40201) and ids past the last action (40203, 40299) still return true and
    // leave the log empty, while 40300 below is refused.
    for (const Case& c : std::vector<Case>{{40200, {"One"}},
                                           {40201, {}},  // disabled
                                           {40202, {"Three"}},
                                           {40203, {}},  // no such action
                                           {40299, {}}}) {
        ran.clear();
        EXPECT_TRUE(window->command_pressed(c.id)) << c.id;
        EXPECT_EQ(ran, c.ran) << c.id;
    }
    EXPECT_FALSE(window->command_pressed(40300));
    // The log was emptied for the last case, so this "One" can only come from the menu entry
    // itself.
    window->inq_action_menu(false)->actions().at(0)->trigger();
    EXPECT_EQ(ran.back(), "One");
}

TEST_F(BrowserForm, ToolbarSetsOrientationTrackStateAndPlacement) {
    auto window = std::make_unique<PGBrowserWindow>();
    window->init(nullptr, nullptr, nullptr, 1, 1, std::make_unique<PGActionTable>());
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    EXPECT_FALSE(window->inq_placement_above());
    struct Case {
        int id;
        int orientation;
        bool above;
    };
    // The orientation is the id less 2030, so 2031 gives 1. Starting with 2031 moves the placement
    // away from its initial false, and the next case then shows it being switched back.
    for (const Case& c : std::vector<Case>{{2031, 1, true}, {2032, 2, false}, {2030, 0, false}}) {
        EXPECT_TRUE(window->command_pressed(c.id));
        EXPECT_EQ(canvas->inq_orientation(), c.orientation) << c.id;
        EXPECT_EQ(window->inq_placement_above(), c.above) << c.id;
    }
    // Track ids are 2090 plus the state, so the first round sends 2092 and expects state 2.
    for (int state : {2, 1, 0}) {
        EXPECT_TRUE(window->command_pressed(2090 + state));
        EXPECT_EQ(canvas->inq_track_state(), state);
    }
    EXPECT_TRUE(window->command_pressed(2093));
    EXPECT_FALSE(window->command_pressed(2094));
    // Every toolbar button is there and enabled.
    int buttons = 0;
    // A separator is an action of the toolbar too, so it has to be left out of the count.
    for (QAction* a : window->inq_toolbar()->actions()) {
        if (!a->isSeparator()) {
            ++buttons;
            EXPECT_TRUE(a->isEnabled());
        }
    }
    EXPECT_EQ(buttons, 7);
}

TEST_F(BrowserForm, IdleStepFollowsTheColourAndMarksUnsavedWork) {
    const fs::path path = fs::path(scratch.path()) / "hat.crm";
    KRVFile model(KRVString(path.c_str()));
    model.set_string_value("Name", "hat");
    KRVString why;
    ASSERT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why)) << why.str();
    KRVScriptedUIServices ui;
    auto* window = dynamic_cast<PGBrowserWindow*>(open_document(
        new KRVFile(KRVString(path.c_str())), &undo, true, false, false, 5, nullptr, 1, 1));
    ASSERT_NE(window, nullptr);
    window->became_main();
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    PalTemplate* templ = nullptr;
    ASSERT_NE(window->inq_curr_palette_list(&templ), nullptr);
    // Cleared first, so that the template found after update() was recorded by that step and not
    // earlier, while the document was opening.
    colours->set_recorded_template(nullptr);
    colours->set_currlcol(TemplateColour(templ, 3));
    window->update();
    EXPECT_EQ(colours->inq_recorded_template(), templ);
    EXPECT_EQ(window->inq_model_list()->currentIndex(), 0);

    EXPECT_FALSE(window->inq_document_edited());
    window->inq_doc()->set_dirty(true);
    window->update();
    EXPECT_TRUE(window->inq_document_edited());
    // Clears the flag without informing anyone. The window's edited mark must still go at the next
    // update(), so the idle step can't depend on having been told.
    window->inq_doc()->set_dirty_no_inform(false);
    window->update();
    EXPECT_FALSE(window->inq_document_edited());
    delete window;
}
