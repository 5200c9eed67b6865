// Opening models and levels: the plain open, the unscanned warning and the
// selection that follows it, the system palette for stylists and others,
// Open Selection of a model, a level and a model opened and attached through
// the real file panels, and what closing gives back to the stores.

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

KRVFile file_at_opening(const fs::path& p) {
    return KRVFile(KRVString(p.c_str()));
}

// A level on disk holding processed ring drawings and, when asked, one
// drawing folder that was never scanned (only its "kvd").
fs::path write_level_opening(const fs::path& folder, const char* name, int processed,
                             bool unscanned) {
    // The suffix belongs to the folder only. The stored Name is without it, and the window title
    // shows both.
    const fs::path level = folder / (std::string(name) + ".lvl");
    KRVFile file = file_at_opening(level);
    file.set_string_value("Name", name);
    KRVFileReferenceList drawings;
    // Numbering starts at 1 and the unscanned drawing comes last: with processed 1 and unscanned
    // true, 1.drw is whole and 2.drw is bare.
    for (int i = 1; i <= processed + (unscanned ? 1 : 0); ++i) {
        const fs::path path = level / (std::to_string(i) + ".drw");
        if (i <= processed) {
            auto* image =
                new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
            RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                               nullptr);
            // Tests look for these names: the third drawing of level "run" is called "run 3".
            drawing.set_name(KRVString((std::string(name) + " " + std::to_string(i)).c_str()));
            drawing.set_dirty(true);
            EXPECT_TRUE(drawing.save());
        } else {
            // This one has a folder and a kvd with a name but no image, which is what makes it
            // unscanned. It is still listed in the level like the others.
            fs::create_directories(path);
            KRVFile bare = file_at_opening(path);
            bare.set_string_value("Name", "blank");
            EXPECT_TRUE(bare.save_kvd());
        }
        drawings.add(KRVFileReference(file, file_at_opening(path), "Drawings"));
    }
    // The level's kvd is written last, once the list is complete. The list, not the folder's
    // contents, decides which drawings belong to the level.
    file.set_reference_list_value("Drawings", drawings);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// Writes a model with its default files, so it can be opened without going through the New Model
// questions.
fs::path write_model_opening(const fs::path& folder, const char* name) {
    const fs::path path = folder / (std::string(name) + ".crm");
    KRVFile model = file_at_opening(path);
    model.set_string_value("Name", name);
    KRVString why;
    EXPECT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why)) << why.str();
    return path;
}

// Opens a model as well as a level, in spite of its name. It makes a new KRVFile for each call and
// does not delete it after handing it to open_document. The result is null when nothing was
// opened; otherwise the test deletes the window.
PGBrowserWindow_PBC* open_level(const fs::path& path, ChangeMngr* undo, bool stylist,
                                bool choose_drawings = false, bool choose_palettes = false,
                                int columns = 7) {
    return open_document(new KRVFile(file_at_opening(path)), undo, stylist, choose_drawings,
                         choose_palettes, columns, nullptr, 1, 1);
}

// The counts in TearDown hold only if each test has closed its windows by then, either by deleting
// them or by quitting the application.
class Opening : public ::testing::Test {
  protected:
    void SetUp() override { ensure_qt(); }
    void TearDown() override {
        // Must come before the counts, so that objects the store keeps for itself are not taken
        // for ones an open failed to give back.
        DrawingProvider::delete_our_objects();
        // Everything an open took is given back when its window goes.
        EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);
    }
    ScratchFolder scratch;
    ChangeMngr undo{20};
};

}  // namespace

TEST_F(Opening, LevelOpensWithItsDrawingsAndTitle) {
    const fs::path level = write_level_opening(scratch.path(), "walk", 2, false);
    KRVScriptedUIServices ui;
    PGBrowserWindow_PBC* window = open_level(level, &undo, true);
    ASSERT_NE(window, nullptr);
    // All the drawings are scanned and listed, so a plain open has nothing to ask or tell.
    EXPECT_TRUE(ui.inq_questions().empty());
    PGDoc* doc = window->inq_doc();
    EXPECT_EQ(doc->inq_drawing_list()->size(), 2);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 2u);
    // Opening must not count as a change, or closing an untouched level would ask about saving.
    EXPECT_FALSE(doc->inq_dirty());
    EXPECT_FALSE(doc->inq_drawings_reflist_dirty());
    EXPECT_EQ(window->inq_title(),
              KRVString(("walk (walk.lvl) Level - " + level.string()).c_str()));
    EXPECT_TRUE(window->inq_actions()->includes("Add Model..."));
    EXPECT_NE(window->inq_lcol2visatt(), nullptr);
    // The same level, spelled another way, is found open.
    EXPECT_EQ(PGBrowserWindow_PBC::inq_window(file_at_opening(level / ".." / "walk.lvl")), window);
    delete window;
}

TEST_F(Opening, UnscannedDrawingsWarnOnceThenAskForASelection) {
    // Row 0 of the selection is the scanned drawing and row 1 the unscanned one. Both cases can
    // share the level because neither saves it.
    const fs::path level = write_level_opening(scratch.path(), "run", 1, true);
    struct Case {
        const char* name;
        bool tick_first;
        bool window;
    };
    for (const Case& c :
         std::vector<Case>{{"nothing ticked", false, false}, {"the scanned one", true, true}}) {
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(1);
        // The function is run on the dialog when it is shown, and its result says whether the
        // dialog is accepted. It captures by reference, which works because the dialog is shown
        // inside open_level, while c still exists.
        ui.queue_dialog_answer([&](KRVModalDialog& dialog) {
            auto* panel = dynamic_cast<DrawingBrowserPanel*>(&dialog);
            EXPECT_NE(panel, nullptr);
            // EXPECT_NE records a failure but does not stop, so the pointer is tested again before
            // use.
            if (panel != nullptr && c.tick_first) {
                EXPECT_FALSE(panel->inq_can_tick(1));  // unscanned
                panel->set_tick(0, true);
            }
            // Accepted in both cases. With nothing ticked it is the empty selection, not a cancel,
            // that leaves no window.
            return true;
        });
        PGBrowserWindow_PBC* window = open_level(level, &undo, true);
        EXPECT_EQ(window != nullptr, c.window) << c.name;
        // Checked first because the next lines index the first two questions. The exact count
        // further down then shows that the warning is not repeated after the selection.
        ASSERT_GE(ui.inq_questions().size(), 2u) << c.name;
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("Some drawings in this level have not been scanned. Please make a "
                            "selection"))
            << c.name;
        EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Unscanned Drawings Warning")) << c.name;
        EXPECT_EQ(ui.inq_questions()[1].kind, KRVScriptedUIServices::Kind::dialog) << c.name;
        EXPECT_EQ(ui.inq_questions().size(), 2u) << c.name;
        if (window != nullptr) {
            EXPECT_EQ(window->inq_doc()->inq_drawing_list()->size(), 1);
            // A selection may not rewrite the document's lists.
            EXPECT_FALSE(window->inq_actions()->includes("Set to Reference Drawing"));
            delete window;
        }
    }
}

// A drawing whose kvd was emptied cannot be read: opening its level names
// it (by its folder, having no name) and its file in an alert of its own,
// and it is listed as damaged, never as unscanned, and never chosen.
// A scan killed before the level was saved leaves a whole drawing its list
// does not name: opening tells the user, naming it, and nothing removes it.
// An empty folder (a drawing another program is adding) and a scan's
// leftovers are no drawings and are not named.
TEST_F(Opening, AWholeDrawingTheListDoesNotNameIsToldAndKept) {
    // All three drawings are whole at first. Number 3 is then taken off the level's list while its
    // folder stays on disk, as if the level had not been saved after the scan.
    const fs::path level = write_level_opening(scratch.path(), "run", 3, false);
    KRVFile file = file_at_opening(level);
    auto drawings = file.inq_reference_list_value("Drawings");
    ASSERT_NE(drawings, nullptr);
    KRVFileReferenceList kept;
    for (const KRVFileReference& r : *drawings) {
        // Compared as files and not as text, so a different spelling of the path in the stored
        // reference does not matter.
        if (!r.inq_target().is_same_file(file_at_opening(level / "3.drw"))) {
            kept.add(r);
        }
    }
    file.set_reference_list_value("Drawings", kept);
    ASSERT_TRUE(file.save_kvd());
    // Neither folder has a kvd: 6.drw is empty and 7.drw holds only a piece of an image. 3.drw has
    // its full set of files, and that is the difference the alert must respect.
    fs::create_directories(level / "6.drw");
    fs::create_directories(level / "7.drw");
    std::ofstream((level / "7.drw" / "grey.1.tif").string()) << "part of a scan";
    // Sorted because a directory is listed in no fixed order. Only file names are compared, not
    // their bytes.
    const auto parts_of_3 = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(level / "3.drw")) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = parts_of_3();

    KRVScriptedUIServices ui;
    PGBrowserWindow_PBC* window = open_level(level, &undo, true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    const auto& told = ui.inq_questions()[0];
    EXPECT_EQ(told.title.str(), "Unlisted Drawings");
    // The alert gives the folder in quotes and then the drawing's stored name, so the user can
    // find it either way.
    EXPECT_NE(told.message.str().find("'3.drw' (run 3)"), std::string::npos) << told.message.str();
    EXPECT_EQ(told.message.str().find("6.drw"), std::string::npos) << told.message.str();
    EXPECT_EQ(told.message.str().find("7.drw"), std::string::npos) << told.message.str();
    // Telling the user does not add the drawing: the document has just the two that are listed.
    EXPECT_EQ(window->inq_doc()->inq_drawing_list()->size(), 2);
    // An ordinary open leaves the list clean, so it is marked by hand to have the save write it.
    // The checks after the window is gone look at what that save and the close did to the folders.
    window->inq_doc()->set_drawings_reflist_dirty(true);
    KRVString message;
    EXPECT_TRUE(window->inq_doc()->save(&message)) << message.str();
    delete window;
    EXPECT_EQ(parts_of_3(), before) << "the unlisted scan is kept whole";
    // What programs that ended before their drawing's save left goes.
    EXPECT_FALSE(fs::exists(level / "6.drw"));
    // This folder was not empty, so a leftover part of a scan does not protect it. A drawing with
    // its kvd, such as 3.drw, is kept.
    EXPECT_FALSE(fs::exists(level / "7.drw"));
    // Still the one alert from opening: neither the save nor the close asked or reported anything.
    EXPECT_EQ(ui.inq_questions().size(), 1u);
}

TEST_F(Opening, DamagedDrawingsAreNamedWithTheirFilesNotTakenForUnscanned) {
    struct Case {
        const char* name;
        bool unscanned;  // the level also has a drawing not scanned yet
    };
    for (const Case& c : std::vector<Case>{{"damaged only", false}, {"and unscanned", true}}) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, since both write a level called "run" and then damage
        // it.
        ScratchFolder folder;
        const fs::path level = write_level_opening(folder.path(), "run", 2, c.unscanned);
        const fs::path kvd = level / "2.drw" / "kvd";
        // The kvd still exists but has no content. That is how a damaged drawing differs from an
        // unscanned one, whose kvd can be read.
        fs::resize_file(kvd, 0);
        KRVScriptedUIServices ui;
        // Enough answers for the longer case: the damaged alert and then the unscanned warning.
        // With damage only, the second answer and the dialog function below are not needed.
        ui.queue_alert_answer(0);
        ui.queue_alert_answer(0);
        std::vector<std::string> rows;
        ui.queue_dialog_answer([&](KRVModalDialog& dialog) {
            auto* panel = dynamic_cast<DrawingBrowserPanel*>(&dialog);
            EXPECT_NE(panel, nullptr);
            // Three rows means the case with an unscanned drawing: row 0 is whole, row 1 damaged
            // and row 2 unscanned.
            if (panel != nullptr && panel->inq_num_rows() == 3) {
                EXPECT_EQ(panel->inq_status(1), DrawingBrowserPanel::damaged);
                EXPECT_EQ(panel->inq_name(1).str(), "2.drw");
                EXPECT_NE(panel->inq_damage(1).str().find(kvd.string()), std::string::npos);
                // set_tick reports a refusal by returning false, so the damaged drawing cannot be
                // chosen.
                EXPECT_FALSE(panel->set_tick(1, true));
                EXPECT_EQ(panel->inq_status(2), DrawingBrowserPanel::unscanned);
                panel->set_tick(0, true);
            }
            return true;
        });
        PGBrowserWindow_PBC* window = open_level(level, &undo, true);
        ASSERT_GE(ui.inq_questions().size(), 1u);
        const auto& first = ui.inq_questions()[0];
        EXPECT_EQ(first.title.str(), "Damaged Drawings");
        EXPECT_NE(first.message.str().find("'2.drw': "), std::string::npos) << first.message.str();
        EXPECT_NE(first.message.str().find(kvd.string()), std::string::npos) << first.message.str();
        std::size_t unscanned_warnings = 0;
        for (const auto& q : ui.inq_questions()) {
            // The comparison counts as 0 or 1, so the sum is the number of questions with that
            // title.
            unscanned_warnings += q.title.str() == "Unscanned Drawings Warning";
        }
        EXPECT_EQ(unscanned_warnings, c.unscanned ? 1u : 0u);
        ASSERT_NE(window, nullptr);
        // With damage only, no selection is made and the damaged drawing stays in the list, giving
        // 2. With an unscanned one too, the selection keeps just the ticked row 0, giving 1.
        EXPECT_EQ(window->inq_doc()->inq_drawing_list()->size(), c.unscanned ? 1 : 2);
        delete window;
        EXPECT_EQ(fs::file_size(kvd), 0u) << "nothing written over the damaged drawing";
    }
}

TEST_F(Opening, SystemPaletteIsTheStoredOneOnlyForStylists) {
    const fs::path model = write_model_opening(scratch.path(), "coat");
    // The system template serves as a key: it finds the system palette in the window, and it shows
    // further down that the palette window's main palette is another one.
    const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
    for (bool stylist : {true, false}) {
        KRVScriptedUIServices ui;
        PGBrowserWindow_PBC* window = open_level(model, &undo, stylist);
        ASSERT_NE(window, nullptr) << stylist;
        PalPalette* shown = window->inq_lcol2visatt()->inq_palette_for(sys);
        ASSERT_NE(shown, nullptr) << stylist;
        EXPECT_TRUE(shown->inq_is_editable()) << stylist;
        // A stylist gets the palette stored with the model, so it has a file. Anyone else gets one
        // without a file, though it can still be edited in memory.
        EXPECT_EQ(shown->inq_location() != nullptr, stylist) << stylist;
        EXPECT_EQ(window->inq_actions()->includes("Remove Palette"), stylist) << stylist;
        EXPECT_TRUE(window->inq_title().str().find(") Model - ") != std::string::npos);
        // Made main, it shows the model's first palette in the palette
        // window and its system palette in the system canvas.
        window->became_main();
        PalWin* palettes = PalWin::inq_window();
        // The same object and not an equal copy, so an edit made in one place is seen in the
        // other.
        EXPECT_EQ(palettes->inq_syspalette(), shown) << stylist;
        ASSERT_NE(palettes->inq_palette(), nullptr) << stylist;
        EXPECT_NE(palettes->inq_palette()->inq_template(), sys) << stylist;
        delete window;
        // The palette window outlives the browser window, so it has to drop its palette when the
        // browser goes and not keep a pointer to it.
        EXPECT_EQ(palettes->inq_palette(), nullptr) << stylist;
        // Both windows are shared by the whole program. They are removed at the end of each pass
        // so that the next one starts with new windows, and so that they hold nothing when
        // TearDown counts.
        PalWin::delete_window();
        ZtColModRefWindow::delete_window();
    }
}

TEST_F(Opening, ModelSelectionWithoutAPaletteOpensNothing) {
    const fs::path model = write_model_opening(scratch.path(), "hat");
    KRVScriptedUIServices ui;
    // False stands for cancelling the palette selection, unlike the accepted but empty selection
    // of drawings tested above.
    ui.queue_dialog_answer([](KRVModalDialog&) { return false; });
    EXPECT_EQ(open_level(model, &undo, true, false, true), nullptr);
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST_F(Opening, WhatCannotBeOpenedOpensNothing) {
    KRVScriptedUIServices ui;
    // Queued ahead for the refusals below, each of which may show an alert.
    for (int i = 0; i < 3; ++i) {
        ui.queue_alert_answer(1);
    }
    const fs::path missing = fs::path(scratch.path()) / "gone.lvl";
    EXPECT_EQ(open_level(missing, &undo, true), nullptr);
    const fs::path plain = fs::path(scratch.path()) / "plain.lvl";
    fs::create_directories(plain);
    EXPECT_EQ(open_level(plain, &undo, true), nullptr);
    // Being refused must not turn a plain folder into a document by writing a kvd into it.
    EXPECT_FALSE(fs::exists(plain / "kvd"));
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString(("\"" + plain.string() + "\" is not a colour model or a level.").c_str()));
    // A null file is accepted as input and simply opens nothing.
    EXPECT_EQ(open_document(nullptr, &undo, true, false, false, 5, nullptr, 1, 1), nullptr);
    // A level written by a newer version: the updater refuses it.
    const fs::path newer = write_level_opening(scratch.path(), "future", 1, false);
    {
        KRVFile file = file_at_opening(newer);
        // The level is a valid one until this value is set, so the refusal can come from the
        // format alone.
        file.set_string_value("Format", "99");
        ASSERT_TRUE(file.save_kvd());
    }
    const std::size_t asked = ui.inq_questions().size();
    EXPECT_EQ(open_level(newer, &undo, true), nullptr);
    // One message for one refusal: the updater's refusal is not followed by a second, general
    // alert.
    EXPECT_EQ(ui.inq_questions().size(), asked + 1);
}

namespace {

// The real application with one method made to do nothing. Startup, opening and quitting run the
// code of PigmoraApp_PBC.
class OpeningApp : public PigmoraApp_PBC {
  public:
    OpeningApp(int argc, char** argv) : PigmoraApp_PBC(argc, argv) {}
    void set_toggle_lock_bak_title(bool) override {}
};

}  // namespace

TEST_F(Opening, LevelArgumentOpensABrowserAndQuittingClosesIt) {
    const fs::path level = write_level_opening(scratch.path(), "jump", 1, false);
    // The path ends in a slash, as shells complete folder names. It must still open the level and
    // match later spellings without the slash.
    std::vector<std::string> args = {"pigmora", "-level", level.string() + "/"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        // The pointers lead into the strings of args, so args must stay unchanged and alive for as
        // long as the application may read its arguments.
        argv.push_back(a.data());
    }
    KRVAppTestHarness harness;
    OpeningApp app(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(harness.start(app));
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_doc()->inq_file()->inq_string_value("Name"), KRVString("jump"));
    EXPECT_TRUE(app.inq_service_active());
    EXPECT_TRUE(app.file_exists());
    // Opening it again brings the same window forward.
    EXPECT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at_opening(level))));
    // The argument had a trailing slash and the second open had none, yet both lead to the same
    // window.
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
    // Quitting closes the browser, so this test deletes no window itself. terminated() is called
    // last, once about_to_terminate() has agreed.
    ASSERT_TRUE(app.about_to_terminate());
    EXPECT_FALSE(app.file_exists());
    EXPECT_FALSE(app.inq_service_active());
    app.terminated();
}

TEST_F(Opening, ChoosingDrawingsOfALevelKeepsOnlyTheTickedOnes) {
    const fs::path level = write_level_opening(scratch.path(), "fall", 3, false);
    struct Case {
        const char* name;
        std::vector<int> ticked;
        int kept;
    };
    // With three drawings the rows are 0, 1 and 2. Ticking 0 and 2 leaves out the middle one, so
    // the result cannot be mistaken for the first two.
    for (const Case& c : std::vector<Case>{{"none", {}, 0}, {"first and last", {0, 2}, 2}}) {
        KRVScriptedUIServices ui;
        ui.queue_dialog_answer([&](KRVModalDialog& dialog) {
            auto* panel = dynamic_cast<DrawingBrowserPanel*>(&dialog);
            EXPECT_NE(panel, nullptr);
            EXPECT_EQ(dialog.inq_title(), KRVString("Choose Drawings"));
            for (int row : c.ticked) {
                panel->set_tick(row, true);
            }
            return true;
        });
        // Called without a document window. Accepting with nothing ticked gives null and not an
        // empty list.
        std::unique_ptr<DrawingList> list = choose_level_drawings(level.c_str());
        EXPECT_EQ(list != nullptr, c.kept > 0) << c.name;
        if (list) {
            ASSERT_EQ(list->size(), c.kept) << c.name;
            // Position 1 in the result is row 2 of the dialog, "fall 3", which shows that order is
            // kept and the gap closed. The lock is paired with the unlock below; an early return
            // between them would leave the drawing held.
            Drawing* last = DrawingProvider::lock(list->inq_id(1));
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->inq_name(), KRVString("fall 3")) << c.name;
            DrawingProvider::unlock(list->inq_id(1));
            // The drawings are given back explicitly while the list still exists. The unique_ptr
            // then frees the list itself.
            DrawingListUtils::release_drawings(list.get());
        }
    }
}

TEST_F(Opening, OpenCurrentModelOpensTheModelOfTheShownPalettes) {
    const fs::path model = write_model_opening(scratch.path(), "skirt");
    KRVScriptedUIServices ui;
    PGBrowserWindow_PBC* window = open_level(model, &undo, true);
    ASSERT_NE(window, nullptr);
    std::vector<std::string> opened;
    // The callback owns the file it is given, so it copies the path out before deleting it. It
    // also refers to the local vector, which is why it is cleared before the test ends.
    set_open_callback([&](KRVFile* file) {
        opened.push_back(file->inq_local_path().c_str());
        delete file;
    });
    // The action exists only while a callback is set. Clearing the callback below makes it null
    // again.
    ASSERT_NE(ModelFns::inq_open_action(), nullptr);
    EXPECT_TRUE(ModelFns::inq_open_action()(window, nullptr));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(KRVFile(KRVString(opened[0].c_str())).is_same_file(file_at_opening(model)));
    set_open_callback({});
    EXPECT_EQ(ModelFns::inq_open_action(), nullptr);
    delete window;
}

TEST_F(Opening, AModelArrangementWithoutColumnsTakesThePreference) {
    const fs::path model = write_model_opening(scratch.path(), "vest");
    // The model's own arrangement (not the system palette's).
    auto arrangement_of = [](PGBrowserWindow_PBC* window) -> PalArrangeMap* {
        // Returns null when there is no list or the list is empty, so callers check before use.
        PaletteList* list = window->inq_curr_palette_list(nullptr);
        return list != nullptr && list->size() > 0 ? list->inq_palette(0)->get_arrange4readwrite()
                                                   : nullptr;
    };
    struct Case {
        int stored;
        int opened;
    };
    // A stored 0 means no column count of its own, so the 7 passed at opening is used. A stored 5
    // wins over that 7. Each pass overwrites the stored count, so the second does not depend on
    // the first.
    for (const Case& c : std::vector<Case>{{0, 7}, {5, 5}}) {
        KRVScriptedUIServices ui;
        PGBrowserWindow_PBC* window = open_level(model, &undo, true);
        ASSERT_NE(window, nullptr);
        PalArrangeMap* arrangement = arrangement_of(window);
        ASSERT_NE(arrangement, nullptr);
        arrangement->set_num_columns_no_undo(c.stored);
        arrangement->set_dirty(true);
        KRVString why;
        ASSERT_TRUE(window->inq_doc()->save(&why)) << why.str();
        delete window;
        // Drops the shared objects between closing and reopening, so the column count must come
        // from disk and not from an arrangement still in memory.
        DrawingProvider::delete_our_objects();
        // The 7 is also the default, but it is written out because the first case expects it.
        window = open_level(model, &undo, true, false, false, 7);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(arrangement_of(window)->inq_num_columns(), c.opened) << c.stored;
        delete window;
    }
}

TEST_F(Opening, LevelAndModelAreOpenedAndAttachedThroughTheFilePanelsAlone) {
    const fs::path level = write_level_opening(scratch.path(), "walk", 2, false);
    const fs::path model = write_model_opening(scratch.path(), "coat");
    std::string name = "pigmora";
    char* argv[] = {name.data(), nullptr};
    KRVAppTestHarness harness;
    OpeningApp app(1, argv);
    // Started without a level argument, so the browser window found later can only come from the
    // file panel.
    ASSERT_TRUE(harness.start(app));
    panel_hand::PanelHandServices panels;
    // Replaces the harness's scripted answers with real panels worked by the queued functions. It
    // has to be set back before the closing question, and before panels is destroyed.
    KRVUIServices::set_ui_services(&panels);

    // File > Open: the level's path typed, then Return.
    const QString level_path = QString::fromStdString(level.string());
    // The function runs only once the panel is up, so it is queued before the menu item is chosen.
    // The path is captured by value.
    panels.queue_hand([level_path](KRVFolderDocumentDialog& panel) {
        panel_hand::type_into(panel.inq_path_field(), level_path);
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
    });
    ASSERT_TRUE(harness.choose_menu_item(57601));
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_doc()->inq_file()->inq_string_value("Name"), KRVString("walk"));

    // Models > Add Model...: into the models' folder, a click on the model
    // and Open.
    const QString folder = QString::fromStdString(scratch.path());
    // Here the typed path is a plain folder, so Return moves the panel into it and does not
    // finish. In the first panel the same key on a level's path opened it.
    panels.queue_hand([folder](KRVFolderDocumentDialog& panel) {
        panel_hand::type_into(panel.inq_path_field(), folder);
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
        panel_hand::open_entry(panel, "coat.crm", panel_hand::Gesture::click_then_open);
    });
    ASSERT_TRUE(window->inq_actions()->perform("Add Model...", window, nullptr));
    // The titles in order show that each step brought up exactly one panel, with no further
    // question between them.
    EXPECT_EQ(panels.inq_shown(), (std::vector<std::string>{"Open", "Add Model"}));
    const DrawingList* drawings = window->inq_doc()->inq_drawing_list();
    ASSERT_EQ(drawings->size(), 2);
    for (int pos = 0; pos < drawings->size(); ++pos) {
        // A key above 0 means the drawing is tied to this model. Each drawing is checked, because
        // adding a model is meant for the whole level and not just its first drawing.
        EXPECT_GT(DrawingUtils::inq_model_key(DrawingProvider::inq_header(drawings->inq_id(pos)),
                                              file_at_opening(model)),
                  0)
            << pos;
    }
    // Quitting asks about the unsaved change through an alert, so the scripted services must be
    // back in place before the answer is queued and the quit begins.
    KRVUIServices::set_ui_services(&harness.ui());
    harness.ui().queue_alert_answer(0);  // the level changed: don't save
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}
