// Each call one half of Pigmora makes in the other (the application and
// its documents, browsers and palette windows; the painting window), made
// once against the library as built, with the result the callers rely on.
// The application's start-up and quitting are tested by pigmora_app_tests,
// the painting window by zteditdrawui_tools_tests.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBackgroundFns.h"
#include "pigmora/app/PGBrowserFns.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PGPrintFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteFns.h"
#include "pigmora/app/PigmoraService.h"
#include "pigmora/app/VPalWin_qt.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/swatchui/PalCanvas_PBC.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/BrowserDrawDescCallback.h"
#include "zteditdrawui/tools/BrowserJogCallback.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

// Returns the process's QApplication, making it on the first call. Qt allows one application
// object per process, so the tests that need one share it and nothing deletes it. QApplication
// takes argc by reference and keeps using argc and argv while it lives, which is why all three are
// static.
QApplication* qt_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    static int argc = 1;
    static char name[] = "pigmora_contract_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// A document over a folder of its own, with nothing loaded.
PGDoc* new_doc(ChangeMngr* undo, const std::string& folder) {
    // The undo manager is the caller's and must outlive the document. The raw pointer returned has
    // to be handed on: the tests give it to a browser window, to destroy_document or to a
    // unique_ptr.
    return new PGDoc(undo, new KRVFile(KRVString(folder.c_str())), nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
}

// The parent folders are made first because ofstream does not create them. That step also makes a
// document folder such as coat.crm when a file is put inside it. The content is irrelevant; the
// tests just ask whether the file exists.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

}  // namespace

// The file is null here, unlike in new_doc, and the refused save at the end depends on that. The
// refusal must also leave a message for the caller to show.
TEST(PigmoraContract, DocumentStartsCleanWithEmptyLists) {
    ChangeMngr undo(10);
    PGDoc doc(&undo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(doc.inq_dirty());
    ASSERT_NE(doc.inq_drawing_list(), nullptr);
    EXPECT_EQ(doc.inq_drawing_list()->size(), 0);
    ASSERT_NE(doc.inq_palette_list(), nullptr);
    ASSERT_NE(doc.inq_opened_drawings_reflist(), nullptr);
    ASSERT_NE(doc.inq_opened_palettes_reflist(), nullptr);
    EXPECT_NE(doc.inq_change_recorder(), nullptr);
    EXPECT_NE(doc.inq_drawings_recorder(), nullptr);
    EXPECT_NE(doc.inq_palettes_recorder(), nullptr);
    EXPECT_FALSE(doc.inq_drawings_reflist_dirty());
    EXPECT_FALSE(doc.inq_palettes_reflist_dirty());
    // Without a file nothing can be saved, and the document stays dirty.
    doc.set_dirty(true);
    KRVString message;
    EXPECT_FALSE(doc.save(&message));
    EXPECT_TRUE(doc.inq_dirty());
    EXPECT_FALSE(message.is_null());
}

// The four files differ in one respect each, so a wrong deletion points at the rule that broke.
// All are on the stored list and just kept.pal is still held in memory. Of the three no longer
// held, dropped.pal goes, notes.txt stays because it is not a .pal file, and shared.pal stays
// because it lies outside coat.crm.
TEST(PigmoraContract, DocumentSaveDeletesOnlyDroppedPalettesInsideTheModel) {
    ScratchFolder scratch;
    const fs::path model = fs::path(scratch.path()) / "coat.crm";
    const fs::path kept = model / "kept.pal";
    const fs::path dropped = model / "dropped.pal";
    const fs::path not_palette = model / "notes.txt";
    const fs::path outside = fs::path(scratch.path()) / "shared.pal";
    for (const fs::path& p : {kept, dropped, not_palette, outside}) {
        touch(p);
    }
    // The model lists the four when the document reads it. Every model lists
    // its drawings, none here; a kvd without the list is a damaged one,
    // which no save writes over.
    {
        // The inner scope ends both objects before the document is made over the same folder, so
        // the document is handed nothing but the path and has to work from what save_kvd wrote.
        KRVFile listed(KRVString(model.c_str()));
        KRVFileReferenceList stored;
        for (const fs::path& p : {kept, dropped, not_palette, outside}) {
            stored.add(KRVFileReference(listed, KRVFile(KRVString(p.c_str())), "Palettes"));
        }
        listed.set_reference_list_value("Drawings", KRVFileReferenceList());
        listed.set_reference_list_value("Palettes", stored);
        ASSERT_TRUE(listed.save_kvd());
    }
    ChangeMngr undo(10);
    PGDoc* doc = new_doc(&undo, model.string());
    KRVFile* file = doc->inq_file();
    // The kept palette, spelled another way, is all the document holds now.
    const std::string other_spelling = (model / ".." / "coat.crm" / "kept.pal").string();
    // The path runs through coat.crm/../coat.crm and still names kept.pal. A save that compared
    // path text would count the stored spelling as dropped and delete a palette in use.
    doc->inq_opened_palettes_reflist()->add(
        KRVFileReference(*file, KRVFile(KRVString(other_spelling.c_str())), "Palettes"));
    // The list was changed through its own pointer, so the test marks it dirty by hand. The list
    // and the document have separate flags, and a successful save must clear both.
    doc->set_palettes_reflist_dirty_no_inform(true);
    doc->set_dirty(true);
    EXPECT_TRUE(doc->save());
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_TRUE(fs::exists(not_palette));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(doc->inq_dirty());
    EXPECT_FALSE(doc->inq_palettes_reflist_dirty());
    // The count is read through a new KRVFile over the folder instead of the document's own
    // object. Four entries were stored and one is held, so one remains: notes.txt and shared.pal
    // leave the list even though their files stay on disk.
    EXPECT_EQ(KRVFile(KRVString(model.c_str())).inq_reference_list_value("Palettes")->inq_size(),
              1u);
    destroy_document(doc, nullptr, true);
}

// The model's path passes through a regular file, so its folder cannot be created whatever rights
// the test runs with. After the failed save both dirty flags must still be set, so that the
// changes still count as unsaved, and the palette that is stored but no longer held must still
// exist.
TEST(PigmoraContract, DocumentSaveFailureKeepsFilesAndFlags) {
    ScratchFolder scratch;
    const fs::path blocker = fs::path(scratch.path()) / "file";
    touch(blocker);
    const fs::path palette = fs::path(scratch.path()) / "m.crm" / "a.pal";
    touch(palette);
    ChangeMngr undo(10);
    // A model "inside" a plain file cannot be written.
    std::unique_ptr<PGDoc> doc(new_doc(&undo, (blocker / "m.crm").string()));
    KRVScriptedUIServices ui;
    // The answer is queued before the save so that an alert about the failure is answered by the
    // script instead of waiting for a person.
    ui.queue_alert_answer(1);
    KRVFileReferenceList stored;
    stored.add(KRVFileReference(*doc->inq_file(), KRVFile(KRVString(palette.c_str())), "Palettes"));
    doc->inq_file()->set_reference_list_value("Palettes", stored);
    doc->set_palettes_reflist_dirty_no_inform(true);
    doc->set_dirty(true);
    EXPECT_FALSE(doc->save());
    EXPECT_TRUE(doc->inq_dirty());
    EXPECT_TRUE(doc->inq_palettes_reflist_dirty());
    EXPECT_TRUE(fs::exists(palette));
}

TEST(PigmoraContract, BrowserMenusFollowTheirFlags) {
    qt_app();
    // The three flags go to PaletteFns::get_window in this order, and extra holds the titles the
    // row expects on top of the common five. Each row turns on one flag at most, so a wrong title
    // can be traced to its flag. The palettes row, for example, expects 5 + 5 = 10 titles.
    struct Case {
        const char* name;
        bool first, second, third;
        std::vector<std::string> extra;
    };
    const std::vector<std::string> always = {"Copy Palette", "Rename Palette...",
                                             "Set Palette Columns...", "Color Correct Palette...",
                                             "New Palette Window..."};
    const std::vector<Case> model_cases = {
        {"plain", false, false, false, {}},
        {"reference drawings",
         true,
         false,
         false,
         {"Edit Level Ref Drawing...", "Clear Level Ref Drawing..."}},
        {"drawings",
         false,
         true,
         false,
         {"Add Drawings...", "Remove Drawing From Model", "Rename Drawing..."}},
        {"palettes",
         false,
         false,
         true,
         {"Duplicate Palette...", "Paste Palette by Name", "Paste Palette by Position",
          "Import Palette...", "Remove Palette"}},
    };
    ChangeMngr undo(10);
    for (const Case& c : model_cases) {
        // The folder need not exist, since the menus depend on the flags and not on content. The 3
        // and the 2 are read back below as display option and rows text; being different, they
        // would show up if swapped.
        PGBrowserWindow_PBC* window = PaletteFns::get_window(
            new_doc(&undo, "/nowhere/m.crm"), nullptr, nullptr, 3, 2, c.first, c.second, c.third);
        // Which entries each flag adds; their order is the action table's.
        std::vector<std::string> want = always;
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        std::vector<std::string> got = window->inq_actions()->inq_titles();
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(window->inq_display_option(), 3) << c.name;
        EXPECT_EQ(window->inq_rows_text(), 2) << c.name;
        EXPECT_EQ(window->inq_layout_name(), KRVString("PGBrowserWindow")) << c.name;
        // The document goes with its window, so the test does not release it separately.
        delete window;
    }
    // Level browsers: "Open Current Model" only while an open action is set.
    set_open_callback({});
    // With all four flags on, "Open Current Model" is still missing because the open callback was
    // just emptied. Titles are compared unsorted here, so their order counts too, unlike in the
    // loop above.
    PGBrowserWindow_PBC* level = ModelFns::get_window(new_doc(&undo, "/nowhere/l.lvl"), nullptr,
                                                      nullptr, 1, 1, true, true, true, true);
    EXPECT_EQ(level->inq_actions()->inq_titles(),
              (std::vector<std::string>{"Add Model...", "Remove Model", "Set to Reference Drawing",
                                        "Clear Reference Drawing", "Add Drawing to Model...",
                                        "New Model using Drawing..."}));
    // A listed title does not promise that the command can act: in this empty level it returns
    // false.
    EXPECT_FALSE(level->inq_actions()->perform("Remove Model", level, nullptr));
    delete level;
    int opened = 0;
    // Whoever receives the file owns it, so the callback deletes it. The lambda holds a reference
    // to the local counter, so it must be taken out again before this test returns.
    set_open_callback([&](KRVFile* file) {
        ++opened;
        delete file;
    });
    EXPECT_NE(ModelFns::inq_open_action(), nullptr);
    // All flags are off this time, so the single title comes from the open callback alone. The
    // callback has to be set before the window is made.
    level = ModelFns::get_window(new_doc(&undo, "/nowhere/l.lvl"), nullptr, nullptr, 1, 1, false,
                                 false, false, false);
    EXPECT_EQ(level->inq_actions()->inq_titles(), (std::vector<std::string>{"Open Current Model"}));
    delete level;
    inq_open_callback()(new KRVFile());
    EXPECT_EQ(opened, 1);
    // The callback is shared by the whole process. Emptying it drops the reference to the local
    // counter and makes the open action null again for later tests.
    set_open_callback({});
    EXPECT_EQ(ModelFns::inq_open_action(), nullptr);
}

TEST(PigmoraContract, BrowsersAreFoundByTheirFileAndCloseTheirDocument) {
    qt_app();
    ScratchFolder scratch;
    const fs::path level = fs::path(scratch.path()) / "a" / "x.lvl";
    fs::create_directories(level);
    ChangeMngr undo(10);
    std::vector<std::pair<PGDoc*, LCol2VisAtt*>> destroyed;
    // The hook below captures nothing, so it cannot reach the local vector directly. It goes
    // through this static pointer, which is set again on each run of the test.
    static std::vector<std::pair<PGDoc*, LCol2VisAtt*>>* record;
    record = &destroyed;
    // An installed hook takes over the closing of the document: the window hands over document and
    // map, and the hook has to destroy them. One that merely recorded the call would leak both.
    PGBrowserWindow_PBC::set_destroying_hook([](PGDoc* doc, LCol2VisAtt* map) {
        record->push_back({doc, map});
        destroy_document(doc, map, true);
    });
    PGDoc* doc = new_doc(&undo, level.string());
    auto* map = new LCol2VisAtt(nullptr, false);
    PGBrowserWindow_PBC* window =
        ModelFns::get_window(doc, map, nullptr, 1, 1, false, false, false, false);
    // This spelling passes through a/../a and names the same folder. The lookup has to find the
    // window by the file meant, not by the text of the path, or one level could be opened in two
    // browsers.
    const std::string other = (fs::path(scratch.path()) / "a" / ".." / "a" / "x.lvl").string();
    EXPECT_EQ(PGBrowserWindow_PBC::inq_window(KRVFile(KRVString(other.c_str()))), window);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_window(KRVFile(KRVString("/elsewhere/x.lvl"))), nullptr);
    // Making a browser does not make it the current one; became_main does. That call also points
    // the shared reference and palette windows at this document's reference drawings and at its
    // map.
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
    window->became_main();
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), window);
    EXPECT_EQ(ZtColModRefWindow::inq_window()->inq_choices(), doc->inq_reference_drawings());
    EXPECT_EQ(PalWin::inq_window()->inq_lcol2visatt(), map);
    EXPECT_GT(window->inq_selection_group(), 0);
    // The current browser's selection, as the painting side reads it.
    int first = 0;
    int last = 0;
    const LCol2VisAtt* seen = nullptr;
    KRVString name;
    doc->inq_file()->set_string_value("Name", "X");
    // The return value is the drawing list, and the range, the map and the name come back through
    // the arguments. The name is the document file's "Name" value, set just above. Without a
    // current browser the list is null, as checked after the window has gone.
    DrawingList* list = inq_browser_selection(first, last, seen, name);
    EXPECT_EQ(seen, map);
    EXPECT_EQ(name, KRVString("X"));
    EXPECT_EQ(list, doc->inq_drawing_list());
    delete window;
    // Exactly one call is required, since the hook destroys what it is given and a second call
    // would destroy it twice. The assertion also guards the indexing below.
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].first, doc);
    EXPECT_EQ(destroyed[0].second, map);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
    // The map was destroyed together with the browser, so the shared palette window must have let
    // go of it by now or it would hold a dangling pointer.
    EXPECT_EQ(PalWin::inq_window()->inq_lcol2visatt(), nullptr);
    EXPECT_EQ(inq_browser_selection(first, last, seen, name), nullptr);
    // The hook outlives this test unless removed, and a later browser would then write through the
    // static pointer into a vector that no longer exists.
    PGBrowserWindow_PBC::set_destroying_hook(nullptr);
    // Without a hook the window closes its document itself.
    delete ModelFns::get_window(new_doc(&undo, level.string()), new LCol2VisAtt(nullptr, false),
                                nullptr, 1, 1, false, false, false, false);
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
    // A null document and a null map are accepted, so callers need no check of their own.
    destroy_document(nullptr, nullptr, false);
    ZtColModRefWindow::delete_window();
    PalWin::delete_window();
}

TEST(PigmoraContract, PaletteWindowTitleKeysAndSystemPalette) {
    qt_app();
    MemoryModel model = make_model({{1, "Skin", true, true, kRed}, {2, "Hair", true, true, kBlue}});
    model.palette->set_name_no_undo_redo("Skin");
    PalWin* window = PalWin::inq_window();
    EXPECT_EQ(PalWin::inq_curr_window(), window);
    // A null palette stands for an empty window, and a null location gives the palette an empty
    // KRVFile. The title takes the name of the folder that holds the file:
    // /models/palettes/skin.pal gives "palettes".
    struct Case {
        const char* name;
        PalPalette* palette;
        const char* location;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"no palette", nullptr, nullptr, "Palette Window"},
        {"no location", model.palette.get(), nullptr, "Skin - Palette Window"},
        {"located", model.palette.get(), "/models/palettes/skin.pal",
         "Skin (in palettes) - Palette Window"},
    };
    // The order of rows matters, because the located palette comes last and its title must still
    // be there when the system palette is changed below.
    for (const Case& c : cases) {
        if (c.palette != nullptr) {
            c.palette->set_file(c.location != nullptr ? KRVFile(KRVString(c.location), false, false)
                                                      : KRVFile());
        }
        window->set(c.palette);
        EXPECT_EQ(window->inq_title(), KRVString(c.title)) << c.name;
        EXPECT_EQ(window->inq_palette(), c.palette) << c.name;
    }
    // The system palette changes without touching the title.
    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, true);
    window->set_syspalette(sys.get());
    EXPECT_EQ(window->inq_syspalette(), sys.get());
    EXPECT_EQ(window->inq_title(), KRVString("Skin (in palettes) - Palette Window"));

    // Delete released without modifiers removes the selection.
    window->set_editable_flags(true, true, true);
    window->select_all_colours();
    EXPECT_EQ(window->inq_selected_colours()->size(), 2);
    // The change count is the witness for the removal. The two refused keys come first and must
    // leave the selection for the plain key to act on.
    const int changes = window->inq_selected_colours_change_count();
    KRVKeyEvent with_shift(KRVKeyEvent::KeyDelete, KRVEvent::ShiftMask);
    EXPECT_FALSE(window->key_up(&with_shift));
    KRVKeyEvent other_key(KRVKeyEvent::KeyA);
    EXPECT_FALSE(window->key_up(&other_key));
    // Backspace counts as Delete here. The result true tells the caller that the key was used,
    // while the false ones above leave it for others to handle.
    KRVKeyEvent plain(KRVKeyEvent::KeyBackspace);
    EXPECT_TRUE(window->key_up(&plain));
    EXPECT_NE(window->inq_selected_colours_change_count(), changes);

    // The system canvas shows the reg arrangement in reg mode, keeps it in
    // mode "none" and goes back to the plain one otherwise.
    CurrModeMngr* modes = CurrModeMngr::inq_sysmngr();
    // The order of steps is part of the test, since ZT_MODE_NONE appears twice with different
    // results. After the ink reg step it still expects the reg arrangement, and after the paint
    // step the plain one. Each step therefore relies on the one before it.
    const struct {
        zt_mode mode;
        const PalArrangeMap* arrangement;
    } steps[] = {{ZT_MODE_INK_REG, SysPalPalette::inq_syspalreg_arrangement()},
                 {ZT_MODE_NONE, SysPalPalette::inq_syspalreg_arrangement()},
                 {ZT_MODE_PAINT, SysPalPalette::inq_syspal_arrangement()},
                 {ZT_MODE_NONE, SysPalPalette::inq_syspal_arrangement()}};
    for (const auto& step : steps) {
        modes->set_curr_mode(step.mode);
        window->update();
        EXPECT_EQ(window->inq_syspal_canvas()->inq_arrangement(), step.arrangement) << step.mode;
    }
    // The mode belongs to a process-wide manager, so it is put back for later tests. The window
    // holds plain pointers to palettes owned by this test, so it is emptied and deleted before
    // they go out of scope.
    modes->set_curr_mode(ZT_MODE_NONE);
    window->set(nullptr, nullptr, nullptr);
    EXPECT_EQ(window->inq_syspalette(), nullptr);
    EXPECT_EQ(window->inq_title(), KRVString("Palette Window"));
    EXPECT_EQ(window->inq_layout_name(), KRVString("PalWin"));
    PalWin::delete_window();
    EXPECT_EQ(PalWin::inq_curr_window(), nullptr);
}

TEST(PigmoraContract, ExtraPaletteWindowHasACanvasOfItsOwn) {
    qt_app();
    class ExtraWindow : public VPalWin {
      public:
        // The derived class builds its interface by calling create_ui in its own constructor, so
        // the canvas exists as soon as the object does.
        ExtraWindow() { create_ui("Extra"); }
    };
    ExtraWindow window;
    ASSERT_NE(window.inq_pal_canvas(), nullptr);
    EXPECT_EQ(window.get_canvas(), window.inq_pal_canvas());
    EXPECT_TRUE(window.inq_multiple_selection_allowed());
    window.set_multiple_selection_allowed(false);
    window.set_editable_flags(false, false, false);
    // The two arguments are read back separately: the first as whether a click on empty space
    // deselects, the second as whether dragging from the window is allowed.
    window.set_behaviour_control(false, true);
    EXPECT_FALSE(window.inq_multiple_selection_allowed());
    EXPECT_FALSE(window.inq_palette_editable());
    EXPECT_FALSE(window.inq_empty_click_deselects());
    EXPECT_TRUE(window.inq_source_drags());
    window.set_rows_text(2);
    window.set_va_display_options(2);
    EXPECT_EQ(window.inq_rows_text(), 2);
    EXPECT_EQ(window.inq_va_display_options(), 2);
    EXPECT_GT(window.inq_scroller_row_height(), 0);
    EXPECT_NE(window.get_canvas_src(), nullptr);
    EXPECT_NE(window.inq_attr_editor(), nullptr);
    KRVEvent event(0, nullptr);
    // Nothing shown: nothing to copy or paste.
    EXPECT_FALSE(window.copy_palette(event));
    EXPECT_FALSE(window.paste_palette_by(true, event, true));
}

TEST(PigmoraContract, ReferenceWindowKeepsItsChoicesAndMap) {
    qt_app();
    ZtColModRefWindow* window = ZtColModRefWindow::inq_window();
    EXPECT_EQ(ZtColModRefWindow::inq_curr_window(), window);
    DrawingChoiceArray choices;
    // The window keeps the address and makes no copy, as the comparison below shows. The array
    // must therefore outlive its use, and it is taken out again at the end. Clearing the window
    // leaves the choices in place.
    window->set_choices(&choices);
    EXPECT_EQ(window->inq_choices(), &choices);
    LCol2VisAtt map(nullptr, false);
    window->set_default_map(&map);
    EXPECT_EQ(window->inq_default_map(), &map);
    window->clear();
    EXPECT_EQ(window->inq_choices(), &choices);
    window->set_choices(nullptr);
    ZtColModRefWindow::delete_window();
    EXPECT_EQ(ZtColModRefWindow::inq_curr_window(), nullptr);
}

TEST(PigmoraContract, ServiceTakesItsCallbacksBackWhenItGoes) {
    qt_app();
    ChangeMngr undo(10);
    {
        // The inner block exists to run the service's destructor while the undo manager and the
        // windows are still alive. What follows the block checks that the service has detached
        // itself from a painting window that outlasts it.
        PigmoraService service(&undo, false, nullptr);
        ZtDrawWindow* window = ZtDrawWindow::inq_curr_window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->inq_jog_callback(), service.inq_jog_callback());
        EXPECT_EQ(window->inq_draw_desc_callback(), service.inq_draw_desc_callback());
        EXPECT_EQ(ZtDrawWindow::inq_changemngr(), &undo);
        ASSERT_NE(window->inq_drawcanvas()->inq_change_rec(), nullptr);
        EXPECT_EQ(window->inq_drawcanvas()->inq_change_rec()->inq_change_mngr(), &undo);
        service.activate();
        EXPECT_TRUE(PalWin::inq_window()->inq_is_visible());
        service.apply_edits();
        // Deactivating hides the palette window and the reference window but does not delete them;
        // both are deleted at the end of the test.
        service.deactivate();
        EXPECT_FALSE(PalWin::inq_window()->inq_is_visible());
        EXPECT_FALSE(ZtColModRefWindow::inq_window()->inq_is_visible());
    }
    EXPECT_EQ(ZtDrawWindow::inq_curr_window()->inq_jog_callback(), nullptr);
    EXPECT_EQ(ZtDrawWindow::inq_curr_window()->inq_draw_desc_callback(), nullptr);
    // The undo manager too: the canvas's recorder must not outlive it
    // attached, nor a window made later be given it.
    EXPECT_EQ(ZtDrawWindow::inq_changemngr(), nullptr);
    EXPECT_EQ(
        ZtDrawWindow::inq_curr_window()->inq_drawcanvas()->inq_change_rec()->inq_change_mngr(),
        nullptr);
    ZtDrawWindow::delete_window();
    PalWin::delete_window();
    ZtColModRefWindow::delete_window();
}

TEST(PigmoraContract, JogAndDescriptionWithoutABrowserDoNothing) {
    qt_app();
    BrowserJogCallback jog;
    EXPECT_EQ(jog.inq_rate(), 25);
    jog.jog_fwd();
    EXPECT_TRUE(jog.inq_playing());
    // A speed of 0 is ignored and the rate stays at 25, while 10 is taken. A rate of zero would
    // leave no usable interval between ticks.
    jog.set_jog_speed(0);
    EXPECT_EQ(jog.inq_rate(), 25);
    jog.set_jog_speed(10);
    EXPECT_EQ(jog.inq_rate(), 10);
    // The ticks are called directly, so the test needs no running timer. With no browser to step
    // through they must return quietly, and playing goes on until jog_stop.
    BrowserJogCallback::jog_tick_forward(&jog);
    BrowserJogCallback::jog_tick_backward(&jog);
    jog.jog_bwd();
    EXPECT_TRUE(jog.inq_playing());
    jog.jog_stop();
    EXPECT_FALSE(jog.inq_playing());
    BrowserDrawDescCallback desc;
    // There is no result to check; the call just has to return when no browser can take the
    // description.
    desc.set_draw_desc("A-1");
}

TEST(PigmoraContract, DocumentEntryPointsOpenNothingThatIsNotThere) {
    ChangeMngr undo(10);
    KRVScriptedUIServices ui;
    // Two answers are queued so that alerts raised by the calls below are answered by the script.
    // Each call must return null when there is nothing to open, and callers rely on that to tell
    // failure from an opened document.
    ui.queue_alert_answer(1);
    ui.queue_alert_answer(1);
    EXPECT_EQ(open_document(new KRVFile(KRVString("/nowhere/a.lvl")), &undo, true, false, false, 5,
                            nullptr, 1, 1),
              nullptr);
    EXPECT_EQ(new_model_document(&undo, 5, nullptr, 1, 1), nullptr);
    EXPECT_EQ(create_traced_level(&undo), nullptr);
    EXPECT_EQ(choose_level_drawings("/nowhere/a.lvl"), nullptr);
}

TEST(PigmoraContract, SpacesBecomeUnderscores) {
    // The text is changed in place, one underscore for each space. Runs are not merged and the
    // ends are not trimmed, so "  a b  " keeps its seven characters as "__a_b__".
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"big coat", "big_coat"}, {"  a b  ", "__a_b__"}, {"", ""}, {"none", "none"}}) {
        KRVString text(in.c_str());
        spaces_to_underscores(text);
        EXPECT_EQ(std::string(text.c_str()), out) << in;
    }
}

TEST(PigmoraContract, DrawingWrittenAsTiff) {
    ScratchFolder scratch;
    const std::string path = (fs::path(scratch.path()) / "ring").string();
    std::unique_ptr<RefDrawing> drawing = make_drawing(12, 12, ring_b);
    // The map keeps to this object by address, so it is declared first and is destroyed after the
    // map.
    PalTemplatesUsed used;
    LCol2VisAtt map(&used, false);
    // The path has no extension and is opened again below under the same name, so the writer must
    // use the path exactly as given.
    EXPECT_TRUE(write_drawing_tiff(drawing.get(), &map, path.c_str()));
    ImageFileInfo info;
    std::string message;
    ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 12);
    EXPECT_EQ(info.samples_per_pixel, 4);
    // Nothing to write, or nowhere to write it: false and no file.
    KRVString why;
    const std::string missing = (fs::path(scratch.path()) / "none").string();
    EXPECT_FALSE(write_drawing_tiff(nullptr, &map, missing.c_str(), &why));
    EXPECT_FALSE(fs::exists(missing));
    // The parent folders do not exist, and the writer must fail with a reason instead of creating
    // them.
    const std::string bad = (fs::path(scratch.path()) / "no" / "folder" / "x").string();
    EXPECT_FALSE(write_drawing_tiff(drawing.get(), &map, bad.c_str(), &why));
    EXPECT_FALSE(why.is_null());
}

TEST(PigmoraContract, BackgroundCommandsWorkOnThePaintingCanvas) {
    qt_app();
    // It starts as true so that the false written by the first command shows. The commands report
    // the lock state through this argument even when they return false.
    bool locked = true;
    // No painting canvas: nothing to change.
    ZtDrawWindow::delete_window();
    EXPECT_FALSE(unload_background_image(&locked));
    EXPECT_FALSE(locked);
    EXPECT_FALSE(toggle_background_lock(&locked));
    EXPECT_FALSE(load_background_image(&locked));
    // Unlike inq_curr_window, inq_window makes the painting window if there is none, so the canvas
    // is there again after the deletion above.
    ZtDrawCanvas* canvas = ZtDrawWindow::inq_window()->inq_drawcanvas();
    // The background is installed directly, which avoids choosing an image file in a panel.
    canvas->set_non_place_paint_background(new DisplayBackgroundPixmap(
        std::make_unique<KRVPixmap>(8, 8, 2), KRVRectangle(Vector2(0, 0), 10, 10)));
    // The return value says that there was a background to act on, and the argument carries the
    // new state. Two calls therefore both return true while the lock goes on and then off.
    EXPECT_TRUE(toggle_background_lock(&locked));
    EXPECT_TRUE(locked);
    EXPECT_TRUE(toggle_background_lock(&locked));
    EXPECT_FALSE(locked);
    // Set back to true because the second toggle left it false; otherwise the unload's own reset
    // could not be seen.
    locked = true;
    EXPECT_TRUE(unload_background_image(&locked));
    EXPECT_FALSE(locked);
    EXPECT_FALSE(canvas->inq_non_place_paint_background_installed());
    EXPECT_EQ(PaletteFns::inq_background(), nullptr);
    ZtDrawWindow::delete_window();
}

TEST(PigmoraContract, PrintingWithoutADrawingSaysSo) {
    KRVScriptedUIServices ui;
    ui.queue_alert_answer(1);
    // The current drawing is held by a process-wide manager, so it is cleared explicitly instead
    // of trusting what earlier tests left there.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    EXPECT_FALSE(print_current_drawing());
    // One question means the user is told once. The assertion also guards the indexing below.
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].message, KRVString("There is no drawing to print."));
}
