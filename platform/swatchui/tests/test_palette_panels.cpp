// The palette panels: names for new palettes, the palette chooser over a
// model on disk, and the current-attribute editor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/CurrAttrEditor.h"
#include "platform/swatchui/PalCanvasCLSrc.h"
#include "platform/swatchui/PalCanvas_PBC.h"
#include "platform/swatchui/PaletteBrowserPanel_qt.h"
#include "platform/swatchui/PaletteChooser_qt.h"
#include "platform/swatchui/PaletteListUIUtils.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;
using Kind = KRVScriptedUIServices::Kind;

// Each case queues its answers, asks once through get_unique_name and then compares the name with
// the number of questions put. The count shows whether a bad answer led to another question or was
// accepted.
TEST(PaletteNames, TakenAndEmptyAnswersAreAskedAgainAndCancelAnswersNull) {
    MemoryModel skin = make_model({{0, "Skin", true, false, kRed}});
    skin.palette->set_name_no_undo_redo("Copy of Skin");
    PaletteList list("Walk", "", skin.tmpl.get());
    list.add(skin.palette.get());

    struct Case {
        const char* what;
        bool unique;
        // The answers in the order they are given; an empty optional stands for cancelling the
        // question.
        std::vector<std::optional<KRVString>> answers;
        KRVString expected;
        size_t asked;
    };
    // In the first case "Copy of Skin" is already in the list, so a second question follows and
    // "Skin 2" is taken: two questions. Without the need to be unique, the same first answer is
    // accepted after one.
    const Case cases[] = {
        {"taken, then free", true, {KRVString("Copy of Skin"), KRVString("Skin 2")}, "Skin 2", 2},
        {"empty, then free", true, {KRVString(""), KRVString("Skin 2")}, "Skin 2", 2},
        {"taken but need not be unique", false, {KRVString("Copy of Skin")}, "Copy of Skin", 1},
        {"cancel", true, {std::nullopt}, KRVString(), 1},
        {"taken, then cancel", true, {KRVString("Copy of Skin"), std::nullopt}, KRVString(), 2},
    };
    for (const Case& k : cases) {
        // A new harness for each case starts with no recorded questions and no answers left over,
        // which the exact count below depends on.
        KRVAppTestHarness harness;
        for (const auto& a : k.answers) {
            harness.ui().queue_string_answer(a);
        }
        const KRVString got = PaletteListUIUtils::get_unique_name(&list, "Name New Palette",
                                                                  "Copy of Skin", k.unique);
        EXPECT_EQ(got, k.expected) << k.what;
        // Compared on its own because cancelling must give a null string, which callers can tell
        // from one that is merely empty.
        EXPECT_EQ(got.is_null(), k.expected.is_null()) << k.what;
        EXPECT_EQ(harness.ui().inq_questions().size(), k.asked) << k.what;
        EXPECT_EQ(harness.ui().inq_questions().front().title, KRVString("Name New Palette"))
            << k.what;
        EXPECT_EQ(harness.ui().inq_unanswered_count(), 0) << k.what;
    }
}

namespace {

// A model folder on disk with two palettes, "Day" and "Night".
struct DiskModel {
    // Writes a template, an arrangement and two palettes that share them, then a document whose
    // "Palettes" list refers to both palette files. The objects are local, so what remains
    // afterwards is the folder on disk, and the chooser has to load everything from there.
    DiskModel() {
        model = fs::path(scratch.path()) / "hero.crm";
        fs::create_directories(model);
        PalTemplate t(nullptr, nullptr);
        t.add_lcol_info_no_undo(PalLColInfo(0, "Skin", VisAttAbility(true, false)));
        t.set_file(KRVFile((model / "ref_mod.nam").string()));
        PalArrangeMap grid(5, nullptr);
        grid.place_no_undo(0, 0, 0);
        grid.set_file(KRVFile((model / "palmap.arr").string()));
        KRVFile doc(KRVString(model.string()), false, false);
        KRVFileReferenceList refs;
        for (const char* name : {"Day", "Night"}) {
            PalPalette p(&grid, &t, nullptr, nullptr);
            // Day gets red and Night blue, picked by the first letter of the name.
            p.set_mapping_no_undo(0, VisualAttribute(0, name[0] == 'D' ? kRed : kBlue));
            p.set_name_no_undo_redo(name);
            const fs::path file = model / (std::string(name) + ".pal");
            p.set_file(KRVFile(file.string()));
            KRVString why;
            // EXPECT rather than ASSERT, because the ASSERT macros return from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(p.save(&why)) << why.str();
            // The references are added in the order Day, Night, which makes them rows 0 and 1 of
            // the browser.
            refs.add(KRVFileReference(doc, KRVFile(file.string()), "Palettes"));
        }
        KRVString why;
        EXPECT_TRUE(t.save(&why)) << why.str();
        EXPECT_TRUE(grid.save(&why)) << why.str();
        // The list has to be set before save_kvd, or the saved document would not name the
        // palettes.
        doc.set_reference_list_value("Palettes", refs);
        EXPECT_TRUE(doc.save_kvd());
    }
    ScratchFolder scratch;
    fs::path model;
};

}  // namespace

// The chooser asks twice, first for a model in a file panel and then for a palette in the browser.
// Each case scripts both answers and checks the result, the output pointers and the counts of
// shared objects.
TEST(PaletteChooser, AnswersTheLoadedPaletteAndFalseOnCancelAtEitherPanel) {
    DiskModel disk;
    struct Case {
        const char* what;
        bool choose_file;
        int pick;  // row in the browser; -1 cancels it
        bool answer;
        KRVString name;
    };
    const Case cases[] = {
        {"second palette", true, 1, true, "Night"},
        {"first palette", true, 0, true, "Day"},
        {"cancel at the file panel", false, 0, false, ""},
        {"cancel at the browser", true, -1, false, ""},
    };
    for (const Case& k : cases) {
        KRVAppTestHarness harness;
        if (k.choose_file) {
            harness.ui().queue_open_answer(std::vector<KRVString>{disk.model.string()});
        } else {
            harness.ui().queue_open_answer(std::nullopt);
        }
        // Queued even when the file panel is cancelled. There the script would accept row 0, so
        // the expected false also shows that the chooser stops before the browser.
        harness.queue_dialog_answer([&](KRVForm& form) {
            if (k.pick < 0) {
                return false;
            }
            form.set_index(PaletteBrowserPanel::list_id, k.pick);
            // One case is enough for the picture, so the dialog is shown and hidden again just for
            // the second row.
            if (k.pick == 1) {
                // The panel as the user would see it.
                QWidget* dialog = form.window();
                dialog->resize(560, 320);
                dialog->show();
                harness.process_events();
                const fs::path png(
                    celvan_test::build_path("test-output/swatchui/palette_browser.png"));
                fs::create_directories(png.parent_path());
                KRVAppTestHarness::save_screenshot(dialog, png.string());
                dialog->hide();
            }
            return true;
        });
        ChangeMngr undo(10);
        // Starts as true so that the false expected after a successful choice must have been
        // written by the chooser.
        bool shared = true;
        // A marker that is not null and is never dereferenced. On cancel the chooser must
        // overwrite it with null, which a pointer that started as null could not show.
        PalPalette* out = reinterpret_cast<PalPalette*>(1);
        EXPECT_EQ(PaletteChooser::choose_palette(&undo, 1, 1, &shared, &out), k.answer) << k.what;
        if (k.answer) {
            ASSERT_NE(out, nullptr) << k.what;
            EXPECT_EQ(out->get_name(), k.name) << k.what;
            EXPECT_FALSE(shared) << k.what;
            // The chosen palette is held as shared and belongs to the caller until release_palette
            // gives it back; the other palette of the model is no longer held.
            EXPECT_EQ(PalPalette::inq_num_shared(), 1) << k.what;
            PalPalette::release_palette(out);
        } else {
            EXPECT_EQ(out, nullptr) << k.what;
        }
        // Both counts must return to zero on every path, cancelled or not; a palette or template
        // still held here would also upset the counts of the next case.
        EXPECT_EQ(PalPalette::inq_num_shared(), 0) << k.what;
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0) << k.what;
    }
}

TEST(PaletteChooser, ADamagedModelIsReportedAndAnswersFalse) {
    DiskModel disk;
    // A palette file cut short.
    const fs::path night = disk.model / "Night.pal";
    // Half the file remains, so the palette exists and opens but ends too early.
    fs::resize_file(night, fs::file_size(night) / 2);
    KRVAppTestHarness harness;
    harness.ui().queue_open_answer(std::vector<KRVString>{disk.model.string()});
    PalPalette* out = nullptr;
    // No browser answer is queued, so the damage has to be found before a palette is picked, even
    // though Day is intact. The call also shows that the change manager and the shared flag may be
    // null.
    EXPECT_FALSE(PaletteChooser::choose_palette(nullptr, 1, 1, nullptr, &out));
    EXPECT_EQ(out, nullptr);
    const auto& q = harness.ui().inq_questions().back();
    EXPECT_EQ(q.kind, Kind::alert);
    EXPECT_EQ(q.title, KRVString("Import Palette"));
    // The alert has to name the file that failed, so the user can tell which palette of the model
    // is damaged.
    EXPECT_NE(q.message.str().find("Night.pal"), std::string::npos) << q.message.str();
    // A load that fails halfway must let go of the palettes it had already read.
    EXPECT_EQ(PalPalette::inq_num_shared(), 0);

    // A folder that names no palettes.
    const fs::path empty = fs::path(disk.scratch.path()) / "empty.crm";
    fs::create_directories(empty);
    // The new folder is empty, with no document in it, and must lead to a message of its own
    // instead of an empty browser.
    harness.ui().queue_open_answer(std::vector<KRVString>{empty.string()});
    EXPECT_FALSE(PaletteChooser::choose_palette(nullptr, 1, 1, nullptr, &out));
    EXPECT_NE(harness.ui().inq_questions().back().message.str().find("no palettes"),
              std::string::npos);
}

TEST(CurrAttrEditor, ShowsTheCurrentColourOfItsOwnCanvasAndEditsItUndoably) {
    KRVAppTestHarness harness;
    ChangeMngr undo(10);
    CurrLColManager manager;
    MemoryModel m =
        make_model({{0, "Skin", true, false, kRed}, {1, "Hair", true, false, kGreen}}, 5, &undo);
    PalCanvas_PBC canvas(&manager);
    canvas.init();
    // There is no view in this test, so the canvases are given a size by hand before cells are
    // clicked.
    canvas.resized(Vector2(400, 100));
    canvas.set_palette(m.palette.get());
    // Shares the manager and the palette with the first canvas, so the two differ in nothing but
    // which one was clicked.
    PalCanvas_PBC other(&manager);
    other.init();
    other.resized(Vector2(400, 100));
    other.set_palette(m.palette.get());

    // The raw pointer is kept for the checks while the unique_ptr passes ownership to the
    // CurrAttrEditor. It is valid for as long as that object lives.
    auto* owned = new AttributeEditor;
    CurrAttrEditor current(&manager, std::unique_ptr<AttributeEditor_PBC>(owned));
    current.set_source(new PalCanvasCLSrc(&canvas));
    QWidget form;
    owned->create_ui(&form, 10, nullptr);
    // Nothing has been clicked yet, so the editor has no palette and its controls are disabled.
    EXPECT_EQ(owned->inq_palette(), nullptr);
    EXPECT_FALSE(owned->inq_kind_control()->isEnabled());

    // Presses at the centre of a cell in row 0. The press alone makes the colour current, and the
    // editor follows at once, with no events to process in between.
    auto click = [](PalCanvas_PBC& c, int column) {
        KRVMouseEvent down(KRVMouseEvent::MouseDown, c.inq_cell_rect(0, column).inq_centre());
        c.mouse_down(&down);
    };
    click(canvas, 1);
    EXPECT_EQ(owned->inq_palette(), m.palette.get());
    EXPECT_EQ(owned->inq_index(), 1);
    EXPECT_EQ(owned->inq_name_control()->text(), QString("Hair"));
    // Regular palettes are not editable until the window says so.
    EXPECT_FALSE(owned->set_colour(kBlue));
    current.set_regular_palettes_editable(true);
    EXPECT_TRUE(owned->inq_kind_control()->isEnabled());

    // The well's colour goes to the palette as one step.
    emit owned->inq_colour_control()->colour_changed(kBlue);
    EXPECT_EQ(m.palette->inq_mapping(1)->getOldColour(), kBlue);
    // The entries of the control are in the order of the attribute kinds, so a kind's value serves
    // as its index. Changing the index acts as the user's choice and edits the palette.
    owned->inq_kind_control()->setCurrentIndex(VisualAttribute::clear);
    EXPECT_EQ(m.palette->inq_mapping(1)->inq_kind(), VisualAttribute::clear);
    // The colour and the kind were two separate steps. The first undo takes back the clear kind
    // and the second the blue, leaving the original green.
    undo.undo();
    undo.undo();
    EXPECT_EQ(*m.palette->inq_mapping(1), VisualAttribute(VisualAttribute::constant, kGreen));
    // Undo changes the palette behind the editor's back, so the controls catch up when update is
    // called.
    current.update();  // the window's idle pass
    EXPECT_EQ(owned->inq_colour_control()->inq_colour(), kGreen);

    // A colour picked in another canvas is not this editor's.
    click(other, 0);
    // The manager's current colour now comes from the other canvas, so the editor lets go of the
    // palette even though both canvases show the same one.
    EXPECT_EQ(owned->inq_palette(), nullptr);
    // An invalid attribute is refused.
    click(canvas, 0);
    // The click on its own canvas comes first, so that the editor has a palette again and the
    // refusal is due to kind 9 and not to a missing selection.
    EXPECT_FALSE(owned->set_attribute(VisualAttribute(9, kRed)));
}

TEST(PaletteBrowserPanel, ChoicesComeBackOnePerPaletteAndAnEmptyChoiceIsRefusedWhenRequired) {
    MemoryModel a = make_model({{0, "Skin", true, false, kRed}});
    MemoryModel b = make_model({{0, "Skin", true, false, kBlue}});
    MemoryModel c = make_model({{0, "Sky", true, false, kGreen}});
    a.palette->set_name_no_undo_redo("Day");
    b.palette->set_name_no_undo_redo("Night");
    c.palette->set_name_no_undo_redo("Dawn");
    GroupedPaletteList list;
    // The second argument is the group, which appears before the palette's name in the list:
    // "Hero: Day".
    list.add(a.palette.get(), "Hero");
    list.add(b.palette.get(), "Hero");
    list.add(c.palette.get(), "Sky");

    struct Case {
        const char* what;
        bool multiple, must_choose;
        std::vector<int> rows;  // rows selected by the script
        bool ok;
        bool answer;
        KRVBoolArray chosen;
    };
    // Rows 0 and 2 out of three give true, false, true. After a cancel the array still has one
    // entry per palette, all false, although row 1 was selected. An empty choice answers false
    // even where it is allowed.
    const Case cases[] = {
        {"one", false, true, {1}, true, true, {false, true, false}},
        {"several", true, true, {0, 2}, true, true, {true, false, true}},
        {"cancel", false, true, {1}, false, false, {false, false, false}},
        {"none when one is required", true, true, {}, true, false, {false, false, false}},
        {"none allowed", true, false, {}, true, false, {false, false, false}},
    };
    for (const Case& k : cases) {
        KRVAppTestHarness harness;
        // Filled while the dialog is open and checked after it has closed, so it has to live
        // outside the script.
        QStringList shown;
        harness.queue_dialog_answer([&](KRVForm& form) {
            auto* items = form.control<QListWidget>(PaletteBrowserPanel::list_id);
            for (int r = 0; r < items->count(); ++r) {
                shown << items->item(r)->text();
            }
            // Any selection the list opened with is dropped, so the result depends on the scripted
            // rows alone.
            items->clearSelection();
            for (int r : k.rows) {
                items->item(r)->setSelected(true);
            }
            return k.ok;
        });
        // Starts empty, so the panel itself must bring it to one entry per palette.
        KRVBoolArray chosen;
        EXPECT_EQ(PaletteBrowserPanel::select(&list, chosen, "Choose Palette", 1, 1, k.multiple,
                                              k.must_choose),
                  k.answer)
            << k.what;
        EXPECT_EQ(chosen, k.chosen) << k.what;
        EXPECT_EQ(shown, QStringList({"Hero: Day", "Hero: Night", "Sky: Dawn"})) << k.what;
    }
    // Starts with a stale entry to show that the array is reset to the size of the list, here
    // zero, even when the answer is false.
    KRVBoolArray chosen{true};
    GroupedPaletteList empty;
    // The harnesses of the loop are gone and no answer is queued, so an empty list has to be
    // refused without opening a dialog.
    EXPECT_FALSE(PaletteBrowserPanel::select(&empty, chosen, "Choose Palette", 1, 1, false, true));
    EXPECT_TRUE(chosen.empty());
}
