// The Timing and Find commands in the running program: retiming the
// selected track through the menu, the finder that follows the current
// scene, and the find dialog's flags.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetFindDialog_qt.h"
#include "xsheet/ui/XSheetFinder.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

constexpr int FlagForwards = XSheetFinderFlags::FlagForwards;

struct App {
    App() { started = harness.start(app); }
    ~App() { app.terminated(); }

    // A new scene with a notes track whose keys hold texts; answers it.
    UIKRVScene* scene_with_notes(std::initializer_list<std::pair<int, const char*>> notes) {
        app.new_scene();
        UIKRVScene* scene = app.inq_current_ui_scene();
        XSheetWindow* window = scene->inq_xsheet_window();
        window->add_notes_sub_column();
        SubColumn* track = last_track(window);
        for (const auto& [frame, text] : notes) {
            track->make_key(frame)->inq_data()->set_string(text);
        }
        window->inq_display_xsheet()->install_contents();
        return scene;
    }
    static SubColumn* last_track(XSheetWindow* window) {
        auto* column =
            static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
        return static_cast<SubColumn*>(column->inq_sub_column_list()->inq_last());
    }
    static std::vector<int> key_frames(SubColumn* sub) {
        std::vector<int> frames;
        for (KeyCell* k = sub->inq_first_key(); k; k = k->inq_next_key()) {
            frames.push_back(k->inq_number());
        }
        return frames;
    }
    KRVString undo_label() const {
        KRVString label;
        app.inq_current_ui_scene()->can_undo(&label);
        return label;
    }

    KRVAppTestHarness harness;
    OrvaneApp app;
    bool started = false;
};

}  // namespace

TEST(TimingCommands, RetimeOn2sActsOnTheSelectedTrack) {
    App a;
    ASSERT_TRUE(a.started);
    a.app.new_scene();
    XSheetWindow* window = a.app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_notes_sub_column();
    SubColumn* track = App::last_track(window);
    for (int f : {1, 2, 3}) {
        track->make_key(f);
    }
    window->inq_display_xsheet()->install_contents();
    DisplaySubColumn* display = track->inq_display_graphic();
    window->inq_main_canvas()->unselect_all();
    display->set_selected(true);
    window->inq_main_canvas()->add_selection(display);

    a.app.menu_command(352);  // Retime on 2's (Ctrl+2)
    EXPECT_EQ(App::key_frames(track), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(a.undo_label(), KRVString("Column Timing"));

    // With only cells chosen, Randomize leaves the keys alone.
    window->inq_main_canvas()->unselect_all();
    display->set_selected(false);
    window->inq_display_xsheet()->set_current_column(display, false);
    track->inq_first_key()->inq_display_cell()->set_selected(true);
    ASSERT_EQ(window->find_selected_display_sub_column(), nullptr);
    a.app.menu_command(357);
    EXPECT_EQ(App::key_frames(track), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(a.undo_label(), KRVString("Column Timing"));
}

TEST(Finder, FindNextSearchesTheSceneCurrentAtThePressAndContinues) {
    App a;
    ASSERT_TRUE(a.started);
    UIKRVScene* first = a.scene_with_notes({{5, "apple"}, {12, "apple pie"}});
    UIKRVScene* second = a.scene_with_notes({{7, "apple"}});
    XSheetFinder* finder = XSheetFinder::inq_finder();
    finder->show_dialog();
    XSheetFindDialog* dialog = finder->inq_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->inq_form()->set_text(XSheetFindDialog::id_text, "apple");

    // The dialog opened over the second scene; the first is current at the press.
    a.app.scene_became_main(first);
    EXPECT_EQ(dialog->find_next(), 5);
    EXPECT_EQ(first->inq_display_xsheet()->inq_current_row(), 5);
    EXPECT_EQ(dialog->find_next(), 12);
    a.app.scene_became_main(second);
    auto* button =
        dialog->findChild<QPushButton*>(KRVForm::id_name(XSheetFindDialog::id_find_next));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(second->inq_display_xsheet()->inq_current_row(), 7);
    EXPECT_EQ(finder->inq_search_text(), KRVString("apple"));

    // Backwards clears the direction flag; the options never add 16.
    KRVForm* form = dialog->inq_form();
    form->set_radio(XSheetFindDialog::id_forwards, 1);
    form->set_check(XSheetFindDialog::id_search_collapsed, true);
    form->set_check(XSheetFindDialog::id_exact_match, true);
    form->set_check(XSheetFindDialog::id_headers_only, true);
    dialog->find_next();
    EXPECT_EQ(finder->inq_flags(), 2 | 4 | 8);
    form->set_radio(XSheetFindDialog::id_forwards, 0);
    dialog->find_next();
    EXPECT_EQ(finder->inq_flags(), FlagForwards | 2 | 4 | 8);

    // Cancel hides the dialog; showing it again keeps the settings.
    auto* cancel = dialog->findChild<QPushButton*>(KRVForm::id_name(XSheetFindDialog::id_cancel));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(dialog->isVisible());
    finder->show_dialog();
    EXPECT_EQ(finder->inq_dialog(), dialog);
    EXPECT_EQ(form->inq_text(XSheetFindDialog::id_text), KRVString("apple"));
    EXPECT_TRUE(form->inq_check(XSheetFindDialog::id_exact_match));
    dialog->hide();
}

// A find moves the whole scene to the frame it finds, the drawing window
// with it, and changes nothing to save: no "*" in the title, no question
// at quit, nothing to undo. The notes column is collapsed, so searching it
// has to open it, which is a change of the sheet's layout that is saved.
TEST(Finder, TheFoundFrameIsTheScenesFrameAndNothingIsMarkedChanged) {
    App a;
    ASSERT_TRUE(a.started);
    UIKRVScene* scene = a.scene_with_notes({{5, "apple"}, {12, "apple pie"}});
    a.app.menu_command(201);  // the drawing window, which follows the frame
    DrawingWindow* drawing = scene->inq_swatch_manager()->inq_window();
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->inq_editor(), nullptr);
    scene->set_current_frame(2);
    scene->inq_scene()->set_just_saved();
    scene->scene_saved();
    a.harness.run_idle_pass();
    XSheetWindow* window = scene->inq_xsheet_window();
    ASSERT_FALSE(window->inq_document_edited());
    const KRVString undo_before = a.undo_label();

    XSheetFinder* finder = XSheetFinder::inq_finder();
    finder->set_search_text("apple");
    finder->set_flags(0);
    struct Step {
        int direction;
        int found;
    } steps[] = {{1, 5}, {1, 12}, {-1, 5}};
    for (const Step& step : steps) {
        EXPECT_EQ(finder->find(step.direction), step.found);
        EXPECT_EQ(window->inq_display_xsheet()->inq_current_row(), step.found);
        EXPECT_EQ(scene->inq_current_frame(), step.found);
        // The drawing window draws the new frame when the program is idle.
        a.harness.run_idle_pass();
        EXPECT_EQ(drawing->inq_editor()->inq_frame_no(), step.found);
        EXPECT_FALSE(window->inq_document_edited()) << "after finding " << step.found;
        EXPECT_FALSE(scene->inq_needs_saving());
        EXPECT_EQ(a.undo_label(), undo_before);
    }
    // Nothing found: nothing moves.
    finder->set_search_text("pear");
    EXPECT_EQ(finder->find(1), 0);
    EXPECT_EQ(scene->inq_current_frame(), 5);

    // A find that has to open a collapsed column changes what is saved.
    Column* column = App::last_track(window)->inq_column();
    column->inq_display_graphic()->set_collapsed();
    scene->inq_scene()->set_just_saved();
    scene->scene_saved();
    finder->set_search_text("apple pie");
    finder->set_flags(2);  // "Search collapsed columns"
    EXPECT_EQ(finder->find(1), 12);
    EXPECT_FALSE(column->inq_display_graphic()->inq_is_collapsed());
    EXPECT_TRUE(scene->inq_needs_saving());
}

TEST(Finder, WithoutASceneNothingIsSearchedAndTheSettingsStay) {
    DisplayXSheet* sheet = nullptr;
    XSheetFinder finder([&sheet] { return sheet; });
    finder.set_search_text("x");
    finder.set_flags(FlagForwards | 4);
    EXPECT_EQ(finder.find(-1), 0);
    EXPECT_EQ(finder.inq_flags(), FlagForwards | 4);
    EXPECT_EQ(finder.inq_search_text(), KRVString("x"));
    EXPECT_EQ(finder.find_reserved(), 0);
}

TEST(FrameNumberWindow, SelectingNumbersInTheFirstColumnPicksLightBoxFrames) {
    App a;
    ASSERT_TRUE(a.started);
    a.app.new_scene();
    XSheetWindow* window = a.app.inq_current_ui_scene()->inq_xsheet_window();
    auto* first = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_first());
    auto* numbers = static_cast<SubColumn*>(first->inq_sub_column_list()->inq_first());
    ASSERT_EQ(numbers->inq_type(), 7U) << "a new scene starts with its frame numbers";
    BaseDisplayCell* cell = numbers->inq_display_graphic()->inq_cell_at(3);
    ASSERT_NE(cell, nullptr);
    cell->set_selected(true);
    EXPECT_TRUE(window->inq_swatch_frames()->contains_slot(3));
    cell->set_selected(false);
    EXPECT_FALSE(window->inq_swatch_frames()->contains_slot(3));
}
