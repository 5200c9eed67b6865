// One user action, one undo step: the example scene, opened from its folder,
// is edited through the menus and the sheet's headers as a user would; the
// Edit menu names the step, one Undo from the menu puts back exactly what
// was there, and a scene back at its saved state is not marked changed
// (no "*" in the title, no question at quit).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/OrvaneColourPrefs.h"
#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_Camera_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVWindow_PBC.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/TypingHand.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;

namespace {

constexpr int id_undo = 57643;
constexpr int id_redo = 57644;
constexpr int id_cut = 57635;
constexpr int id_delete = 51002;
constexpr int id_add_notes_column_undo_steps = 51057;
constexpr int id_add_frame_number_column = 51058;
constexpr int id_column_timing = 51079;
constexpr int id_enable = 51059;
constexpr int id_disable = 51060;
constexpr int id_cover_sheet = 51076;

// Where two saved states first differ, with what each holds there: the
// whole states are too long to read in a failure.
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == a.size() && i == b.size()) {
        return "the same";
    }
    auto around = [i](const std::string& s) {
        const std::size_t from = i < 48 ? 0 : i - 48;
        std::string out;
        for (std::size_t k = from; k < std::min(s.size(), i + 48); ++k) {
            const unsigned char c = static_cast<unsigned char>(s[k]);
            if (k == i) {
                out += "[>]";
            }
            out += (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c))
                                        : "\\" + std::to_string(c);
        }
        return out;
    };
    return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size()) + ":\n  " + around(a) + "\n  " + around(b);
}

class UndoSteps : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        example = make_example_scene(scratch_folder("undo-steps"));
        ASSERT_FALSE(example.empty());
    }
    void TearDown() override { app.terminated(); }

    // Opens the example scene and lets the windows settle.
    UIKRVScene* open_example() {
        if (!app.load_scene(KRVString(example))) {
            return nullptr;
        }
        harness.run_idle_pass();
        return app.inq_current_ui_scene();
    }

    // The scene as the saved parts would hold it: the sheet's tracks and
    // the graph written to memory. The columns' label counters (the sheet's
    // too, written through each column's link to it) read 0 meanwhile: a
    // label is never handed out twice, so an undone Add keeps the count.
    static void collect_columns(SubColumn* sub, std::vector<Column*>& out) {
        if (!sub->is_column()) {
            return;
        }
        out.push_back(static_cast<Column*>(sub));
        for (KRVObject* o : *static_cast<Column*>(sub)->inq_sub_column_list()) {
            collect_columns(static_cast<SubColumn*>(o), out);
        }
    }
    static void write_tracks(BinOStream& os, SubColumn* sub) {
        if (!sub->is_column()) {
            os.insert_with_class_hdr(sub);
            return;
        }
        os << static_cast<Column*>(sub)->inq_sub_column_list()->count();
        for (KRVObject* o : *static_cast<Column*>(sub)->inq_sub_column_list()) {
            write_tracks(os, static_cast<SubColumn*>(o));
        }
    }
    std::string state(UIKRVScene* ui) {
        std::vector<Column*> columns;
        collect_columns(ui->inq_scene()->inq_xsheet(), columns);
        std::vector<unsigned long> labels;
        for (Column* c : columns) {
            labels.push_back(c->inq_next_sub_col_label());
            c->reset_next_sub_col_label(0);
        }
        BinOStream os;
        write_tracks(os, ui->inq_scene()->inq_xsheet());
        os << ui->inq_scene()->inq_xsheet()->inq_scene_length();
        os.insert_with_class_hdr(ui->inq_scene()->inq_graph());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i]->reset_next_sub_col_label(static_cast<int>(labels[i]));
        }
        const std::vector<unsigned char>& bytes = os.inq_bytes();
        return std::string(bytes.begin(), bytes.end());
    }

    XSheetWindow* window(UIKRVScene* ui) { return ui->inq_xsheet_window(); }
    GraphicCanvasView* view(UIKRVScene* ui) {
        return window(ui)->inq_mdi_frame()->inq_canvas_view();
    }
    // The column of the node whose type is type_name ("Move", ...).
    static Column* node_column(UIKRVScene* ui, const char* type_name) {
        for (KRVObject* o : *ui->inq_scene()->inq_xsheet()->inq_sub_column_list()) {
            auto* column = static_cast<Column*>(o);
            if (column->inq_node() != nullptr &&
                column->inq_node()->inq_type_name() == KRVString(type_name)) {
                return column;
            }
        }
        return nullptr;
    }
    // Clicks a column's name header in the sheet's view (Shift adds).
    void click_name_header(UIKRVScene* ui, Column* column, int modifiers = 0) {
        DisplaySubColumn* display = column->inq_display_graphic();
        ASSERT_NE(display, nullptr);
        KRVRectangle r = display->inq_bounds_for_row(column->inq_header_line());
        harness.click(
            view(ui),
            Vector2((r.inq_left() + r.inq_right()) / 2.0, (r.inq_bottom() + r.inq_top()) / 2.0),
            modifiers);
        harness.run_idle_pass();
    }
    // Adds a free notes column with a note and saves the scene with it.
    void add_saved_notes_column(UIKRVScene* ui) {
        ASSERT_TRUE(harness.choose_menu_item(id_add_notes_column_undo_steps));
        auto* column =
            static_cast<Column*>(ui->inq_scene()->inq_xsheet()->inq_sub_column_list()->inq_last());
        auto* notes = static_cast<SubColumn*>(column->inq_sub_column_list()->inq_first());
        notes->make_key(3);
        window(ui)->inq_display_xsheet()->install_contents();
        ASSERT_TRUE(app.save_current_scene(false));
        harness.run_idle_pass();
    }

    bool edited(UIKRVScene* ui) {
        harness.run_idle_pass();
        return window(ui)->inq_document_edited();
    }
    // Whether quitting asks about unsaved scenes; asked, the question is
    // answered "Cancel", so the program runs on.
    bool quit_asks() {
        const std::size_t before = harness.ui().inq_questions().size();
        const int unanswered = harness.ui().inq_unanswered_count();
        harness.ui().queue_alert_answer(-1);
        const bool quits = app.about_to_terminate();
        const bool asked = harness.ui().inq_questions().size() != before;
        EXPECT_EQ(quits, !asked);
        EXPECT_EQ(harness.ui().inq_unanswered_count(), unanswered);
        if (!asked) {
            // Spend the unused answer on a plain notice, so it is not left
            // for a later question.
            ui_run_alert_panel("spent");
        }
        return asked;
    }

    KRVAppTestHarness harness;
    TestOrvaneApp app;
    std::string example;
};

}  // namespace

TEST_F(UndoSteps, EachActionIsOneNamedStepAndUndoingItLeavesTheSceneAsSaved) {
    struct Case {
        const char* name;
        std::function<void(UndoSteps*, UIKRVScene*)> setup;   // then saved
        std::function<void(UndoSteps*, UIKRVScene*)> action;  // as the user does it
        const char* step;                                     // the Edit menu's name
        const char* node_gone = nullptr;  // the type of the node the action takes away
    };
    const auto none = [](UndoSteps*, UIKRVScene*) {};
    const auto choose = [](int id) {
        return [id](UndoSteps* t, UIKRVScene*) { ASSERT_TRUE(t->harness.choose_menu_item(id)); };
    };
    const auto press = [](const char* key) {
        return [key](UndoSteps* t, UIKRVScene* ui) {
            // The key goes where the user just clicked: the sheet.
            t->view(ui)->viewport()->setFocus();
            ASSERT_TRUE(t->harness.press_key(key));
        };
    };
    // The ball's move column and a free notes column, chosen by their names.
    const auto choose_two_columns = [](UndoSteps* t, UIKRVScene* ui) {
        t->add_saved_notes_column(ui);
        t->click_name_header(ui, node_column(ui, "Move"));
        auto* notes =
            static_cast<Column*>(ui->inq_scene()->inq_xsheet()->inq_sub_column_list()->inq_last());
        t->click_name_header(ui, notes, 1);
        // Cut and Delete go to the window in front.
        t->window(ui)->make_key_and_order_to_front();
        t->harness.run_idle_pass();
        ASSERT_EQ(KRVWindow_PBC::inq_main_window(), t->window(ui));
    };
    // The ball's move node chosen in the scene graph, its column no longer
    // the sheet's last: undone, the column goes back to its own place. With
    // "Auto Column Order" on (the default) the wiring change also moves the
    // node columns behind the saved notes column; undone, they go back.
    // The ball's move column alone, chosen by its name in the sheet: its
    // node goes with it. "Auto Column Order" is on.
    const auto choose_move_column = [](UndoSteps* t, UIKRVScene* ui) {
        t->add_saved_notes_column(ui);
        t->click_name_header(ui, node_column(ui, "Move"));
        t->window(ui)->make_key_and_order_to_front();
        t->harness.run_idle_pass();
        ASSERT_EQ(KRVWindow_PBC::inq_main_window(), t->window(ui));
    };
    const auto choose_move_box_with = [](bool auto_order) {
        return [auto_order](UndoSteps* t, UIKRVScene* ui) {
            OrvaneColourPrefs::inq_global_prefs()->set_auto_column_order(auto_order);
            t->add_saved_notes_column(ui);
            DisplayCNode* box = node_column(ui, "Move")->inq_node()->inq_display_node();
            ASSERT_NE(box, nullptr);
            ui->inq_graph_window()->get_canvas()->add_selection(box);
            ui->inq_graph_window()->make_key_and_order_to_front();
            t->harness.run_idle_pass();
            ASSERT_EQ(KRVWindow_PBC::inq_main_window(), ui->inq_graph_window());
        };
    };
    const auto choose_move_box = choose_move_box_with(true);
    const auto choose_move_box_kept_order = choose_move_box_with(false);
    const Case cases[] = {
        {"Add Notes Column", none, choose(id_add_notes_column_undo_steps), "add notes column"},
        {"Add Frame Number Column", none, choose(id_add_frame_number_column),
         "add frame number column"},
        {"Cut columns", choose_two_columns, choose(id_cut), "cut", "Move"},
        {"Delete columns", choose_two_columns, choose(id_delete), "delete", "Move"},
        {"Cut a node column", choose_move_column, choose(id_cut), "cut", "Move"},
        {"Delete a node column", choose_move_column, choose(id_delete), "delete", "Move"},
        {"Ctrl+X on a node column", choose_move_column, press("Ctrl+X"), "cut", "Move"},
        {"Del on a node column", choose_move_column, press("Del"), "delete", "Move"},
        {"Cut a node in the scene graph", choose_move_box, choose(id_cut), "Cut"},
        {"Delete a node in the scene graph", choose_move_box, choose(id_delete), "Delete"},
        {"Cut a node in the scene graph, the sheet's order kept", choose_move_box_kept_order,
         choose(id_cut), "Cut"},
        {"Delete a node in the scene graph, the sheet's order kept", choose_move_box_kept_order,
         choose(id_delete), "Delete"},
        {"Retime a column chosen by its name",
         [](UndoSteps* t, UIKRVScene* ui) { t->click_name_header(ui, node_column(ui, "Camera")); },
         choose(id_column_timing), "Column Timing"},
    };
    const bool auto_column_order = OrvaneColourPrefs::inq_global_prefs()->inq_auto_column_order();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvaneColourPrefs::inq_global_prefs()->set_auto_column_order(auto_column_order);
        UIKRVScene* ui = open_example();
        ASSERT_NE(ui, nullptr);
        c.setup(this, ui);
        ASSERT_FALSE(edited(ui));
        const std::string saved = state(ui);
        const std::size_t columns = ui->inq_scene()->inq_xsheet()->inq_sub_column_list()->count();

        c.action(this, ui);
        const std::string changed = state(ui);
        EXPECT_NE(changed, saved);
        if (c.node_gone != nullptr) {
            EXPECT_EQ(node_column(ui, c.node_gone), nullptr);
            bool node_left = false;
            for (KRVObject* o : *ui->inq_scene()->inq_graph()->inq_nodes_list()) {
                node_left =
                    node_left || static_cast<CNode*>(o)->inq_type_name() == KRVString(c.node_gone);
            }
            EXPECT_FALSE(node_left);
        }
        EXPECT_TRUE(edited(ui));
        EXPECT_EQ(app.inq_menu_item_text(id_undo), KRVString("Undo ") + c.step);

        ASSERT_TRUE(harness.choose_menu_item(id_undo));
        EXPECT_EQ(first_difference(state(ui), saved), "the same");
        EXPECT_EQ(ui->inq_scene()->inq_xsheet()->inq_sub_column_list()->count(), columns);
        EXPECT_FALSE(edited(ui));
        EXPECT_EQ(app.inq_menu_item_text(id_redo), KRVString("Redo ") + c.step);
        EXPECT_FALSE(quit_asks());

        // Redo brings the change, as it was made, and the mark back.
        ASSERT_TRUE(harness.choose_menu_item(id_redo));
        EXPECT_EQ(first_difference(state(ui), changed), "the same");
        EXPECT_TRUE(edited(ui));
        harness.ui().queue_alert_answer(0);  // "Discard Changes"
        app.close_current_scene();
        harness.run_idle_pass();
    }
    OrvaneColourPrefs::inq_global_prefs()->set_auto_column_order(auto_column_order);
}

// Enable and Disable (Scene menu) switch a node off for viewing only: the
// switch is not saved with the scene, so it is no undo step and never marks
// the scene changed.
TEST_F(UndoSteps, DisablingANodeIsNoStepAndNoChangeToSave) {
    UIKRVScene* ui = open_example();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(edited(ui));
    CNode* move = node_column(ui, "Move")->inq_node();
    // Scene > Enable Selected and Disable Selected act on the nodes
    // selected in the scene graph.
    ASSERT_NE(move->inq_display_node(), nullptr);
    ui->inq_graph_window()->get_canvas()->add_selection(move->inq_display_node());
    harness.run_idle_pass();
    const KRVString undo_text = app.inq_menu_item_text(id_undo);
    struct Case {
        int command;
        bool disabled;
    } cases[] = {{id_disable, true}, {id_disable, true}, {id_enable, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(harness.choose_menu_item(c.command));
        EXPECT_EQ(move->inq_is_temp_disabled(), c.disabled) << c.command;
        EXPECT_FALSE(edited(ui)) << c.command;
        EXPECT_EQ(app.inq_menu_item_text(id_undo), undo_text) << c.command;
    }
    EXPECT_FALSE(quit_asks());
}

// The saved place moves with each save: undoing past it marks the scene
// changed again, redoing back to it clears the mark; a change that no step
// records (the cover sheet's) keeps the mark through any undo.
TEST_F(UndoSteps, TheMarkFollowsTheSavedPlaceInTheHistory) {
    UIKRVScene* ui = open_example();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(harness.choose_menu_item(id_add_notes_column_undo_steps));
    ASSERT_TRUE(harness.choose_menu_item(id_add_frame_number_column));
    ASSERT_TRUE(app.save_current_scene(false));
    EXPECT_FALSE(edited(ui));
    struct Step {
        int command;
        bool edited;
    } steps[] = {{id_undo, true}, {id_undo, true}, {id_redo, true}, {id_redo, false}};
    for (const Step& step : steps) {
        ASSERT_TRUE(harness.choose_menu_item(step.command));
        EXPECT_EQ(edited(ui), step.edited) << step.command;
    }
    EXPECT_FALSE(quit_asks());

    ui->inq_scene()->inq_cover_sheet()->set_needs_saving();
    ASSERT_TRUE(harness.choose_menu_item(id_add_notes_column_undo_steps));
    ASSERT_TRUE(harness.choose_menu_item(id_undo));
    EXPECT_TRUE(edited(ui));
    EXPECT_TRUE(quit_asks());
}

// Trim at Start typed on the cover sheet is one step, as a length is:
// undone back to where the scene was saved, nothing is left to save (no "*"
// in the title, no question at quit). Saved after its undo, the scene keeps
// the trims it showed when it is opened again.
TEST_F(UndoSteps, ATrimUndoneBackToTheSavedSceneLeavesNothingToSave) {
    UIKRVScene* ui = open_example();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(harness.choose_menu_item(id_cover_sheet));
    MFC_CoverSheet* sheet = ui->inq_cover_sheet_window()->inq_property_sheet();
    MFC_CoverSheet_Camera* camera = sheet->inq_camera_page();
    sheet->set_active_page(sheet->indexOf(camera));
    harness.process_events();
    CoverSheet* cover = ui->inq_scene()->inq_cover_sheet();
    ASSERT_EQ(cover->inq_length_units(), CoverSheet::length_units_seconds);
    const int trim = (cover->inq_frame_rate() + 2) / 4;  // a quarter of a second
    ASSERT_GT(trim, 0);
    ASSERT_EQ(cover->inq_start_trim_frames(), 0);
    ASSERT_FALSE(edited(ui));

    typing_hand::Hand keys(harness);
    auto* field = camera->control<QLineEdit>(MFC_CoverSheet_Camera::start_trim_id);
    ASSERT_TRUE(keys.click_into(field));
    ASSERT_TRUE(keys.type_over(field, "0.25"));
    ASSERT_TRUE(keys.press("Return", [&] { return cover->inq_start_trim_frames() == trim; }));
    EXPECT_TRUE(edited(ui));
    EXPECT_EQ(app.inq_menu_item_text(id_undo),
              KRVString("Undo Change XSheet length  or trim values"));

    struct Step {
        const char* what;
        int command;  // 0: File > Save
        int start_trim;
        bool edited;
    };
    const Step steps[] = {
        {"Undo to the saved scene", id_undo, 0, false},
        {"Redo", id_redo, trim, true},
        {"Save", 0, trim, false},
        {"Undo past the save", id_undo, 0, true},
        {"Save the undone trim", 0, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command != 0) {
            ASSERT_TRUE(harness.choose_menu_item(step.command));
        } else {
            ASSERT_TRUE(app.save_current_scene(false));
        }
        EXPECT_EQ(cover->inq_start_trim_frames(), step.start_trim);
        EXPECT_EQ(field->text().toStdString(),
                  ui->inq_cover_sheet_window()->length_to_text(step.start_trim).str());
        EXPECT_EQ(edited(ui), step.edited);
        EXPECT_EQ(quit_asks(), step.edited);
    }
    ASSERT_TRUE(app.close_current_scene());
    UIKRVScene* again = open_example();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->inq_scene()->inq_cover_sheet()->inq_start_trim_frames(), 0);
    EXPECT_FALSE(edited(again));
}

// Closing a scene ends its history before its windows: a removed key, held
// by its step until the step goes, is freed while the sheet it came from
// still stands (a sanitizer build sees any step outliving its displays).
TEST_F(UndoSteps, ClosingASceneWithRemovedKeysInItsHistoryFreesThemCleanly) {
    UIKRVScene* ui = open_example();
    ASSERT_NE(ui, nullptr);
    // A track with keys to remove.
    SubColumn* track = nullptr;
    std::function<void(SubColumn*)> look = [&](SubColumn* sub) {
        if (track != nullptr) {
            return;
        }
        if (!sub->is_column()) {
            if (sub->inq_key_cell_list()->inq_count() >= 3 && sub->inq_display_graphic()) {
                track = sub;
            }
            return;
        }
        for (KRVObject* o : *static_cast<Column*>(sub)->inq_sub_column_list()) {
            look(static_cast<SubColumn*>(o));
        }
    };
    look(ui->inq_scene()->inq_xsheet());
    ASSERT_NE(track, nullptr);
    BaseCell* second = track->inq_key_cell_list()->inq_first_cell()->inq_next();
    ASSERT_NE(second, nullptr);
    const int row = second->inq_number();
    // Two removals, the second undone: the history holds one key out of
    // the sheet and one put back.
    ASSERT_TRUE(track->inq_display_graphic()->remove_key_at(row));
    app.end_change("remove key");
    BaseCell* third = track->inq_key_cell_list()->inq_first_cell()->inq_next();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(track->inq_display_graphic()->remove_key_at(third->inq_number()));
    app.end_change("remove key");
    ASSERT_TRUE(harness.choose_menu_item(id_undo));
    EXPECT_TRUE(edited(ui));

    harness.ui().queue_alert_answer(0);  // "Discard Changes"
    EXPECT_TRUE(app.close_current_scene());
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_current_ui_scene(), nullptr);
}
