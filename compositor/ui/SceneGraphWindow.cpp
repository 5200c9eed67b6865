/*
 * Runs the scene-graph window: it ties a graph to the canvas, context and toolkit, and carries out
 * the edits that need more than one of them. Installing a graph builds the context first, since
 * the toolkit, displays and print borders work through it, and uninstalling takes them down again.
 * Most edits build change events, pass them to record(), which applies them and adds them to the
 * history, and then close the step with end_change(). Selection and wiring changes reach the
 * exposure sheet through hooks set on the context.
 */
#include "compositor/ui/SceneGraphWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/UIKRVScene.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/ui/AddNodeEvt.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/CollapseNodeEvt.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/GraphPrintLayout.h"
#include "compositor/ui/GroupMemberEvt.h"
#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/MoveConnectionEndEvt.h"
#include "compositor/ui/NodeDropTarget.h"
#include "compositor/ui/PrintBordersGraphic.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "compositor/ui/SceneGraphPrinter.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileFinder.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// Kept as a function-local static, so it is set up at first use and shared by all windows. The
// setter below passes the same value to GraphPrintLayout to keep the two equal.
double& page_height() {
    static double height = 842;
    return height;
}

double& page_width() {
    static double width = 595;
    return width;
}

}  // namespace

SceneGraphWindow::SceneGraphWindow() : m_canvas(new SceneGraphCanvas()) {
    m_canvas->initialize(this);
    m_canvas->inq_grid().set_spacing(8, 8);
    m_canvas->inq_grid().set_mode(4);
    m_print_layout = std::make_unique<GraphPrintLayout>(this);
    m_frame = new SceneGraphFrame(this);
    // Qt may destroy the frame before this window goes. The pointer is cleared then, which is why
    // inq_dialog_bar() tests it.
    QObject::connect(m_frame, &QObject::destroyed, [this] { m_frame = nullptr; });
    m_frame->Create(this, "Scene Graph", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                    KRVRectangle());
    m_drop_target = std::make_unique<NodeDropTarget>(this);
    m_frame->install_drop_handler(m_drop_target.get(), {KRVString(NodeDropTarget::format_name)});
    clear_zoom(true);
}

// The graph is uninstalled while the canvas still exists, because that takes displays and borders
// off it. The canvas is deleted last.
SceneGraphWindow::~SceneGraphWindow() {
    uninstall_graph();
    // The view goes with the frame; the canvas is the window's.
    set_frame_widget(nullptr);
    m_frame = nullptr;
    delete m_canvas;
}

// m_ui_scene is set after uninstall_graph(), which clears it. The overload taking a bare graph
// leaves it null, so follow_column_order() and became_main() then have no scene to tell.
void SceneGraphWindow::install_graph(UIKRVScene* ui_scene) {
    uninstall_graph();
    m_ui_scene = ui_scene;
    KRVScene* scene = ui_scene != nullptr ? ui_scene->inq_scene() : nullptr;
    install(scene != nullptr ? scene->inq_graph() : nullptr);
}

void SceneGraphWindow::install_graph(CNodeGraph* graph) {
    uninstall_graph();
    install(graph);
}

void SceneGraphWindow::install(CNodeGraph* graph) {
    m_graph = graph;
    if (graph == nullptr) {
        m_canvas->need_redraw();
        return;
    }
    m_context = std::make_unique<SceneGraphContext>(m_canvas, graph);
    // The qualified call goes straight to KRVWindow's version and does not pass through this
    // class's set_message().
    m_context->set_message_sink([this](const KRVString& text) { KRVWindow::set_message(text); });
    m_context->set_selection_hook(
        [this](CNode* node, bool selected) { follow_in_sheet(node, selected); });
    m_context->set_column_order_hook([this](bool at_once) { follow_column_order(at_once); });
    m_canvas->set_context(m_context.get());
    m_toolkit = std::make_unique<SceneGraphToolkit>(m_context.get());
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas);
    set_toolkit(m_toolkit.get());
    m_toolkit->set_toolkitui(SceneGraphFrame::inq_shared_tool_bar());
    m_toolkit->activate_tool(200);

    m_canvas->install_displays();
    m_print_borders = std::make_unique<PrintBordersGraphic>(m_print_layout.get(), m_context.get());
    // The switch belongs to the window and outlives a graph: borders turned on for one graph
    // appear for the next as well.
    if (m_print_borders_on) {
        show_print_borders();
    }
    const Vector2 origin = m_canvas->inq_zoom_xy();
    m_canvas->set_zoom_xy(origin.x, origin.y);
    set_zoom_level(1);
    m_canvas->need_redraw();
}

// Order matters here. The selection is cleared while the displays and the context with its hooks
// still exist; the borders leave the canvas before they are destroyed; and the window, toolkit and
// canvas drop their pointers before the context and toolkit are freed. Calling it with no graph
// installed just clears the two pointers.
void SceneGraphWindow::uninstall_graph() {
    if (m_graph != nullptr) {
        // The pasteboard's selection names displays about to go.
        if (SceneGraphPasteboard* pasteboard = SceneGraphPasteboard::inq_pasteboard()) {
            pasteboard->clear_selection();
        }
        m_canvas->unselect_all();
        if (m_print_borders != nullptr && m_print_borders->inq_canvas() == m_canvas) {
            m_canvas->remove_graphic(m_print_borders.get(), false);
        }
        m_print_borders.reset();
        if (m_toolkit != nullptr) {
            m_toolkit->set_toolkitui(nullptr);
            m_toolkit->set_canvas(nullptr);
        }
        set_toolkit(nullptr);
        m_canvas->remove_displays();
        m_canvas->set_context(nullptr);
        m_context.reset();
        m_toolkit.reset();
        m_canvas->need_redraw();
    }
    m_graph = nullptr;
    m_ui_scene = nullptr;
}

// The pointer tool is made active first because the toolkit chooses its pan tool by zoom level:
// one made for the old level must not stay active at the new one.
int SceneGraphWindow::set_zoom_level(int command) {
    if (m_toolkit != nullptr) {
        m_toolkit->activate_tool(200);
    }
    const int level = m_canvas->set_level(command);
    if (m_print_borders_on) {
        m_canvas->need_redraw();
    }
    return level;
}

int SceneGraphWindow::inq_zoom_level() const {
    return m_context != nullptr ? m_context->inq_zoom_level()
                                : ZoomLevelGraphic::inq_process_level();
}

// Computes the layout anew at every call, so it also serves to refresh borders that are already
// shown. The graphic is added once, and its bounds are set after the layout they depend on.
void SceneGraphWindow::show_print_borders() {
    m_print_layout->compute();
    if (m_print_borders == nullptr) {
        return;
    }
    if (m_print_borders->inq_canvas() != m_canvas) {
        // Behind the nodes and wires.
        m_canvas->add_graphic_at_front(m_print_borders.get());
    }
    m_print_borders->set_bounds();
}

// Works without a graph too: the switch and the check mark change, and install() shows the borders
// when a graph comes.
void SceneGraphWindow::set_print_borders(bool on) {
    m_print_borders_on = on;
    if (on) {
        show_print_borders();
    } else if (m_print_borders != nullptr && m_print_borders->inq_canvas() == m_canvas) {
        m_canvas->remove_graphic(m_print_borders.get(), false);
    }
    if (SceneGraphDialogBar* bar = inq_dialog_bar()) {
        bar->set_check(SceneGraphDialogBar::print_borders_id, on);
    }
    m_canvas->need_redraw();
}

void SceneGraphWindow::print_page_size_changed() {
    ++m_page_size_changes;
    if (m_print_borders_on) {
        show_print_borders();
        m_canvas->need_redraw();
    }
}

bool SceneGraphWindow::print() {
    return SceneGraphPrinter::print_command(this);
}

SceneGraphFrame* SceneGraphWindow::inq_scene_graph_frame() const {
    return m_frame;
}

SceneGraphDialogBar* SceneGraphWindow::inq_dialog_bar() const {
    return m_frame != nullptr ? m_frame->inq_scene_graph_bar() : nullptr;
}

// The edit commands return true once passed on, even when nothing was selected or the print dialog
// was cancelled: true means the command was recognised, not that something changed.
bool SceneGraphWindow::handle_command(int command_id) {
    SceneGraphContext* context = m_context.get();
    switch (command_id) {
        case 57635:
            SceneGraphEditHandler::do_cut(context);
            return true;
        case 57634:
            SceneGraphEditHandler::do_copy(context);
            return true;
        case 57637:
            SceneGraphEditHandler::do_paste(context, nullptr);
            return true;
        case 51002:
            SceneGraphEditHandler::do_delete(context);
            return true;
        case 57607:
            print();
            return true;
        default:
            return GraphicWindow::handle_command(command_id);
    }
}

void SceneGraphWindow::redraw_all() {
    if (m_context != nullptr && m_context->inq_zoom_graphic() != nullptr) {
        m_context->inq_zoom_graphic()->rebuild();
    }
    m_canvas->need_redraw();
}

CNode* SceneGraphWindow::add_node_from_descriptor(CNode* prototype, const Vector2& point) {
    const bool macro = dynamic_cast<MacroStandInCNode*>(prototype) != nullptr ||
                       (prototype != nullptr && prototype->inq_class_descriptor() != nullptr &&
                        KRVString(prototype->inq_class_descriptor()->inq_class_name()) ==
                            KRVString("CNodeUniversalMacro"));
    if (!macro) {
        return add_nodes(prototype, point);
    }
    auto* stand_in = dynamic_cast<MacroStandInCNode*>(prototype);
    if (m_graph == nullptr || stand_in == nullptr) {
        return nullptr;
    }
    // The macro's scene is loaded first: one that does not load (the store
    // has told the user) adds no macro node either.
    std::unique_ptr<KRVScene> scene(
        KRVScene::load_from_file(stand_in->inq_filename(), new FileFinder()));
    if (scene == nullptr) {
        return nullptr;
    }
    // add_nodes() closes its own step before the macro's contents are inserted, so the history
    // gets "Add Node" and then "Add Macro".
    CNode* made = add_nodes(prototype, point);
    if (made != nullptr) {
        insert_loaded_macro(scene.get(), made, point);
    }
    return made;
}

// Applies an event and hands it to the history, in that order: the event must come in not yet
// applied. It goes to the exposure sheet if the graph has one, otherwise to the graph, so the
// caller must close the step on the same one. m_graph must not be null.
void SceneGraphWindow::record(ChangeEvt* event) {
    event->toggle();
    XSheet* sheet = m_graph->inq_xsheet();
    if (sheet != nullptr) {
        sheet->add_change_event(event);
    } else {
        m_graph->add_change_event(event);
    }
}

// Answers the point itself unless it lies inside a shown node. Otherwise it steps right by the
// node's width plus 16, back on the grid each time, until the node's box is clear: a node 80 wide
// put down at x = 0 tries 96, then 192. The node being placed is left out of the boxes, as it may
// be in the graph already.
Vector2 SceneGraphWindow::clear_of_nodes_under(const CNode* node, const Vector2& point) const {
    // The boxes of the shown nodes.
    std::vector<KRVRectangle> shown;
    for (KRVObject* o : *m_graph->inq_nodes_list()) {
        auto* other = static_cast<CNode*>(o);
        if (other != node && !other->inq_hidden() && other->inq_display_node() != nullptr) {
            KRVRectangle box = other->inq_bounds();
            box.move_by(other->inq_position());
            shown.push_back(box);
        }
    }
    const auto on_one = [&shown](const KRVRectangle& box) {
        // The comparisons are strict, so boxes that share just an edge do not count as
        // overlapping.
        return std::any_of(shown.begin(), shown.end(), [&box](const KRVRectangle& o) {
            return box.inq_left() < o.inq_right() && o.inq_left() < box.inq_right() &&
                   box.inq_bottom() < o.inq_top() && o.inq_bottom() < box.inq_top();
        });
    };
    // Only a node put down on another moves: one put down beside or below
    // another stays where it is put (below one, it may be wired into it).
    if (std::none_of(shown.begin(), shown.end(),
                     [&point](const KRVRectangle& o) { return o.is_inside(point); })) {
        return point;
    }
    // This bounds the search: a box whose left edge is beyond the right-most edge found cannot
    // meet another, so the loop ends there at the latest.
    double right_most = point.x;
    for (const KRVRectangle& o : shown) {
        right_most = std::max(right_most, o.inq_right());
    }
    Vector2 at = point;
    while (true) {
        KRVRectangle box = node->inq_bounds();
        box.move_by(at);
        // Past the right-most box it is clear of them all.
        if (!on_one(box) || box.inq_left() > right_most) {
            break;
        }
        const Vector2 next =
            m_canvas->inq_grid().nearest_grid_point(at + Vector2(node->inq_width() + 16, 0));
        // Every step goes right, whatever the grid.
        at = next.x > at.x ? next : at + Vector2(node->inq_width() + 16, 0);
    }
    return at;
}

// One descriptor may make several nodes: new_node() says through more whether to ask again. They
// are laid out from left to right and recorded as one step, and the last one is returned. Null
// means that nothing was made, and then no step is closed.
CNode* SceneGraphWindow::add_nodes(CNode* prototype, const Vector2& point) {
    if (m_graph == nullptr || prototype == nullptr || prototype->inq_desc() == nullptr) {
        return nullptr;
    }
    const CNodeDescriptor* desc = prototype->inq_desc();
    Vector2 at = m_canvas->inq_grid().nearest_grid_point(point);
    bool more = true;
    int made = 0;
    CNode* last = nullptr;
    KRVUIServices::inq_ui_services()->set_busy_cursor(true);
    while (more) {
        CNode* node = desc->new_node(m_graph, &more);
        if (node == nullptr) {
            // A factory that made nothing in a pass would be asked for ever.
            break;
        }
        at = clear_of_nodes_under(node, at);
        node->set_position(at);
        node->set_inchoate_flag(true);
        // Nodes that can have an exposure-sheet column go through add_node_columns(), which
        // records the column with the node. For other nodes the node event is enough.
        if (auto* xs = dynamic_cast<XSNode*>(node)) {
            add_node_columns(xs);
        } else {
            record(new AddNodeEvt(m_context.get(), node, true));
        }
        if (DisplayCNode* display = node->inq_display_node()) {
            m_canvas->need_redraw(display->place_new_node());
        }
        m_canvas->need_redraw();
        if (more) {
            // Each node shows as soon as it exists while the factory goes on.
            GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
        }
        ++made;
        last = node;
        // Leaves a gap of about 16 before the next node. The step starts from where this node was
        // really put, which may be further right than asked.
        at = m_canvas->inq_grid().nearest_grid_point(at + Vector2(node->inq_width() + 16, 0));
    }
    // The loop is left by break, not by return, when the factory fails, so this line is still
    // reached and the busy cursor does not stay on.
    KRVUIServices::inq_ui_services()->set_busy_cursor(false);
    if (made > 0) {
        const char* label = made == 1 ? "Add Node" : "Add Nodes";
        if (XSheet* sheet = m_graph->inq_xsheet()) {
            sheet->end_change(label);
        } else {
            m_graph->end_change(label);
        }
    }
    return last;
}

// Fills a macro node that already exists, unlike add_node_from_descriptor(), which makes the node
// as well. The loaded scene is owned here and destroyed on return, after its contents have been
// inserted.
void SceneGraphWindow::add_macro(CNode* placeholder, CNode* macro, const Vector2& point) {
    auto* stand_in = dynamic_cast<MacroStandInCNode*>(placeholder);
    if (m_graph == nullptr || stand_in == nullptr || macro == nullptr) {
        return;
    }
    std::unique_ptr<KRVScene> scene(
        KRVScene::load_from_file(stand_in->inq_filename(), new FileFinder()));
    if (scene == nullptr) {
        // Nothing was loaded, so nothing changes and no empty step is made.
        return;
    }
    insert_loaded_macro(scene.get(), macro, point);
}

// Expects a graph to be installed and a scene that loaded. The library is created on first need,
// and the step is closed here, so callers must not close another for the same insertion.
void SceneGraphWindow::insert_loaded_macro(KRVScene* scene, CNode* macro, const Vector2& point) {
    MacroLibrary* library = MacroLibrary::inq_library();
    if (library == nullptr) {
        library = MacroLibrary::create();
    }
    library->insert_macro(scene, macro, point, m_graph, m_context.get());
    m_canvas->need_redraw();
    if (XSheet* sheet = m_graph->inq_xsheet()) {
        sheet->end_change("Add Macro");
    } else {
        m_graph->end_change("Add Macro");
    }
}

// Records a node and its column but closes no step, so callers can add more to it. Preferences are
// applied before recording, so the column goes in with its settings made.
void SceneGraphWindow::add_node_columns(XSNode* node) {
    if (m_graph == nullptr || node == nullptr) {
        return;
    }
    node->load_and_apply_column_preferences();
    XSheet* sheet = m_graph->inq_xsheet();
    auto* add_node = new AddNodeEvt(m_context.get(), node, true);
    if (sheet != nullptr && node->inq_column() != nullptr) {
        // The column goes into the sheet before its node enters the graph. Since the column's own
        // event now answers for it, the node's event is told not to, or both would claim the same
        // column.
        record(new AddColumnEvt(node->inq_column(), sheet, true));
        add_node->set_column_owned_elsewhere();
    }
    record(add_node);
    // A node made inside a collapsed group joins it hidden, its column
    // collapsed, as the group's other members are.
    if (node->inq_hidden() && node->inq_group() != nullptr) {
        record(new GroupMemberEvt(m_context.get(), node, node->inq_group(), true));
        DisplayCNode::collapse_column(node, true);
    }
    m_canvas->need_redraw();
}

// Takes a node out and joins its sources to its targets. For each output wire, the first source
// that passes the type checker takes over the wire, and the later sources are added beside it if
// their data types fit. Wires to a "Receive" node are cut without a replacement. With inputs A and
// B and one output to T at index 0, A takes index 0 and B goes in at index 1. The caller closes
// the step.
void SceneGraphWindow::remove_node_keeping_flow(CNode* node, bool column_owned_elsewhere) {
    if (m_graph == nullptr || node == nullptr) {
        return;
    }
    CNodeGraph* graph = m_graph;
    // A member that left the graph but stayed listed in its macro would be
    // written with the scene, and once the undo history lets the removed
    // node go, the macro would name a deleted node: the macro comes apart
    // first, in the same step, so undo puts node and macro back together.
    if (node->inq_macro() != nullptr) {
        MacroLibrary::break_macro(node);
    }
    // Build each event right before recording it: it stores the wire's present index at both ends,
    // and these shift as other wires come and go.
    auto breaking = [this](CNodeConnection* c) {
        CNodeChannel* out = c->inq_output_channel();
        CNodeChannel* in = c->inq_input_channel();
        return new MakeConnectionEvt(m_context.get(), m_canvas, out,
                                     out->find_index_of_connection(c), in,
                                     in->find_index_of_connection(c), false, true);
    };
    std::vector<CNodeConnection*> inputs;
    for (KRVObject* c : node->inq_in_connections_list()) {
        inputs.push_back(static_cast<CNodeConnection*>(c));
    }
    std::vector<CNodeConnection*> outputs;
    for (KRVObject* c : node->inq_out_connections_list()) {
        auto* connection = static_cast<CNodeConnection*>(c);
        if (connection->inq_input_channel()->inq_node()->inq_type_name() == KRVString("Receive")) {
            record(breaking(connection));
        } else {
            outputs.push_back(connection);
        }
    }
    for (CNodeConnection* out : outputs) {
        CNodeChannel* target = out->inq_input_channel();
        int d = target->find_index_of_connection(out);
        bool rerouted = false;
        for (CNodeConnection* in : inputs) {
            CNodeChannel* source = in->inq_output_channel();
            const int source_index = source->find_index_of_connection(in);
            if (!rerouted) {
                // The exchange is first tried in the checker's graph and recorded if it passes.
                // The first init() runs with the old wire gone, and the errors it reports are
                // cleared, so that trouble already there does not count against this source.
                // Execution is skipped when the second init() already reports an error.
                DAGExecTypeCheckerReporter reporter;
                DAGExec checker(graph, KRVString("type_checker"), new DAGOpBottomUpDefault());
                checker.set_reporter(&reporter);
                checker.inq_graph()->delete_connection(out);
                checker.init();
                reporter.clear();
                checker.inq_graph()->make_connection(source, target);
                checker.init();
                if (reporter.inq_error() == 0) {
                    checker.execute();
                }
                if (reporter.inq_error() == 0) {
                    // Moving the wire's source end, instead of cutting it and making a new one,
                    // keeps its place among the target's inputs. That place is now taken, so d
                    // moves on to the next.
                    record(new MoveConnectionEndEvt(
                        m_context.get(), out->inq_output_channel(),
                        out->inq_output_channel()->find_index_of_connection(out), source,
                        source_index, true));
                    rerouted = true;
                    ++d;
                }
            } else if (graph->inq_can_connect_data_types(source, target)) {
                record(new MakeConnectionEvt(m_context.get(), m_canvas, source, source_index,
                                             target, d, true, true));
                ++d;
            }
        }
    }
    // Both lists are read again because rerouted outputs now start at another node. What is left
    // are the node's input wires and the outputs for which no source was accepted.
    std::vector<CNodeConnection*> remaining;
    for (KRVObject* c : node->inq_in_connections_list()) {
        remaining.push_back(static_cast<CNodeConnection*>(c));
    }
    for (KRVObject* c : node->inq_out_connections_list()) {
        remaining.push_back(static_cast<CNodeConnection*>(c));
    }
    for (CNodeConnection* c : remaining) {
        record(breaking(c));
    }
    // The node goes last, when no wire hangs on it. A caller that records the column's removal
    // itself passes column_owned_elsewhere, so that the column is not claimed twice.
    auto* removal = new AddNodeEvt(m_context.get(), node, false);
    if (column_owned_elsewhere) {
        removal->set_column_owned_elsewhere();
    }
    record(removal);
}

// Carries a selection change in the graph over to the node's column in the exposure sheet. It
// stops when there is no column on show, or when the column already has the wanted state; the
// latter also keeps the two selections from setting each other off in turn.
void SceneGraphWindow::follow_in_sheet(CNode* node, bool selected) {
    auto* xs = dynamic_cast<XSNode*>(node);
    Column* column = xs != nullptr ? xs->inq_column() : nullptr;
    auto* display =
        column != nullptr ? dynamic_cast<DisplayColumn*>(column->inq_display_graphic()) : nullptr;
    GraphicCanvas_PBC* sheet_canvas = display != nullptr ? display->inq_canvas() : nullptr;
    if (sheet_canvas == nullptr) {
        // A node without a column only changes the scene-graph selection.
        return;
    }
    if (display->is_selected() == selected) {
        // The sheet made this change itself (a column chosen there chooses
        // its box): what else it has chosen stays.
        return;
    }
    if (selected) {
        // What the sheet keeps chosen goes by the kind of graphic: whole
        // columns stay; a sub-column stays inside the node's column; a cell
        // stays in the node's column or in the sheet's first column (the
        // frame numbers); a header stays in the node's column or when it
        // heads a column of the sheet itself. The rest goes.
        DisplayXSheet* sheet_display = display->inq_display_xsheet();
        DisplaySubColumn* first =
            sheet_display != nullptr ? sheet_display->inq_first_column() : nullptr;
        // Walks up the containers from sub, sub itself included, so a sub-column at whatever depth
        // counts as inside the column. A null on either side gives false.
        const auto within = [](DisplaySubColumn* sub, DisplaySubColumn* column) {
            for (; sub != nullptr && column != nullptr; sub = sub->inq_container()) {
                if (sub == column) {
                    return true;
                }
            }
            return false;
        };
        // This is a copy, because the loop takes graphics out of the canvas's selection as it
        // goes.
        const std::vector<DisplayGraphic*> chosen = sheet_canvas->inq_selection();
        for (DisplayGraphic* g : chosen) {
            if (!g->is_selected()) {
                // Let go with a header unselected before it.
                sheet_canvas->remove_selection(g);
                continue;
            }
            bool keep = false;
            switch (g->inq_DG_type()) {
                case 37:
                    keep = true;
                    break;
                case 36:
                    keep = within(static_cast<DisplaySubColumn*>(g)->inq_container(), display);
                    break;
                case 38:
                case 39: {
                    // Types 38 and 39 share this cast and differ in one test: 38 may also lie in
                    // the sheet's first column, while 39 may also have the sheet itself as the
                    // container of its column.
                    DisplaySubColumn* shown =
                        static_cast<BaseDisplayCell*>(g)->inq_disp_sub_column();
                    DisplaySubColumn* column = shown != nullptr ? shown->inq_container() : nullptr;
                    keep =
                        column != nullptr && (within(column, display) ||
                                              (g->inq_DG_type() == 38 ? within(column, first)
                                                                      : column == sheet_display));
                    break;
                }
                default:
                    break;
            }
            if (!keep) {
                g->set_selected(false);
                sheet_canvas->remove_selection(g);
            }
        }
    }
    display->set_selected(selected);
    if (selected) {
        // A column chosen out of view is brought into it.
        xsui::scroll_horiz_to_show(display);
    }
    sheet_canvas->need_redraw();
}

// Called through the context's hook. Without at_once the sheet is just marked, and the check is
// left for later; with it the order is checked now, as part of the step under way. A graph
// installed without a UI scene has no sheet window, and nothing happens.
void SceneGraphWindow::follow_column_order(bool at_once) {
    XSheetWindow* sheet_window = m_ui_scene != nullptr ? m_ui_scene->inq_xsheet_window() : nullptr;
    if (sheet_window == nullptr) {
        return;
    }
    if (!at_once) {
        sheet_window->set_column_order_needs_recheck();
    } else if (DisplayXSheet* display = sheet_window->inq_display_xsheet()) {
        // Recorded with the wiring change under way, which is still to be
        // handed to the history: its undo puts the order back.
        display->check_column_order_in_step();
    }
}

void SceneGraphWindow::set_rule_message(int code, bool keep) {
    if (m_context != nullptr) {
        m_context->set_rule_message(code, keep);
    }
}

bool SceneGraphWindow::show_rule_message() {
    return m_context != nullptr && m_context->show_rule_message();
}

// Adds the node to the selection: nodes already selected are not unselected here, so a caller
// wanting this node alone calls unselect_all() first.
void SceneGraphWindow::select_node(CNode* node) {
    if (DisplayCNode* display = node != nullptr ? node->inq_display_node() : nullptr) {
        display->set_selected(true);
        display->scroll_into_view();
    }
}

void SceneGraphWindow::unselect_node(CNode* node) {
    if (DisplayCNode* display = node != nullptr ? node->inq_display_node() : nullptr) {
        display->set_selected(false);
    }
}

void SceneGraphWindow::unselect_all() {
    m_canvas->unselect_all();
}

// Hidden nodes are counted too, as no node in the list is passed over. Without a graph the box
// comes back empty.
BoundingBox SceneGraphWindow::graph_bounds() const {
    BoundingBox box;
    if (m_graph == nullptr) {
        return box;
    }
    for (KRVObject* object : *m_graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (DisplayCNode* display = node->inq_display_node()) {
            box.add(display->inq_bounds());
        } else {
            box.add(node->inq_bounds());
        }
    }
    return box;
}

// Sets the home view, and with reset_view also goes there and forgets the earlier zooms. In a view
// 800 wide and 600 high the bottom-left corner is (-400, -544): canvas x = 0 falls in the middle
// and y = 0 lies 56 below the top edge.
void SceneGraphWindow::clear_zoom(bool reset_view) {
    // The home view is at zoom 1, so its size is the view's size in pixels.
    const KRVRectangle area = m_canvas->inq_s_area();
    const double x = -area.inq_width() / 2;
    const double y = 56 - area.inq_height();
    m_canvas->set_zoom_for_cmd_clearzoom(x, y, 1);
    if (reset_view) {
        m_canvas->clear_zoom_stack();
        m_canvas->set_zoom_xy(x, y);
        m_canvas->set_zoom_no_stack(1);
    }
}

// Switches the selected nodes on or off directly: no change event is recorded and no step closed
// here. Watchers of a column are told once per changed node, and those of the graph's output once
// at the end, if at least one node changed.
void SceneGraphWindow::enable_selected(bool enable) {
    bool changed = false;
    const int length = m_graph != nullptr && m_graph->inq_xsheet() != nullptr
                           ? m_graph->inq_xsheet()->inq_scene_length()
                           : 1;
    for (DisplayGraphic* g : m_canvas->inq_selection()) {
        // The cast to DisplayCNode below is unchecked and relies on this type test, since wires
        // and other graphics can be selected as well.
        if (g->inq_DG_type() != 29) {
            continue;
        }
        CNode* node = static_cast<DisplayCNode*>(g)->inq_node();
        // The flag has the opposite sense to enable, so equal values mean the node is not yet as
        // wanted: enable = true meets a disabled node. Nodes already right are passed over and do
        // not count as changed.
        if (node->inq_is_temp_disabled() == enable) {
            node->set_is_temp_disabled(!enable);
            changed = true;
            auto* xs = dynamic_cast<XSNode*>(node);
            Column* column = xs != nullptr ? xs->inq_column() : nullptr;
            if (column == nullptr) {
                continue;
            }
            // Whoever watches the node's column hears that every frame of
            // it changed. The sheet watches no column: its display of this
            // one is repainted, greyed or no longer greyed, now.
            column->tell_watchers_frame_range_changed(1, length);
            if (DisplaySubColumn* shown = column->inq_display_graphic()) {
                shown->need_redraw();
            }
        }
    }
    if (!changed) {
        return;
    }
    m_canvas->need_redraw();
    // The switch changes no track, so the windows that show the graph's
    // output hear of it through the graph, once for the whole selection:
    // a Move's or a camera's tracks lie nested in its column, and a
    // group's column has none.
    if (m_graph != nullptr) {
        m_graph->notify_nodes_enabled_changed();
    }
}

// Opens a group and the collapsed groups inside it, and returns the area to repaint. If G holds A
// and a collapsed H with B in it, G opens, A and H are shown, and the call for H then shows B. The
// events go to the graph and not through record(), so the step must be closed on the graph, as
// ungroup_all() does.
BoundingBox SceneGraphWindow::expand_group(CNode* group) {
    BoundingBox area;
    auto* collapse = new CollapseNodeEvt(group, true);
    collapse->toggle();
    m_graph->add_change_event(collapse);
    // Members are gathered before the first is shown. Those not hidden are left out, as there is
    // nothing to bring back for them.
    std::vector<CNode*> members;
    for (KRVObject* object : *m_graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_group() == group && node->inq_hidden()) {
            members.push_back(node);
        }
    }
    for (CNode* member : members) {
        auto* show = new GroupMemberEvt(m_context.get(), member, group, false);
        show->toggle();
        m_graph->add_change_event(show);
        DisplayCNode::collapse_column(member, false);
        if (DisplayCNode* display = member->inq_display_node()) {
            area.add(display->inq_affected_bounds());
        }
        if (member->inq_is_collapsed()) {
            area.add(expand_group(member));
        }
    }
    if (DisplayCNode* display = group->inq_display_node()) {
        // The group's bounds are worked out after its members have come out, so that they fit its
        // opened state.
        display->set_bounds();
        area.add(display->inq_affected_bounds());
    }
    return area;
}

// Gathers the visible collapsed groups first, because opening one changes what is hidden. The
// whole run is one step, and with nothing to open none is closed.
void SceneGraphWindow::ungroup_all() {
    if (m_graph == nullptr) {
        return;
    }
    // Groups hidden inside another open with their outer group.
    std::vector<CNode*> groups;
    for (KRVObject* object : *m_graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_is_collapsed() && !node->inq_hidden() &&
            node->inq_display_node() != nullptr) {
            groups.push_back(node);
        }
    }
    if (groups.empty()) {
        return;
    }
    BoundingBox area;
    for (CNode* group : groups) {
        area.add(expand_group(group));
    }
    m_canvas->need_redraw(area);
    m_graph->end_change("Ungroup all");
}

// Lays the graph out once, whatever the automatic layout switch says: the switch is turned on for
// the run and then set back to what it was.
void SceneGraphWindow::auto_layout() {
    if (m_graph == nullptr) {
        return;
    }
    const bool was = AutoLayout::is_enabled();
    AutoLayout::set_enabled(true);
    const BoundingBox area = AutoLayout::layout_graph(m_graph, m_canvas);
    AutoLayout::set_enabled(was);
    if (XSheet* sheet = m_graph->inq_xsheet()) {
        sheet->end_change("Auto Layout");
    } else {
        m_graph->end_change("Auto Layout");
    }
    m_canvas->need_redraw(area);
}

// The switch is a static one of AutoLayout, not of this window, so flipping it here holds for
// other scene-graph windows as well.
void SceneGraphWindow::toggle_auto_layout() {
    AutoLayout::set_enabled(!AutoLayout::is_enabled());
    if (SceneGraphDialogBar* bar = inq_dialog_bar()) {
        bar->set_check(SceneGraphDialogBar::auto_layout_id, AutoLayout::is_enabled());
    }
}

GraphicCanvas_PBC* SceneGraphWindow::get_canvas() {
    return m_canvas;
}

void SceneGraphWindow::became_main() {
    GraphicWindow::became_main();
    if (m_ui_scene != nullptr) {
        m_ui_scene->become_main();
    }
}

void SceneGraphWindow::set_message(const KRVString& message) {
    GraphicWindow::set_message(message);
}

// Zero and negative heights are ignored, and the old one stays. Being static, it refreshes no
// window: print_page_size_changed() has to be called on a window for its borders to follow.
void SceneGraphWindow::set_graph_print_page_height(double points) {
    if (points > 0) {
        page_height() = points;
        GraphPrintLayout::set_page_height(points);
    }
}

void SceneGraphWindow::set_graph_print_page_width(double points) {
    if (points > 0) {
        page_width() = points;
        GraphPrintLayout::set_page_width(points);
    }
}

double SceneGraphWindow::inq_graph_print_page_height() {
    return page_height();
}

double SceneGraphWindow::inq_graph_print_page_width() {
    return page_width();
}
