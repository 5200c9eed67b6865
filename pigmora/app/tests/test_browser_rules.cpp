// Browser windows closing and saving together: the unsaved-changes
// question, documents sharing an unsaved palette template saved or closed
// with each other, what closing the current browser empties, and a quit
// after an agreed close.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;
using app_fixtures::PlainApp;

// Writes a level holding one drawing and returns its path. The level's path also serves as the
// drawing's folder, so "one" gives one.lvl with the drawing at one.lvl/1.drw, named "one 1". The
// drawing is saved first, then referenced under "Drawings", and the level is saved last so that it
// contains the reference. Failures are reported with EXPECT, so the path is returned even then.
fs::path write_level(const fs::path& folder, const char* name) {
    const fs::path level = folder / (std::string(name) + ".lvl");
    KRVFile file(KRVString(level.c_str()));
    file.set_string_value("Name", name);
    KRVFileReferenceList drawings;
    const fs::path path = level / "1.drw";
    auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
    RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                       nullptr);
    drawing.set_name(KRVString((std::string(name) + " 1").c_str()));
    drawing.set_dirty(true);
    EXPECT_TRUE(drawing.save());
    drawings.add(KRVFileReference(file, KRVFile(KRVString(path.c_str())), "Drawings"));
    file.set_reference_list_value("Drawings", drawings);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// Splits at each newline and always adds what follows the last one. "a\nb" gives "a" and "b", an
// empty text gives one empty line, and a trailing newline gives an empty last line.
std::vector<std::string> lines(const KRVString& text) {
    std::vector<std::string> out;
    std::string s = text.c_str();
    std::size_t start = 0;
    for (std::size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1) {
        out.push_back(s.substr(start, nl - start));
    }
    out.push_back(s.substr(start));
    return out;
}

// Starts the app with two open levels: windows[0] is "one" and windows[1] is "two", which is
// current because it was opened last. The vector isn't updated when a browser closes, so a test
// must not use an entry after its window has gone.
class BrowserRules : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        ASSERT_TRUE(harness.start(app));
        for (const char* name : {"one", "two"}) {
            const fs::path level = write_level(scratch.path(), name);
            ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str()))));
            // Opening a level makes its browser current, so this must be read before the next
            // level is opened.
            windows.push_back(PGBrowserWindow_PBC::inq_curr_window());
            paths.push_back(level.string());
        }
    }
    void TearDown() override {
        // Leftover dirty flags are cleared so that terminating meets no unsaved work and needs no
        // queued answer. It goes through the open windows and not the fixture's vector, which may
        // still hold closed ones.
        for (PGBrowserWindow_PBC* window : PGBrowserWindow_PBC::inq_open_windows()) {
            if (window->inq_doc() != nullptr) {
                window->inq_doc()->set_dirty_no_inform(false);
            }
        }
        if (shared != nullptr) {
            shared->set_dirty_no_inform(false);
        }
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // Both documents dirty, sharing an unsaved palette template.
    void share_a_dirty_template() {
        const PalTemplatesUsed* used = windows[0]->inq_doc()->inq_paltemplates_used();
        ASSERT_NE(used, nullptr);
        ASSERT_GT(used->size(), 0);
        shared = const_cast<PalTemplate*>(used->inq_template(0));
        ASSERT_NE(shared, nullptr);
        ASSERT_GE(windows[1]->inq_doc()->inq_paltemplates_used()->inq_index(shared), 0);
        shared->set_dirty_no_inform(true);
        for (PGBrowserWindow_PBC* window : windows) {
            window->inq_doc()->set_dirty(true);
        }
    }
    KRVAppTestHarness harness;
    PlainApp app;
    ScratchFolder scratch;
    std::vector<PGBrowserWindow_PBC*> windows;
    std::vector<std::string> paths;
    PalTemplate* shared = nullptr;
};

}  // namespace

TEST_F(BrowserRules, SavingOffersToSaveTheDocumentsSharingADirtyTemplate) {
    share_a_dirty_template();
    KRVScriptedUIServices& ui = harness.ui();
    // Answers are queued before the call because save() asks its question while it runs. Here 0 is
    // Cancel and 1 agrees to save the other windows too.
    ui.queue_alert_answer(0);
    EXPECT_FALSE(windows[1]->save());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    // The lines after the sentence list the other documents only, so saving "two" names just the
    // path of "one".
    EXPECT_EQ(lines(ui.inq_questions()[0].message),
              (std::vector<std::string>{
                  "To maintain consistency of saved data, other windows have to be saved as well",
                  paths[0]}));
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Pigmora  -  Saving"));
    // Cancel saved nothing.
    EXPECT_TRUE(windows[0]->inq_dirty());
    EXPECT_TRUE(windows[1]->inq_dirty());

    ui.queue_alert_answer(1);
    // Called on "two" alone, yet it must leave both documents clean.
    EXPECT_TRUE(windows[1]->save());
    EXPECT_FALSE(windows[0]->inq_dirty());
    EXPECT_FALSE(windows[1]->inq_dirty());
}

TEST_F(BrowserRules, ClosingOneOffersToCloseTheOther) {
    share_a_dirty_template();
    KRVScriptedUIServices& ui = harness.ui();
    // Cancel at the consistency question keeps both.
    ui.queue_alert_answer(0);  // Don't save
    ui.queue_alert_answer(0);  // Cancel
    EXPECT_FALSE(app.close("Closing"));
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    // Although "Don't save" was answered first, the later Cancel withdraws the whole close, so no
    // reason may remain on the window.
    EXPECT_TRUE(windows[1]->inq_close_reason().is_null());
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_questions()[0].message, KRVString("The level two has unsaved changes!"));
    EXPECT_EQ(ui.inq_questions()[0].choices.at(0), KRVString("Save Level"));
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Pigmora  -  Closing"));
    EXPECT_EQ(lines(ui.inq_questions()[1].message),
              (std::vector<std::string>{"To maintain consistency of saved data, other windows "
                                        "with unsaved data have to be closed as well",
                                        paths[0]}));

    ui.queue_alert_answer(0);  // Don't save
    ui.queue_alert_answer(1);  // OK
    // One close of the current browser takes both windows with it, since the other shares the
    // dirty template.
    EXPECT_TRUE(app.close("Closing"));
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
    // The other was closed without a question of its own.
    EXPECT_EQ(ui.inq_questions().size(), 4u);
}

TEST_F(BrowserRules, ClosingTheCurrentBrowserEmptiesTheSharedWindows) {
    ASSERT_NE(PalWin::inq_window()->inq_syspalette(), nullptr);
    // Gives the manager known drawings to start from, which the close must replace, first with
    // those of the remaining browser and finally with -1.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(0, 1, 2);
    // The other browser takes the shared windows over.
    EXPECT_TRUE(app.close("Closing"));
    ASSERT_EQ(PGBrowserWindow_PBC::inq_curr_window(), windows[0]);
    EXPECT_EQ(PalWin::inq_window()->inq_syspalette(), windows[0]->inq_system_palette());
    EXPECT_EQ(ZtColModRefWindow::inq_window()->inq_choices(),
              windows[0]->inq_doc()->inq_reference_drawings());
    EXPECT_EQ(CurrDrawMngr::inq_sysmngr()->inq_curr(),
              windows[0]->inq_doc()->inq_drawing_list()->inq_id(0));
    // The last one leaves them empty.
    EXPECT_TRUE(app.close("Closing"));
    EXPECT_EQ(PalWin::inq_window()->inq_syspalette(), nullptr);
    EXPECT_EQ(PalWin::inq_window()->inq_palette(), nullptr);
    EXPECT_EQ(ZtColModRefWindow::inq_window()->inq_choices(), nullptr);
    const CurrDrawMngr* drawings = CurrDrawMngr::inq_sysmngr();
    EXPECT_EQ(drawings->inq_curr(), -1);
    EXPECT_EQ(drawings->inq_prev(), -1);
    EXPECT_EQ(drawings->inq_next(), -1);
    // Neither document was changed, so both closes must go through without asking.
    EXPECT_TRUE(harness.ui().inq_questions().empty());
}

TEST_F(BrowserRules, UnsavedChangesQuestionAndQuittingAfterAnAgreedClose) {
    PGBrowserWindow_PBC* window = windows[1];
    window->inq_doc()->set_dirty(true);
    KRVScriptedUIServices& ui = harness.ui();
    struct Case {
        const char* name;
        int answer;
        bool agreed;
        bool dirty_after;
    };
    // The answers are -1 for cancel, 0 for don't save and 1 for save. Agreeing only records a
    // reason and leaves the window open, which is why one window can serve all three cases. Only
    // "save" cleans the document; "don't save" agrees but leaves it dirty.
    for (const Case& c : std::vector<Case>{{"cancel", -1, false, true},
                                           {"don't save", 0, true, true},
                                           {"save", 1, true, false}}) {
        ui.queue_alert_answer(c.answer);
        EXPECT_EQ(window->about_to_close(), c.agreed) << c.name;
        EXPECT_EQ(window->inq_close_reason(), KRVString(c.agreed ? "Closing Window" : ""))
            << c.name;
        EXPECT_EQ(window->inq_dirty(), c.dirty_after) << c.name;
        // Makes the document dirty again after a save so that the next case has something to ask
        // about. After the last case it also leaves unsaved work for the quit below.
        window->inq_doc()->set_dirty(true);
    }
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Pigmora  -  Closing Window"));
    const std::size_t asked = ui.inq_questions().size();
    // The document is dirty, but a close has already been agreed, so the quit replaces the reason
    // with "Quitting" and the number of questions stays the same.
    EXPECT_TRUE(window->about_to_close("Quitting"));
    EXPECT_EQ(window->inq_close_reason(), KRVString("Quitting"));
    EXPECT_EQ(ui.inq_questions().size(), asked);
}

TEST_F(BrowserRules, EachBrowserKeepsItsColourAndGroupWhileAnotherIsCurrent) {
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_curr_window(), windows[1]);
    const TemplateColour first_colour = colours->inq_currlcol();
    // Same template as the current colour, but place 7, set while "two" is current so that it
    // belongs to that browser's selection group.
    const TemplateColour picked(first_colour.inq_template(), 7);
    colours->set_currlcol(picked);

    // Becoming main makes the browser current, moves it to the front of the open windows and
    // activates its own group, so the colour picked in "two" must no longer be the current one.
    windows[0]->became_main();
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), windows[0]);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().front(), windows[0]);
    EXPECT_EQ(colours->inq_active_group(), windows[0]->inq_selection_group());
    EXPECT_FALSE(colours->inq_currlcol() == picked);

    windows[1]->became_main();
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().front(), windows[1]);
    // The pick was kept in the group of "two" while "one" was current, and it returns with the
    // switch back. With one group for both browsers, the earlier check that the colour had changed
    // would fail.
    EXPECT_TRUE(colours->inq_currlcol() == picked);
    EXPECT_EQ(colours->inq_active_group(), windows[1]->inq_selection_group());
    EXPECT_NE(windows[0]->inq_selection_group(), windows[1]->inq_selection_group());
}

TEST_F(BrowserRules, TheCloseBoxClosesTheBrowserAndTheNextBecomesCurrent) {
    KRVScriptedUIServices& ui = harness.ui();
    // Refused: the browser stays.
    windows[1]->inq_doc()->set_dirty(true);
    ui.queue_alert_answer(-1);
    windows[1]->close_requested();
    // Pending events are run before counting, so that a close carried out later than the request
    // would be seen too.
    harness.process_events();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    // With the document clean again, the next request raises no question, and so no answer is
    // queued for it.
    windows[1]->inq_doc()->set_dirty_no_inform(false);

    windows[1]->close_requested();
    harness.process_events();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
    // From here windows[1] is a closed browser, and only windows[0] may still be used.
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), windows[0]);
    EXPECT_TRUE(app.inq_service_active());
}
