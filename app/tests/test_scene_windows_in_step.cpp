// The example scene opened in Orvane, its windows in step with edits made
// elsewhere: a colour chosen in the Inspector resizes the card's box in the
// scene graph (and lays the graph out when asked) in the step of the edit;
// a box clicked in the graph keeps, in the sheet, what the sheet may keep
// chosen beside the node's column; a curve dragged in the Parameter Graph
// has the drawing window render fast while it moves and fully once it is
// let go; a node switched off and on from the Scene menu has the drawing
// window render again at once and its column greyed in the sheet at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <cstdlib>
#include <optional>
#include <string>

#include "DrawingWindowAppSupport.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DWRenderGlyph.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "tests/fixtures/WaitUntil.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/ColourKeyCellSubInspector_qt.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"
#include "xsheet/ui/paramgraph/ParameterGraphFrame_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"

using namespace orvanetest;

namespace {

constexpr int add_notes_column_scene_windows_in_step = 51057;
constexpr int undo_item_scene_windows_in_step = 57643;
constexpr int redo_item = 57644;
constexpr int enable_item = 51059;
constexpr int disable_item = 51060;
constexpr int node_panel_item = 51085;

template <class N>
N* node_of_scene_windows_in_step(UIKRVScene* ui) {
    for (KRVObject* o : *ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        if (auto* n = dynamic_cast<N*>(o)) {
            return n;
        }
    }
    return nullptr;
}

Vector2 centre_of(const BoundingBox& b) {
    return Vector2((b.inq_min().x + b.inq_max().x) / 2, (b.inq_min().y + b.inq_max().y) / 2);
}

// Types text into a line edit key by key, as at the keyboard.
void type_into(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    for (const QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(line, &release);
    }
}

// Clicks the tab of that name with the pointer; false when there is none.
bool click_tab(QTabBar* tabs, const QString& name) {
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
        if (tabs->tabText(i) == name) {
            const QPointF at = tabs->tabRect(i).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tabs, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tabs, &release);
            return true;
        }
    }
    return false;
}

// The colour dialog's "HTML" field: its one line edit that is no spin box's.
QLineEdit* html_field(QColorDialog* dialog) {
    for (QLineEdit* line : dialog->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(line->parentWidget()) == nullptr) {
            return line;
        }
    }
    return nullptr;
}

// The image's straight colours, red, green and blue of each pixel in turn;
// empty without an image.
std::vector<double> pixels_of(const KRVPixmap* image) {
    std::vector<double> out;
    for (int y = 0; image != nullptr && y < image->inq_height(); ++y) {
        for (int x = 0; x < image->inq_width(); ++x) {
            const KRVColour c = image->get_pixel(x, y);
            out.insert(out.end(), {c.inq_red(), c.inq_green(), c.inq_blue()});
        }
    }
    return out;
}

// The node whose output feeds node's first input; null when none does.
CNode* first_input_of(CNode* node) {
    CNodeChannelSet* inputs = node->inq_inputs();
    if (inputs == nullptr || inputs->inq_n_channels() == 0 ||
        inputs->inq_channel(0)->inq_n_connections() == 0) {
        return nullptr;
    }
    return inputs->inq_channel(0)->find_connection_at(0)->inq_output_channel()->inq_node();
}

// The example scene with its sheet in front, wide enough to show every
// column, and its scene graph.
struct Windows : ExampleInOrvane {
    explicit Windows(const std::string& name) : ExampleInOrvane(name) {
        if (ui == nullptr) {
            return;
        }
        sheet = ui->inq_xsheet_window();
        sheet->inq_frame_widget()->resize(1000, 600);
        sheet->make_key_and_order_to_front();
        settle();
        card = node_of_scene_windows_in_step<CNodeScreen>(ui);
        camera = node_of_scene_windows_in_step<CNodeCamera>(ui);
        picture = node_of_scene_windows_in_step<CNodeRasterImage>(ui);
    }
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    }
    GraphicCanvasView* sheet_view() const { return sheet->inq_mdi_frame()->inq_canvas_view(); }
    GraphicCanvasView* graph_view() const {
        return ui->inq_graph_window()->inq_scene_graph_frame()->inq_view();
    }
    // A click on a cell of the sheet (Shift adds it to what is chosen).
    void click_cell(BaseDisplayCell* cell, int modifiers) {
        ASSERT_NE(cell, nullptr);
        harness.click(sheet_view(), centre_of(cell->inq_bounds()), modifiers);
        settle();
    }
    static BaseDisplayCell* header_of(SubColumn* sub) {
        BaseCell* header = sub != nullptr ? sub->inq_header_cell() : nullptr;
        return header != nullptr ? header->inq_display_cell() : nullptr;
    }
    static BaseDisplayCell* first_key_of(SubColumn* sub) {
        KeyCell* key = sub != nullptr ? sub->inq_first_key() : nullptr;
        return key != nullptr ? key->inq_display_cell() : nullptr;
    }

    XSheetWindow* sheet = nullptr;
    CNodeScreen* card = nullptr;
    CNodeCamera* camera = nullptr;
    CNodeRasterImage* picture = nullptr;
};

}  // namespace

// The card's colour chosen in the Inspector (its key clicked in the sheet,
// the colour well clicked, the new colour typed into the Colors panel)
// changes the card's summary; its box takes the width the new title needs
// at once, and with "AutoLayout" on the graph is laid out in the same step.
// Undo and Redo take the box and the places back and forth with the colour.
TEST(SceneWindowsInStep, AColourChosenInTheInspectorResizesTheCardsBoxInItsStep) {
    struct Case {
        bool auto_layout;
    };
    // The setting is the process's: put back whatever the test ends with.
    struct KeepAutoLayout {
        ~KeepAutoLayout() { AutoLayout::set_enabled(was); }
        bool was = AutoLayout::is_enabled();
    } keep;
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.auto_layout ? "AutoLayout on" : "AutoLayout off");
        Windows e(c.auto_layout ? "in-step-colour-auto" : "in-step-colour");
        ASSERT_NE(e.ui, nullptr);
        ASSERT_NE(e.card, nullptr);
        ASSERT_NE(e.picture, nullptr);
        AutoLayout::set_enabled(c.auto_layout);
        // A picture feeding the camera, dragged far out of the graph's
        // order: a layout puts it back in a row.
        const Vector2 astray(900.0, 700.0);
        e.picture->set_position(astray);
        e.picture->inq_display_node()->copy_node_position();
        e.picture->inq_display_node()->set_bounds();
        DisplayCNode* box = e.card->inq_display_node();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(e.card->inq_summary(), KRVString("H234/S67/V30"));
        const double width_before = box->inq_renderer().inq_width();
        const double bounds_before = box->inq_bounds().inq_width();

        e.click_cell(Windows::first_key_of(e.card->inq_subcolumn()), 0);
        InspectorWindow* inspector = InspectorWindow::inq_inspector_window();
        ASSERT_NE(inspector, nullptr);
        ColourKeyCellSubInspector* page = ColourKeyCellSubInspector::inq_inspector();
        ASSERT_TRUE(click_tab(inspector->inq_tab_bar(), "Key"));
        e.settle();
        ASSERT_EQ(inspector->inq_current_inspector(), page);
        KRVColourWell* well = page->inq_well();
        ASSERT_NE(well, nullptr);
        well->click();
        ColourPanel* panel = ColourPanel::inq_colour_panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->inq_is_visible());
        QLineEdit* html = html_field(panel->inq_dialog());
        ASSERT_NE(html, nullptr);
        type_into(html, "#00f");
        e.settle();
        well->click();  // unlinks the panel again
        panel->hide();

        ASSERT_EQ(e.card->inq_summary(), KRVString("H240/S100/V100"));
        KRVString label;
        ASSERT_TRUE(e.ui->can_undo(&label));
        EXPECT_EQ(label, KRVString("change color"));
        const double width_after = box->inq_renderer().inq_width();
        EXPECT_GT(width_after, width_before + 5.0) << "the longer title widens the box";
        EXPECT_NEAR(box->inq_bounds().inq_width() - bounds_before, width_after - width_before,
                    1e-6);
        const Vector2 laid_out = e.picture->inq_position();
        if (c.auto_layout) {
            EXPECT_NE(laid_out, astray) << "laid out in the colour's step";
        } else {
            EXPECT_EQ(laid_out, astray) << "nothing moves";
        }
        // The width is the one a layout made afresh gives.
        box->set_bounds();
        EXPECT_DOUBLE_EQ(box->inq_renderer().inq_width(), width_after);

        ASSERT_TRUE(e.harness.choose_menu_item(undo_item_scene_windows_in_step));
        e.settle();
        EXPECT_EQ(e.card->inq_summary(), KRVString("H234/S67/V30"));
        EXPECT_DOUBLE_EQ(box->inq_renderer().inq_width(), width_before);
        EXPECT_EQ(e.picture->inq_position(), astray) << "one Undo puts the places back";

        ASSERT_TRUE(e.harness.choose_menu_item(redo_item));
        e.settle();
        EXPECT_EQ(e.card->inq_summary(), KRVString("H240/S100/V100"));
        EXPECT_DOUBLE_EQ(box->inq_renderer().inq_width(), width_after);
        EXPECT_EQ(e.picture->inq_position(), laid_out);
    }
}

// A box clicked in the graph chooses its column in the sheet, and of what
// the sheet had chosen keeps: whole columns; sub-columns, cells and headers
// of the node's own column; cells of the sheet's first column (the frames
// picked there); headers of the sheet's own columns. Everything else is
// let go.
TEST(SceneWindowsInStep, AClickedBoxKeepsWhatTheSheetMayKeepChosenBesideItsColumn) {
    Windows e("in-step-box-click");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.card, nullptr);
    ASSERT_NE(e.camera, nullptr);
    ASSERT_TRUE(e.harness.choose_menu_item(add_notes_column_scene_windows_in_step));
    e.settle();
    XSheet* xsheet = e.sheet->inq_xsheet();
    auto* notes = static_cast<Column*>(xsheet->inq_sub_column_list()->inq_last());
    DisplayXSheet* sheet_display = e.sheet->inq_display_xsheet();
    DisplayColumn* first = sheet_display->inq_first_column();
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->inq_sub_column_list().count(), 0);
    auto* frames = static_cast<DisplaySubColumn*>(first->inq_sub_column_list().inq_at(0));
    SubColumn* colour = e.card->inq_subcolumn();
    WidthSubColumn* width = e.camera->inq_width_subcolumn();

    struct Case {
        const char* what;
        BaseDisplayCell* cell;
        // With the cell, the display it chooses in its header's case.
        DisplaySubColumn* also;
        bool kept;
    };
    const Case cases[] = {
        {"the card's key", Windows::first_key_of(colour), nullptr, true},
        {"a frame of the first column", frames->inq_cell_at(5), nullptr, true},
        {"the camera's key", Windows::first_key_of(width), nullptr, false},
        {"the header of the notes column", Windows::header_of(notes),
         dynamic_cast<DisplaySubColumn*>(notes->inq_display_graphic()), true},
        {"the header of the camera's width track", Windows::header_of(width),
         width->inq_display_graphic(), false},
        {"the header of the card's colour track", Windows::header_of(colour),
         colour->inq_display_graphic(), true},
    };
    GraphicCanvas_PBC* sheet_canvas = e.sheet->inq_main_canvas();
    bool first_click = true;
    for (const Case& c : cases) {
        ASSERT_NE(c.cell, nullptr) << c.what;
        e.click_cell(c.cell, first_click ? 0 : 1);
        first_click = false;
        ASSERT_TRUE(c.cell->is_selected()) << c.what;
        if (c.also != nullptr) {
            ASSERT_TRUE(c.also->is_selected()) << c.what;
        }
    }
    DisplayCNode* box = e.card->inq_display_node();
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->is_selected());

    e.harness.click(e.graph_view(), box->inq_position());
    e.settle();
    ASSERT_TRUE(box->is_selected());
    auto* card_column =
        dynamic_cast<DisplaySubColumn*>(e.card->inq_column()->inq_display_graphic());
    ASSERT_NE(card_column, nullptr);
    EXPECT_TRUE(card_column->is_selected()) << "the box's column is chosen with it";
    for (const Case& c : cases) {
        EXPECT_EQ(c.cell->is_selected(), c.kept) << c.what;
        EXPECT_EQ(sheet_canvas->inq_is_in_selection(c.cell), c.kept) << c.what;
        if (c.also != nullptr) {
            EXPECT_EQ(c.also->is_selected(), c.kept) << c.what;
            EXPECT_EQ(sheet_canvas->inq_is_in_selection(c.also), c.kept) << c.what;
        }
    }
    // Nothing the sheet lists as chosen is unselected.
    for (DisplayGraphic* g : sheet_canvas->inq_selection()) {
        EXPECT_TRUE(g->is_selected());
    }
}

// The camera's width curve dragged in the Parameter Graph (opened from the
// track's column page): while the point moves the drawing window renders
// the camera interactively; once it is let go it renders fully again.
TEST(SceneWindowsInStep, ADraggedGraphPointRendersFastUntilLetGo) {
    Windows e("in-step-graph-drag");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.camera, nullptr);
    ASSERT_NE(e.open_drawing_window(), nullptr);
    DWSceneEditor* editor = e.editor();
    ASSERT_NE(editor, nullptr);
    DWRenderGlyph* render = editor->inq_render_glyph();
    ASSERT_NE(render, nullptr);
    e.sheet->make_key_and_order_to_front();
    e.settle();

    WidthSubColumn* width = e.camera->inq_width_subcolumn();
    e.click_cell(Windows::header_of(width), 0);
    NumericColumnSubInspector* page = NumericColumnSubInspector::inq_inspector();
    auto* open =
        page->inq_form()->control<QAbstractButton>(NumericColumnSubInspector::id_parameter_graph);
    ASSERT_NE(open, nullptr);
    open->click();
    e.settle();
    auto* graph = dynamic_cast<ParameterGraphWindow*>(page->inq_graph_window());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->inq_graph_column(), width);
    graph->inq_graph_frame()->resize(600, 420);
    e.settle();
    ParameterFairingEditor* curve_editor = graph->inq_editor();
    curve_editor->show_all_x();
    curve_editor->show_all_y();
    e.settle();
    Fairing* curve = curve_editor->get_current_fairing();
    ASSERT_NE(curve, nullptr);
    const FairingCP* last = curve->inq_control_point(curve->inq_number_of_cps() - 1);
    ASSERT_NE(last, nullptr);
    const Vector2 at = curve_editor->canvas_to_screen(last->inq_position());
    GraphicCanvasView* view = graph->inq_graph_frame()->inq_view();
    const auto& log = render->inq_request_log();
    // The render's worker takes the next request once it has left the one
    // before: the program runs (its timers fire) until the request wanted
    // is handed over.
    const auto rendered_as = [&](std::size_t after, bool interactive) {
        return wait_until([&] {
            e.harness.advance_time(0.25);
            e.idle();
            return log.size() > after && log.back().interactive == interactive;
        });
    };

    e.harness.press(view, at);
    for (int i = 1; i <= 3; ++i) {
        const std::size_t before = log.size();
        e.harness.move_to(view, at + Vector2(0, -12.0 * i));
        e.idle();
        ASSERT_TRUE(editor->inq_force_interactive()) << "step " << i;
        EXPECT_EQ(editor->inq_interactive_node(), static_cast<int>(e.camera->inq_label()));
        EXPECT_TRUE(rendered_as(before, true)) << "step " << i;
    }
    const std::size_t before = log.size();
    e.harness.release(view, at + Vector2(0, -36.0));
    e.idle();
    KRVString label;
    ASSERT_TRUE(e.ui->can_undo(&label));
    EXPECT_EQ(label, KRVString("edit graph"));
    EXPECT_FALSE(editor->inq_force_interactive());
    EXPECT_EQ(editor->inq_interactive_node(), -1);
    EXPECT_TRUE(rendered_as(before, false)) << "a full render follows";

    graph->set_graph_column(nullptr);
    graph->order_out();
    page->set_col_list(KRVLinkedList(false));
}

// Scene > Disable Selected on a box clicked in the scene graph, then Enable
// Selected: each has the drawing window render again at once (in the idle
// pass after the command, one restart, the frame unchanged) and show the
// node off, then on again: the image and every node's box are what a
// window whose frame is built afresh shows, and with everything on again
// what it showed first. A Move and a camera keep their tracks nested in
// their columns, a group has none: the window hears of them as of a
// picture. Neither command is an undo step.
TEST(SceneWindowsInStep, AnyNodeSwitchedOffOrOnRendersTheDrawingWindowAgainAtOnce) {
    Windows e("in-step-disable");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.move, nullptr);
    ASSERT_NE(e.camera, nullptr);
    ASSERT_NE(e.card, nullptr);
    CNode* ball = first_input_of(e.move);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(e.open_drawing_window(), nullptr);
    DWSceneEditor* editor = e.editor();
    ASSERT_NE(editor, nullptr);
    DWRenderGlyph* render = editor->inq_render_glyph();
    ASSERT_NE(render, nullptr);
    SceneGraphWindow* graph = e.ui->inq_graph_window();

    // A Group from the node panel, dropped beside the graph.
    ASSERT_TRUE(e.harness.choose_menu_item(node_panel_item));
    StandInCNode* group_entry = nullptr;
    for (StandInCNode* entry : RepositoryWindow::inq_repository_window()->inq_entries()) {
        if (entry->inq_displayed_type_name() == KRVString("Group")) {
            group_entry = entry;
        }
    }
    ASSERT_NE(group_entry, nullptr);
    const BoundingBox graph_box = graph->graph_bounds();
    CNode* group = graph->add_node_from_descriptor(
        group_entry, Vector2(graph_box.inq_max().x + 150.0, graph_box.inq_min().y));
    ASSERT_NE(group, nullptr);
    graph->make_key_and_order_to_front();
    e.settle();

    const auto& log = render->inq_request_log();
    // The program runs (its timers fire) until the frame shows fully
    // rendered, from a request handed over after the first `after`.
    const auto rendered_since = [&](std::size_t after) {
        return wait_until([&] {
            e.harness.advance_time(0.25);
            e.idle();
            return log.size() > after && !log.back().interactive &&
                   render->inq_current_image() != nullptr && render->inq_showing() &&
                   !render->inq_request_pending() && !render->inq_full_render_pending();
        });
    };
    // Every node's box in the shown frame, in the graph's order.
    const auto boxes = [&] {
        std::vector<double> out;
        for (KRVObject* o : *e.ui->inq_scene()->inq_graph()->inq_nodes_list()) {
            auto* glyph = dynamic_cast<DWNodeGlyph*>(
                editor->inq_current_frame_editor()->lookup_node(static_cast<CNode*>(o)));
            if (glyph != nullptr) {
                const BoundingBox b = glyph->inq_dw_bounds();
                out.insert(out.end(), {b.inq_min().x, b.inq_min().y, b.inq_max().x, b.inq_max().y});
            }
        }
        return out;
    };
    ASSERT_TRUE(rendered_since(0));
    const int frame = editor->inq_frame_no();
    const std::vector<double> all_on = pixels_of(render->inq_current_image());
    ASSERT_FALSE(all_on.empty());
    const std::vector<double> all_on_boxes = boxes();
    KRVString undo_label;
    const bool could_undo = e.ui->can_undo(&undo_label);

    struct Case {
        const char* what;
        CNode* node;
        bool shows;  // whether the image changes with it off
    };
    const Case cases[] = {
        {"the ball's Move", e.move, true},      {"the ball's picture", ball, true},
        {"the camera", e.camera, true},         {"the colour card", e.card, true},
        {"a group off the flow", group, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayCNode* box = c.node->inq_display_node();
        ASSERT_NE(box, nullptr);
        e.harness.click(e.graph_view(), box->inq_position());
        e.settle();
        ASSERT_TRUE(box->is_selected());
        ASSERT_TRUE(rendered_since(0));

        struct Step {
            int command;
            bool off;
        };
        for (const Step step : {Step{disable_item, true}, Step{enable_item, false}}) {
            SCOPED_TRACE(step.off ? "Disable Selected" : "Enable Selected");
            const int restarts = render->inq_restart_count();
            const std::size_t requests = log.size();
            ASSERT_TRUE(e.harness.choose_menu_item(step.command));
            e.settle();
            ASSERT_EQ(c.node->inq_is_temp_disabled(), step.off);
            EXPECT_EQ(render->inq_restart_count(), restarts + 1) << "at once";
            EXPECT_TRUE(rendered_since(requests));
            EXPECT_EQ(render->inq_restart_count(), restarts + 1) << "once";
            EXPECT_EQ(editor->inq_frame_no(), frame);
            const std::vector<double> shown = pixels_of(render->inq_current_image());
            const std::vector<double> shown_boxes = boxes();
            if (step.off) {
                EXPECT_EQ(shown != all_on, c.shows);
            } else {
                EXPECT_TRUE(shown == all_on);
                EXPECT_EQ(shown_boxes, all_on_boxes);
            }
            // The same state in a window whose frame is built afresh.
            editor->graph_connections_changed();
            ASSERT_TRUE(rendered_since(log.size()));
            EXPECT_TRUE(shown == pixels_of(render->inq_current_image()));
            EXPECT_EQ(shown_boxes, boxes());
            KRVString label;
            EXPECT_EQ(e.ui->can_undo(&label), could_undo);
            EXPECT_EQ(label, undo_label);
        }
    }
}

// Scene > Disable Selected acts on the box chosen in the scene graph, whose
// column the sheet then shows chosen: while chosen, the column keeps the
// choice's colour over its frame rows and header whatever the node's state;
// once the box is no longer chosen, a node switched off shows its column
// grey at once, and a node switched on again its own colour. Read from what
// the sheet draws.
TEST(SceneWindowsInStep, ANodeSwitchedOffGreysItsColumnInTheSheetAtOnce) {
    Windows e("in-step-grey");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.picture, nullptr);
    Column* column = e.picture->inq_column();
    ASSERT_NE(column, nullptr);
    DisplaySubColumn* shown = column->inq_display_graphic();
    ASSERT_NE(shown, nullptr);
    GraphicCanvasView* view = e.sheet_view();
    // The colour the sheet shows at the left of a row in the node's column
    // (frames from 1, 0 the header line above frame 1): what the window
    // last put on the screen, not a painting made for the test.
    const auto colour_at = [&](int row) {
        const KRVRectangle r = shown->inq_bounds_for_row(row);
        const QPointF at =
            view->canvas2widget(Vector2(r.inq_left() + 4.0, (r.inq_bottom() + r.inq_top()) / 2.0));
        if (!view->viewport()->rect().contains(at.toPoint())) {
            return QColor();
        }
        QWidget* top = view->window();
        const QPoint in_top = view->viewport()->mapTo(top, at.toPoint());
        const QImage shot =
            top->screen()->grabWindow(top->winId(), in_top.x(), in_top.y(), 1, 1).toImage();
        return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
    };
    const auto as_qt = [](const KRVColour& c) {
        return QColor::fromRgbF(static_cast<float>(c.inq_red()), static_cast<float>(c.inq_green()),
                                static_cast<float>(c.inq_blue()));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return a.isValid() && std::abs(a.red() - b.red()) <= 2 &&
               std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    const QColor grey = as_qt(shown->inq_temp_disabled_bg_colour(KRVDrawNormal));
    const QColor chosen = as_qt(shown->inq_highlight_bg_colour(KRVDrawNormal));

    DisplayCNode* box = e.picture->inq_display_node();
    ASSERT_NE(box, nullptr);
    // A place in the scene graph's window that no box covers: a click there
    // leaves no box chosen.
    const auto empty_spot = [&]() -> std::optional<Vector2> {
        GraphicCanvasView* graph = e.graph_view();
        const QRect seen = graph->viewport()->rect();
        for (int y = seen.top() + 10; y < seen.bottom() - 10; y += 20) {
            for (int x = seen.left() + 10; x < seen.right() - 10; x += 20) {
                const Vector2 at = graph->widget2canvas(QPointF(x, y));
                bool covered = false;
                for (KRVObject* o : *e.ui->inq_scene()->inq_graph()->inq_nodes_list()) {
                    auto* node = dynamic_cast<CNode*>(o);
                    DisplayCNode* d = node != nullptr ? node->inq_display_node() : nullptr;
                    if (d == nullptr) {
                        continue;
                    }
                    BoundingBox b = d->inq_bounds();
                    covered = covered || (at.x > b.inq_min().x - 30 && at.x < b.inq_max().x + 30 &&
                                          at.y > b.inq_min().y - 30 && at.y < b.inq_max().y + 30);
                }
                if (!covered) {
                    return at;
                }
            }
        }
        return std::nullopt;
    };
    const std::optional<Vector2> away = empty_spot();
    ASSERT_TRUE(away.has_value()) << "the scene graph's window shows no empty place";
    const QColor own = colour_at(10);
    ASSERT_FALSE(near(own, grey));
    ASSERT_FALSE(near(own, chosen));
    KRVString undo_label;
    const bool could_undo = e.ui->can_undo(&undo_label);

    struct Step {
        int command;
        bool off;
    };
    for (const Step step : {Step{disable_item, true}, Step{enable_item, false}}) {
        SCOPED_TRACE(step.off ? "Disable Selected" : "Enable Selected");
        e.harness.click(e.graph_view(), box->inq_position());
        e.settle();
        ASSERT_TRUE(box->is_selected());
        ASSERT_TRUE(shown->is_selected()) << "the sheet does not show the node's column chosen";
        ASSERT_TRUE(near(colour_at(10), chosen));
        ASSERT_TRUE(e.harness.choose_menu_item(step.command));
        e.settle();
        ASSERT_EQ(e.picture->inq_is_temp_disabled(), step.off);
        EXPECT_TRUE(box->is_selected());
        for (int row : {0, 5, 10, 20}) {
            const QColor seen = colour_at(row);
            EXPECT_TRUE(near(seen, chosen))
                << "chosen, row " << row << " shows " << seen.name().toStdString();
        }
        e.harness.click(e.graph_view(), *away);
        e.settle();
        ASSERT_FALSE(box->is_selected());
        ASSERT_FALSE(shown->is_selected());
        for (int row : {5, 10, 20}) {
            const QColor seen = colour_at(row);
            EXPECT_TRUE(near(seen, step.off ? grey : own))
                << "no longer chosen, frame " << row << " shows " << seen.name().toStdString();
        }
        KRVString label;
        EXPECT_EQ(e.ui->can_undo(&label), could_undo);
        EXPECT_EQ(label, undo_label);
    }
}
