// The palette actions of a colour model's browser: the table for every
// combination of its flags, and each palette-list edit as one undoable step
// with its label, including the paste that fails and changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteCorrectionInformant.h"
#include "pigmora/app/PaletteFns.h"
#include "pigmora/app/VPalWin_PBC.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/huefixui/ColourCorrectPanel_qt.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVClipboard.h"

using namespace model_fixtures;

namespace {

// Named here so that no helper of another source compiled with this one
// hides them in the helpers below.
using model_fixtures::file_at;
using model_fixtures::open;
using model_fixtures::write_level;
using model_fixtures::write_model;

// Palette commands are performed by title through a model browser's action table, and the tests
// then compare the palette list, the shown palette and the undo label with what the step should
// have left. The fixture writes a small model to disk, opens it with the test's undo stack and
// keeps the browser and document for the helpers. Commands ask their questions while they run, so
// answers must be queued in the scripted UI first. The table test builds browsers of its own, and
// the last two tests also work through the shared palette window.
const std::vector<const char*> k_all = {"Duplicate Palette...",      "Copy Palette",
                                        "Paste Palette by Name",     "Paste Palette by Position",
                                        "Import Palette...",         "Remove Palette",
                                        "Rename Palette...",         "Set Palette Columns...",
                                        "Color Correct Palette...",  "New Palette Window...",
                                        "Edit Level Ref Drawing...", "Clear Level Ref Drawing...",
                                        "Add Drawings...",           "Remove Drawing From Model",
                                        "Rename Drawing..."};

// The helpers read the browser's state afresh at each call, so a test can call them before and
// after a step and compare the results.
class PaletteActions : public ActionTest {
  protected:
    // A fatal failure here keeps the test body from running, so the bodies use window and doc
    // without checking them.
    void SetUp() override {
        ActionTest::SetUp();
        model = write_model(dir(), "coat");
        window = open(model, &undo);
        ASSERT_NE(window, nullptr);
        window->became_main();
        doc = window->inq_doc();
    }
    // The clipboard is one shared object, so a palette copied by one test would still be there for
    // the next. Declaring another type replaces it. Only the clipboard is touched, so this also
    // works when SetUp stopped before a window existed.
    void TearDown() override {
        KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
        clipboard->open();
        clipboard->declare_type("nothing");
        clipboard->close();
        ActionTest::TearDown();
    }
    bool run(const char* title) { return window->inq_actions()->perform(title, window, nullptr); }
    // The browser answers by position in its own table, so the title is first turned into an
    // index. A title that is not in the table also gives false.
    bool enabled(const char* title) {
        const auto titles = window->inq_actions()->inq_titles();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (titles[i] == title) {
                return window->action_enabled(static_cast<int>(i));
            }
        }
        return false;
    }
    PaletteList* palettes() const { return window->inq_curr_palette_list(nullptr); }
    // The list call is made only for the template it hands back through t. The map is then asked
    // which palette it uses for that template, which is how a test tells the palette in use from
    // those merely in the list.
    PalPalette* shown() const {
        PalTemplate* t = nullptr;
        window->inq_curr_palette_list(&t);
        return window->inq_lcol2visatt()->inq_palette_for(t);
    }
    // The label is read only when there is a step to undo; "(none)" stands for an empty stack, so
    // before and after can be compared in either state.
    KRVString undo_label() const {
        KRVString label;
        return undo.can_undo(&label) ? label : KRVString("(none)");
    }
    // The name is queued before the command asks for it. The new palette is taken from the end of
    // the list, so this relies on duplicates being appended.
    PalPalette* duplicate(const char* name) {
        ui.queue_string_answer(KRVString(name));
        EXPECT_TRUE(run("Duplicate Palette..."));
        return palettes()->inq_palette(palettes()->size() - 1);
    }

    // Besides giving the queued answers it records what was asked, so inq_questions().back() is
    // the latest question.
    KRVScriptedUIServices ui;
    fs::path model;
    PGBrowserWindow_PBC* window = nullptr;
    PGDoc* doc = nullptr;
};

}  // namespace

TEST_F(PaletteActions, TableForEveryCombinationOfFlags) {
    // Each bit is one flag: 1 for ref, 2 for drawings, 4 for editing. For example flags 5 is ref
    // with editing and wants 10 + 2 = 12 titles, while flags 2 wants 5 + 3 = 8.
    for (int flags = 0; flags < 8; ++flags) {
        const bool ref = (flags & 1) != 0;
        const bool drawings = (flags & 2) != 0;
        const bool editing = (flags & 4) != 0;
        std::vector<std::string> want;
        for (std::size_t i = 0; i < k_all.size(); ++i) {
            // These are positions in k_all: duplicate, both pastes, import and remove, the five
            // entries that change which palettes there are or merge into them. Reordering k_all
            // means changing these numbers too.
            const bool editing_entry = i == 0 || (i >= 2 && i <= 5);
            // Positions 0 to 9 are the palette entries, 10 and 11 need ref, and 12 to 14 need
            // drawings.
            const bool shown = i < 10 ? (!editing_entry || editing) : i < 12 ? ref : drawings;
            if (shown) {
                want.emplace_back(k_all[i]);
            }
        }
        PGBrowserWindow_PBC* w =
            PaletteFns::get_window(nullptr, nullptr, nullptr, 1, 1, ref, drawings, editing);
        EXPECT_EQ(w->inq_actions()->inq_titles(), want) << flags;
        // The first menu holds only the palette entries, so ref and drawings do not change its
        // count: all ten with editing, and five once the editing entries are left out.
        EXPECT_EQ(w->inq_actions()->inq_first_menu_count(), editing ? 10 : 5) << flags;
        EXPECT_EQ(w->inq_actions()->inq_first_menu_title(), "Palettes");
        delete w;
    }
}

TEST_F(PaletteActions, DuplicateAndRemoveAreUndoableAndTheMapFollows) {
    // Palettes are compared by pointer here, so undo has to bring back the same object and not an
    // equal copy.
    PalPalette* first = palettes()->inq_palette(0);
    EXPECT_FALSE(enabled("Remove Palette")) << "one palette";
    PalPalette* second = duplicate("Second");
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Name New Palette"));
    // The suggested name is built from the source palette's name; the queued answer replaces it.
    EXPECT_EQ(ui.inq_questions().back().choices[0], KRVString("Copy of Painters'"));
    ASSERT_EQ(palettes()->size(), 2);
    EXPECT_EQ(second->get_name(), KRVString("Second"));
    EXPECT_EQ(shown(), second);
    // The document's own list of opened palettes must keep step with the browser's: 2 after the
    // add, 1 after the removal and 2 again after the undo.
    EXPECT_EQ(doc->inq_opened_palettes_reflist()->inq_size(), 2u);
    EXPECT_EQ(undo_label(), KRVString("Add palette"));
    EXPECT_TRUE(enabled("Remove Palette"));

    // Removing the palette the map shows shows the first remaining one.
    ASSERT_TRUE(run("Remove Palette"));
    EXPECT_EQ(undo_label(), KRVString("Remove palette"));
    ASSERT_EQ(palettes()->size(), 1);
    EXPECT_EQ(palettes()->inq_palette(0), first);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(doc->inq_opened_palettes_reflist()->inq_size(), 1u);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(palettes()->size(), 2);
    EXPECT_EQ(shown(), second) << "undo brings the removed palette back into the map";
    EXPECT_EQ(doc->inq_opened_palettes_reflist()->inq_size(), 2u);
    // The second undo takes back the duplicate itself, and the redo below adds it again, so the
    // cancelled attempt starts from two palettes.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(palettes()->size(), 1);
    EXPECT_EQ(shown(), first);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(palettes()->size(), 2);

    // A cancelled name adds nothing.
    ui.queue_string_answer(std::nullopt);
    EXPECT_FALSE(run("Duplicate Palette..."));
    EXPECT_EQ(palettes()->size(), 2);
}

TEST_F(PaletteActions, ColumnsOutsideOneToFiftyChangeNothing) {
    PalArrangeMap* arrangement = palettes()->inq_palette(0)->get_arrange4readwrite();
    const int before = arrangement->inq_num_columns();
    struct Case {
        std::optional<KRVString> answer;
        int columns;
        bool step;
    };
    // The refused answers come first, while the latest label is not yet "Set palette columns"; a
    // step wrongly recorded for one of them would therefore show as a changed label.
    for (const Case& c : std::vector<Case>{{KRVString("0"), before, false},
                                           {KRVString("51"), before, false},
                                           {KRVString("seven"), before, false},
                                           {std::nullopt, before, false},
                                           {KRVString("7"), 7, true},
                                           {KRVString("50"), 50, true}}) {
        const KRVString label_before = undo_label();
        ui.queue_string_answer(c.answer);
        run("Set Palette Columns...");
        EXPECT_EQ(ui.inq_questions().back().title, KRVString("Set Number of Columns"));
        EXPECT_EQ(ui.inq_questions().back().message, KRVString("Number of Columns:"));
        EXPECT_EQ(arrangement->inq_num_columns(), c.columns);
        // By the time 50 is tried the label already has this text from the 7 before it, so there
        // the column count is what shows the change.
        if (c.step) {
            EXPECT_EQ(undo_label(), KRVString("Set palette columns"));
        } else {
            EXPECT_EQ(undo_label(), label_before);
        }
    }
}

TEST_F(PaletteActions, RenameIsOneStepAndRefusesTakenNames) {
    duplicate("Second");
    PalPalette* second = shown();
    ui.queue_string_answer(KRVString("Painters'"));  // taken: asked again
    ui.queue_string_answer(KRVString(""));           // empty: asked again
    // All three answers are used up by the single run below, which keeps asking until it gets a
    // usable name or a cancel.
    ui.queue_string_answer(std::nullopt);
    EXPECT_FALSE(run("Rename Palette..."));
    EXPECT_EQ(second->get_name(), KRVString("Second"));
    // The newest step is still the duplicate's, so neither the refused names nor the cancel
    // recorded anything.
    EXPECT_EQ(undo_label(), KRVString("Add palette"));
    ui.queue_string_answer(KRVString("Night"));
    ASSERT_TRUE(run("Rename Palette..."));
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Rename Palette"));
    EXPECT_EQ(second->get_name(), KRVString("Night"));
    EXPECT_EQ(undo_label(), KRVString("Rename Palette"));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(second->get_name(), KRVString("Second"));
}

TEST_F(PaletteActions, PasteMergesIntoALoneSparsePaletteAndAFailedPasteChangesNothing) {
    PalPalette* lone = palettes()->inq_palette(0);
    // Merging in place depends on the palette being alone and having at most one mapping; this
    // checks that the model as written meets the second condition.
    ASSERT_LE(lone->get_number_of_palette_logical_colour_mappings_in_map(), 1);
    ASSERT_TRUE(run("Copy Palette"));
    // The second paste starts from the result of the first, so one merge must not stop the next
    // from merging too.
    for (const char* title : {"Paste Palette by Name", "Paste Palette by Position"}) {
        ASSERT_TRUE(run(title)) << title;
        EXPECT_EQ(palettes()->size(), 1) << "merged in place";
        EXPECT_EQ(undo_label(), KRVString("Paste Palette"));
    }
    EXPECT_EQ(ui.inq_questions().size(), 0u) << "no name asked";

    // With two palettes a paste makes a new one; a clipboard without a
    // palette fails and leaves lists, palettes and steps as they were.
    duplicate("Second");
    // The baselines are taken after the duplicate, so that only the failing paste can move them.
    const int shared = PalPalette::inq_num_shared();
    // This is a copy of the list; a pointer to the live one would compare equal to itself whatever
    // the paste did.
    const KRVFileReferenceList refs = *doc->inq_opened_palettes_reflist();
    const PalPalette* in_window = PalWin::inq_window()->inq_palette();
    std::vector<std::string> files;
    // The paths under the model folder are noted so that a palette file left behind by the failed
    // paste would be noticed.
    for (const auto& entry : fs::recursive_directory_iterator(model)) {
        files.push_back(entry.path().string());
    }
    KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
    ASSERT_TRUE(clipboard->open());
    clipboard->declare_type("KRV Palette");
    // The declared type promises a palette but the bytes are not one, so the paste fails on the
    // content. The length 13 is that of the text without its terminating null.
    clipboard->insert("not a palette", 13);
    clipboard->close();
    ui.queue_string_answer(KRVString("Pasted"));
    EXPECT_FALSE(run("Paste Palette by Name"));
    // The name is asked for even though this paste goes on to fail, which is why an answer had to
    // be queued.
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Name Pasted Palette"));
    EXPECT_EQ(palettes()->size(), 2);
    EXPECT_EQ(PalPalette::inq_num_shared(), shared);
    EXPECT_EQ(*doc->inq_opened_palettes_reflist(), refs);
    EXPECT_EQ(undo_label(), KRVString("Add palette"));
    EXPECT_EQ(PalWin::inq_window()->inq_palette(), in_window) << "the window is given back";
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(model)) {
        after.push_back(entry.path().string());
    }
    EXPECT_EQ(after, files);

    // A good clipboard makes the named palette.
    ASSERT_TRUE(run("Copy Palette"));
    ui.queue_string_answer(KRVString("Pasted"));
    ASSERT_TRUE(run("Paste Palette by Position"));
    // The earlier failure left two palettes, so the new one is the third, at index 2.
    EXPECT_EQ(palettes()->size(), 3);
    EXPECT_EQ(palettes()->inq_palette(2)->get_name(), KRVString("Pasted"));
    EXPECT_EQ(undo_label(), KRVString("Paste Palette"));
}

TEST_F(PaletteActions, ImportMergesIntoALoneSparsePaletteAndAnUnreadableOneChangesNothing) {
    const fs::path other = write_model(dir(), "hat");
    ui.queue_open_answer(std::vector<KRVString>{KRVString(other.c_str())});
    // The import puts up a dialog after the file is chosen; returning true accepts it as it
    // stands.
    ui.queue_dialog_answer([](KRVModalDialog&) { return true; });
    EXPECT_TRUE(run("Import Palette..."));
    EXPECT_EQ(palettes()->size(), 1) << "merged in place";
    EXPECT_EQ(undo_label(), KRVString("Import Palette"));

    const KRVString before = undo_label();
    const fs::path broken = dir() / "broken.crm";
    // The folder exists but is empty, so the path can be chosen and yet has no palette to read.
    fs::create_directories(broken);
    ui.queue_open_answer(std::vector<KRVString>{KRVString(broken.c_str())});
    EXPECT_FALSE(run("Import Palette..."));
    EXPECT_EQ(palettes()->size(), 1);
    EXPECT_EQ(undo_label(), before);
}

TEST_F(PaletteActions, ColourCorrectingTwoColoursIsOneStep) {
    PalPalette* palette = palettes()->inq_palette(0);
    PalTemplate* t = palette->inq_template4readwrite();
    // The setup uses the calls without undo, so that it adds no steps of its own to the stack the
    // test checks later.
    t->add_lcol_info_no_undo(PalLColInfo(1, "Skin", VisAttAbility(true, false)));
    palette->set_mapping_no_undo(1, VisualAttribute(0, KRVColour(1, 0, 0)));
    int row = 0;
    int column = 0;
    // The new colour is placed in a cell that is free, wherever the model's existing colours lie.
    palette->get_arrange4readwrite()->inq_first_free_cell(row, column);
    ASSERT_TRUE(palette->get_arrange4readwrite()->place_no_undo(1, row, column));
    palette->set_mapping_no_undo(255, VisualAttribute(0, KRVColour(0, 0, 1)));
    PalWin::inq_window()->set(palette);
    // Both colours must be selected, because the test expects one apply to change the two of them.
    PalWin::inq_window()->select_all_colours();
    const fs::path level = write_level(dir(), "walk", 1);
    const int id = DrawingProvider::get_drawing(file_at(level / "1.drw"), true);
    // A drawing is made current before the command runs; it is put back to none at the end.
    make_current(id);

    ASSERT_TRUE(run("Color Correct Palette..."));
    PaletteCorrectionInformant* informant = PaletteCorrectionInformant::inq_informant();
    informant->refresh_now();
    ColourCorrectPanel* panel = informant->inq_panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->inq_can_apply());
    // The attributes are held by value, so they keep the old colours after apply changes the
    // palette.
    const VisualAttribute one = *palette->inq_mapping(1);
    const VisualAttribute ink = *palette->inq_mapping(255);
    panel->set_shifts(0, 0, -40);
    ASSERT_TRUE(panel->apply());
    EXPECT_NE(*palette->inq_mapping(1), one);
    EXPECT_NE(*palette->inq_mapping(255), ink);
    EXPECT_EQ(undo_label(), KRVString("Color Correct"));
    // One undo has to restore both colours. Had each been its own step, one would stay changed and
    // the label would still read "Color Correct".
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(*palette->inq_mapping(1), one);
    EXPECT_EQ(*palette->inq_mapping(255), ink);
    EXPECT_NE(undo_label(), KRVString("Color Correct"));
    // The panel and the current drawing are shared beyond this test, so both are cleared, and the
    // informant refreshed, before the drawing taken above is released.
    informant->delete_ui();
    make_current(-1);
    informant->refresh_now();
    DrawingProvider::release_drawing(file_at(level / "1.drw"));
}

TEST_F(PaletteActions, NewPaletteWindowShowsThePaletteWithTheMainWindowsSettings) {
    PalWin* main = PalWin::inq_window();
    // The flags are deliberately mixed: with the middle one false, a new window that simply
    // allowed everything, or took the flags in another order, would fail the checks below.
    main->set_editable_flags(true, false, true);
    ASSERT_TRUE(run("New Palette Window..."));
    ASSERT_EQ(window->inq_owned_windows().size(), 1u);
    // The browser owns the new window; the cast gives null if it is of another kind, and the
    // assert then stops the test before it is used.
    auto* extra = dynamic_cast<VPalWin_PBC*>(window->inq_owned_windows()[0]);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->inq_palette(), main->inq_palette());
    EXPECT_EQ(extra->inq_multiple_selection_allowed(), main->inq_multiple_selection_allowed());
    EXPECT_TRUE(extra->inq_palette_editable());
    EXPECT_FALSE(extra->inq_template_editable());
    EXPECT_TRUE(extra->inq_arrangement_editable());
    EXPECT_TRUE(extra->inq_empty_click_deselects());
    EXPECT_EQ(extra->inq_source_drags(), main->inq_source_drags());
}
