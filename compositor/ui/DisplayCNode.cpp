/*
 * Shows a node as a box on the scene graph canvas and turns presses, drags, drops and double
 * clicks on it into graph edits. A pick stores the channel or edge under the pointer; start_drag
 * chooses a wire drag, a resize or a move from that, and end_drag records the result. During a
 * move the display's own position runs ahead of the node's until the event is recorded. An edit is
 * an event that is toggled to apply it and then handed to the graph. Where wires or groups change,
 * the layout's moves follow in the same undo step.
 */
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/AutoLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/ui/CollapseNodeEvt.h"
#include "compositor/ui/ConnectionDrag.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/GroupMemberEvt.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/MoveNodeEvt.h"
#include "compositor/ui/NodeResizeDrag.h"
#include "compositor/ui/ResizeNodeEvt.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnWatcher.h"
#include "xsheet/model/SubColumnWatcher.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/CollapseColumnEvt.h"
#include "xsheet/ui/DisplaySubColumn.h"

namespace {

KRVRectangle ordered(const KRVRectangle& r) {
    return BoundingBox(r).inq_rectangle();
}

// Grows the box by each shown wire of the set and by the displayed node at its other end. The
// input side is taken as the other end unless that is self, in which case the output side is.
// Wires and nodes without a display add nothing, and a null set is allowed.
void add_wires(BoundingBox& box, CNodeChannelSet* set, const CNode* self) {
    if (set == nullptr) {
        return;
    }
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        for (KRVObject* object : *set->inq_channel(i)->inq_connections_list()) {
            auto* connection = static_cast<CNodeConnection*>(object);
            if (DisplayConnection* wire = connection->inq_display_connection()) {
                box.add(wire->inq_bounds());
            }
            CNode* end = connection->inq_input_channel()->inq_node();
            if (end == self) {
                end = connection->inq_output_channel()->inq_node();
            }
            if (end != nullptr && end->inq_display_node() != nullptr) {
                box.add(end->inq_display_node()->inq_bounds());
            }
        }
    }
}

// Hears of every change to a node's column and tells the node's display.
class NodeColumnWatcher : public ColumnWatcher {
  public:
    // The column is watched before its sub-columns, and the destructor undoes this in reverse. The
    // destructor calls the column through the raw pointer, so the column has to outlive this
    // watcher.
    NodeColumnWatcher(Column* column, DisplayCNode* display)
        : ColumnWatcher(column, allocate_unique_watcher_label(), nullptr),
          m_column(column),
          m_display(display) {
        m_column->add_watcher(this);
        setup_watch_sub_columns();
    }
    ~NodeColumnWatcher() override {
        clear_watch_sub_columns();
        m_column->remove_watcher(this);
    }
    void range_changed_notifier(int, int) override { m_display->column_changed(); }

  private:
    Column* m_column;
    DisplayCNode* m_display;
};

// Hears of every change to a node's column, wherever it is made (the
// sheet, an inspector, the drawing window, an undo or redo), so that the
// box follows the node's summary in the step of the change.
class NodeSummaryWatcher : public ColumnWatcher {
  public:
    NodeSummaryWatcher(Column* column, DisplayCNode* display)
        : ColumnWatcher(column, allocate_unique_watcher_label(), nullptr), m_display(display) {
        column->add_watcher(this);
        setup_watch_sub_columns();
    }
    ~NodeSummaryWatcher() override {
        clear_watch_sub_columns();
        // A column destroyed first has already let go of its watchers.
        if (inq_sub_column() != nullptr) {
            inq_sub_column()->remove_watcher(this);
        }
    }
    // The changed range is ignored because update compares the whole summary and name; an edit
    // that leaves both as they were causes no redraw or layout.
    void range_changed_notifier(int, int) override { m_display->update(); }

  private:
    DisplayCNode* m_display;
};

}  // namespace

// The summary and name are copied here as the baseline for update, so its first call reacts to a
// real difference and not to the display being new.
DisplayCNode::DisplayCNode(CNode* node, SceneGraphContext* context)
    : SceneGraphGraphic(context),
      m_node(node),
      m_position(node->inq_position()),
      m_renderer(this),
      m_last_summary(node->inq_summary()),
      m_last_name(node->inq_name()) {
    m_node->set_display_node(this);
    // Renames made away from the graph (a transmitter following its
    // sources) reach the box through its node.
    CNode::set_display_change_hook([](DisplayCNode* display) { display->update(); });
    auto* xs = dynamic_cast<XSNode*>(m_node);
    if (xs != nullptr && xs->inq_column() != nullptr) {
        m_summary_watcher = std::make_unique<NodeSummaryWatcher>(xs->inq_column(), this);
    }
}

DisplayCNode::~DisplayCNode() {
    // Both watchers hold a raw pointer to this display, so they go first, before a column change
    // could call into a half-destroyed object.
    m_summary_watcher.reset();
    m_column_watcher.reset();
    // Another display may have taken over the node by now; its link must survive, so the pointer
    // is cleared only while it still names this one.
    if (m_node->inq_display_node() == this) {
        m_node->set_display_node(nullptr);
    }
}

int DisplayCNode::graphic_type() {
    static const int type = next_graphic_type();
    return type;
}

int DisplayCNode::inq_graphic_type() const {
    return graphic_type();
}

void DisplayCNode::copy_node_position() {
    m_position = m_node->inq_position();
}

bool DisplayCNode::is_visible() const {
    return SceneGraphGraphic::is_visible() && !m_renderer.inq_hidden_by_rostrum();
}

void DisplayCNode::set_bounds() {
    // Lay out first so that the bounds follow the sizes of this zoom level.
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        m_renderer.layout(canvas);
    }
    KRVRectangle r = m_node->inq_bounds();
    if (m_node->inq_is_collapsed()) {
        r.add_border(5);
    }
    // The display's own position is used, not the node's, so that the bounds follow the pointer
    // during a move that has not been recorded yet.
    r.move_by(m_position);
    BoundingBox box(r);
    const ControlPoint* cp = ControlPoint::get_cp(3);
    GraphicCanvas_PBC* canvas = inq_canvas();
    // Control points keep their size on screen, so their margin shrinks in canvas units as the
    // zoom grows: a size of 6 at zoom 2 adds 3. Without a canvas the zoom counts as 1, and without
    // a control point the margin is 3.
    const double zoom = canvas != nullptr ? canvas->inq_zoom() : 1.0;
    box.add_border(cp != nullptr ? cp->inq_size() / zoom : 3.0);
    DisplayGraphic::set_bounds(box);
    prepare_drag();
}

void DisplayCNode::update_layout() {
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        m_renderer.layout(canvas);
    }
    prepare_drag();
}

// Reaches two steps out: this node, its parents and children, the wires of those neighbours, and
// the displayed nodes at the far ends of those wires. A move or a group change redraws wires that
// run beyond the node itself, so its own bounds would be too small. The neighbour lists are owned
// here and deleted after each walk.
BoundingBox DisplayCNode::inq_affected_bounds() const {
    BoundingBox box = inq_bounds();
    for (KRVLinkedList* list : {m_node->inq_parent_nodes(), m_node->inq_child_nodes()}) {
        for (KRVObject* object : *list) {
            auto* other = static_cast<CNode*>(object);
            KRVRectangle r = other->inq_bounds();
            r.move_by(other->inq_position());
            box.add(r);
            add_wires(box, other->inq_inputs(), other);
            add_wires(box, other->inq_outputs(), other);
        }
        delete list;
    }
    add_wires(box, m_node->inq_inputs(), m_node);
    add_wires(box, m_node->inq_outputs(), m_node);
    return box;
}

bool DisplayCNode::do_double_click() {
    return m_connection_drag == nullptr;
}

void DisplayCNode::refresh_channel_wires(CNodeChannelSet* set) {
    if (set == nullptr) {
        return;
    }
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        DisplayConnection::refresh_wire_bounds(set->inq_channel(i));
    }
}

void DisplayCNode::prepare_drag() {
    // While a wire is pulled from this node the box stays where it is, so its existing wires need
    // no refresh.
    if (m_connection_drag == nullptr) {
        for (CNodeChannelSet* set : {m_node->inq_inputs(), m_node->inq_outputs()}) {
            refresh_channel_wires(set);
        }
        // A collapsed group also updates the wires among its descendents' connections, since they
        // are not in its own channel sets. The returned list may be null and is deleted here.
        if (m_node->inq_is_collapsed()) {
            KRVLinkedList* connections = m_node->inq_descendent_conns();
            if (connections != nullptr) {
                for (KRVObject* object : *connections) {
                    auto* connection = static_cast<CNodeConnection*>(object);
                    if (DisplayConnection* wire = connection->inq_display_connection()) {
                        wire->update_ends();
                    }
                }
                delete connections;
            }
        }
    }
    SceneGraphGraphic::prepare_drag();
}

void DisplayCNode::draw_graphic(GraphicCanvasPainter_PBC* painter) {
    clear_needs_draw();
    m_renderer.draw(painter, inq_draw_flag());
    // The dragged wire appears once the pointer has left the pressed channel. Until then the
    // gesture can still end as a click that selects the channel, so no wire is shown.
    if (m_connection_drag != nullptr && !inq_draw_flag() && !m_pressed_on_channel) {
        m_connection_drag->draw(painter);
    }
}

CNodeChannel* DisplayCNode::find_channel(CNodeChannelSet* set, const Vector2& relative,
                                         int* index) const {
    if (set == nullptr || set->inq_n_channels() == 0 || m_node->inq_hidden()) {
        return nullptr;
    }
    // A point within the node's border rectangle belongs to the box. Without this test the channel
    // rectangles, grown below by the selection distance, would take presses meant for the node
    // near its edge.
    if (m_node->inq_border_rect().is_inside(relative)) {
        return nullptr;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    // The canvas gives a squared distance, so a value of 16 grows each channel rectangle by 4.
    // Where grown rectangles overlap, the channel with the lower index wins.
    const double s = canvas != nullptr ? std::sqrt(canvas->inq_selection_distance2()) : 0;
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        CNodeChannel* channel = set->inq_channel(i);
        KRVRectangle r = ordered(channel->inq_border_rect());
        r.add_border(s);
        if (r.is_inside(relative)) {
            if (index != nullptr) {
                *index = channel->find_new_con_index(relative);
            }
            return channel;
        }
    }
    return nullptr;
}

CNodeChannel* DisplayCNode::channel_under(const Vector2& relative, int* index) const {
    CNodeChannel* channel = nullptr;
    // Outputs are tried before inputs, so an output wins where both would match. The inputs of a
    // Receive node are left out, so no wire can be pulled from them by a press. The index is
    // written only on a hit.
    if (m_node->inq_n_vis_output_channels() > 0) {
        channel = find_channel(m_node->inq_outputs(), relative, index);
    }
    if (channel == nullptr && m_node->inq_n_vis_input_channels() > 0 &&
        m_node->inq_type_name() != KRVString("Receive")) {
        channel = find_channel(m_node->inq_inputs(), relative, index);
    }
    return channel;
}

int DisplayCNode::inq_pick_priority(const Vector2& point) {
    const Vector2 relative = point - m_position;
    // This is more than a query: it stores the pressed channel, its slot and the resize edge,
    // which start_drag then reads, so it has to run for the press before the drag starts. The
    // channel is tested first, so a point that lies on both a channel and an edge pulls a wire.
    m_pressed_channel = channel_under(relative, &m_pressed_index);
    if (m_pressed_channel != nullptr) {
        return 30;
    }
    const int edge = m_renderer.inq_resize_edge(relative);
    if (edge != 0) {
        m_renderer.set_resize_edge(edge);
        return 200;
    }
    m_renderer.set_resize_edge(0);
    return m_node->inq_border_rect().is_inside(relative) ? 20 : 0;
}

double DisplayCNode::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    if (!is_visible()) {
        return -1;
    }
    return SceneGraphGraphic::get_selection_distance(p, type, cyclic);
}

bool DisplayCNode::inq_is_dragging_part() const {
    return m_connection_drag != nullptr || m_resize_drag != nullptr;
}

Vector2 DisplayCNode::start_drag(const Vector2& point, SceneGraphPointerTool*) {
    if (m_pressed_channel != nullptr) {
        // A press on a channel begins as a possible click; drag clears this flag when the pointer
        // goes beyond the tolerance. The wire drag already exists meanwhile, with both ends at the
        // pressed slot and no existing connection to ignore.
        m_pressed_on_channel = true;
        const Vector2 location =
            m_pressed_channel->inq_connection_location(m_pressed_index, true) + m_position;
        m_connection_drag = std::make_unique<ConnectionDrag>(inq_context(), m_pressed_channel,
                                                             location, location, nullptr);
        return location;
    }
    if (m_renderer.inq_can_resize()) {
        m_resize_drag = std::make_unique<NodeResizeDrag>(inq_context(), this);
        return point;
    }
    const KRVString path = m_node->inq_path();
    if (!path.is_null()) {
        inq_context()->set_message(KRVString("Path: ") + path);
    }
    return point;
}

void DisplayCNode::drag(SceneGraphPointerTool* tool) {
    if (m_connection_drag != nullptr) {
        const double tolerance = KRVDefaults::inq_default("ChannelSelectTolerance", 10.0);
        const Vector2 at = tool->drag_point(m_position);
        // Distances are compared squared. At the default tolerance of 10, a shift of (6, 7) gives
        // 85 against 100 and stays a click, while (8, 7) gives 113 and starts the wire. Later
        // steps do not set the flag again, so moving back does not return the gesture to a click.
        if (m_position.distance2_to(at) > tolerance * tolerance) {
            m_pressed_on_channel = false;
        }
        if (!m_pressed_on_channel) {
            need_redraw();
            m_connection_drag->drag(tool);
            redraw_wire_drag(m_connection_drag.get());
        }
    } else if (m_resize_drag != nullptr) {
        need_redraw();
        m_resize_drag->drag(tool);
        tool->set_cursor_kind(6);
        set_bounds();
        need_redraw();
    } else {
        need_redraw();
        // Each step starts from the node's recorded position, which does not change before
        // end_drag, so steps do not add up and no rounding gathers over a long drag.
        m_position = tool->drag_point(m_node->inq_position());
        // The redraw is asked for on both sides of this call: once for the area being left and
        // once for the area being entered.
        set_bounds();
        need_redraw();
        // A free node over a wire it may go into shows the drop cursor; a
        // refusal leaves its rule message for the tool to show.
        if (find_wire_under(m_position) != nullptr) {
            tool->set_cursor_kind(0);
        }
    }
    set_needs_draw();
}

void DisplayCNode::redraw_wire_drag(const ConnectionDrag* drag) const {
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        // The free end can lie far outside the node's bounds, so redrawing the node alone would
        // leave the wire unpainted; the border of 10 leaves room for the stroke and the end
        // points.
        BoundingBox box(drag->inq_start_point(), drag->inq_current_point());
        box.add_border(10);
        canvas->need_redraw(box);
    }
}

BoundingBox DisplayCNode::end_drag() {
    // Taken before anything changes and joined at the end with the area as it is then, so that the
    // answer covers both the old and the new places.
    BoundingBox area = inq_affected_bounds();
    CNodeGraph* graph = m_node->inq_graph();
    if (m_pressed_on_channel && m_pressed_channel != nullptr) {
        const bool extend = inq_context()->inq_extend_selection();
        const bool was = m_pressed_channel->inq_is_selected();
        // A plain press on an unselected channel first clears the channel selection of every
        // displayed node. A plain press on a channel that is already selected leaves the other
        // selected channels as they are.
        if (!extend && !was) {
            for (KRVObject* object : *graph->inq_nodes_list()) {
                auto* node = static_cast<CNode*>(object);
                if (node->inq_display_node() != nullptr) {
                    node->inq_display_node()->clear_channel_selection();
                }
            }
        }
        // A plain press leaves the channel selected whatever it was before; an extending press
        // flips it, so only extending on a selected channel gives false.
        const bool now = !extend || !was;
        m_pressed_channel->set_is_selected(now);
        if (now != was) {
            graph->notify_chan_selection_changed(graph->is_connected_to_root(m_node));
        }
        need_redraw();
    }
    if (m_connection_drag != nullptr) {
        // The drag leaves the member before any event runs. prepare_drag skips the wire refresh
        // while m_connection_drag is set, so keeping it there would leave this node's wires out of
        // date after the layout.
        std::unique_ptr<ConnectionDrag> drag = std::move(m_connection_drag);
        area.add(BoundingBox(drag->inq_start_point(), drag->inq_current_point()));
        CNodeChannel* target = drag->inq_target_channel();
        // The macro question stands last in the condition, so the user is asked only about a drop
        // that would otherwise make a wire. Answering OK has already broken the macro by the time
        // the wire is made.
        if (!m_pressed_on_channel && target != nullptr && drag->inq_valid() &&
            confirm_wire_into_macro(m_pressed_channel, target)) {
            const bool target_is_output = !target->inq_channel_set()->inq_is_input_channel_set();
            CNodeChannel* output = target_is_output ? target : m_pressed_channel;
            CNodeChannel* input = target_is_output ? m_pressed_channel : target;
            // A wire pulled from an input and dropped on an output uses both slots: pressed slot 2
            // and drop slot 1 give output index 1 and input index 2. Pulled from an output, the
            // output index is -1 and the input gets the drop slot.
            const int output_index = target_is_output ? drag->inq_target_index() : -1;
            const int input_index = target_is_output ? m_pressed_index : drag->inq_target_index();
            auto* event = new MakeConnectionEvt(inq_context(), inq_canvas(), output, output_index,
                                                input, input_index, true, true);
            event->toggle();
            graph->add_change_event(event);
            area.add(AutoLayout::layout_graph(graph, inq_canvas()));
            graph->end_change("Make Connection");
        } else if (!m_pressed_on_channel && drag->inq_refusal() != 0) {
            // The drop made nothing: the reason stays in view after the
            // release, where the user looks for what went wrong.
            drag->hold_refusal();
        }
    } else if (m_resize_drag != nullptr) {
        std::unique_ptr<NodeResizeDrag> drag = std::move(m_resize_drag);
        auto* event = new ResizeNodeEvt(this, m_position, drag->inq_old_width());
        event->toggle();
        graph->add_change_event(event);
        graph->end_change("Resize Node");
        drag->end();
    } else if (m_position.distance2_to(m_node->inq_position()) > 1e-20) {
        // Reached only when the squared shift is above 1e-20, so a plain click records no move.
        // The lookup uses the drop point and returns null when the node is already wired or the
        // wire would be refused.
        CNodeConnection* wire = find_wire_under(m_position);
        auto* event = new MoveNodeEvt(this, m_position);
        event->toggle();
        graph->add_change_event(event);
        // The step is named but left open here, so further events can still join it; only an
        // insertion into a wire closes it in this branch.
        graph->set_end_change_name("Move Node(s)");
        set_bounds();
        // The alert comes up only when the wire's input node is in a macro. Cancelling it keeps
        // the move and skips the insertion.
        if (wire != nullptr && (!wire->inq_input_channel()->inq_node()->inq_is_in_macro() ||
                                confirm_macro_break(wire->inq_input_channel()->inq_node()))) {
            area.add(insert_into_wire(wire));
            // The move and the insertion are one step.
            graph->end_change("Insert Node");
        }
    }
    // The press has to be forgotten here: set_selected does nothing while m_pressed_on_channel is
    // set, so a stale flag would block later selection of the node.
    m_pressed_on_channel = false;
    m_pressed_channel = nullptr;
    m_pressed_index = 0;
    area.add(inq_affected_bounds());
    return area;
}

bool DisplayCNode::inq_is_inside(const KRVRectangle& r) const {
    KRVRectangle box = m_node->inq_border_rect();
    box.move_by(m_position);
    const BoundingBox area(r);
    // Both opposite corners must lie in the area, so a box that is merely touched by it does not
    // count as inside.
    return area.is_inside(box.inq_bottom_left()) && area.is_inside(box.inq_top_right());
}

void DisplayCNode::set_selected(bool selected) {
    // A press that landed on a channel must not select the node as well, so the request is dropped
    // while that press lasts.
    if (selected == is_selected() || m_pressed_on_channel) {
        return;
    }
    m_node->set_is_selected(selected);
    SceneGraphGraphic::set_selected(selected);
    inq_context()->node_selection_changed(m_node, selected);
    need_redraw();
    if (CNodeGraph* graph = m_node->inq_graph()) {
        graph->selection_changed();
    }
}

void DisplayCNode::select_with_descendents() {
    set_selected(true);
    KRVLinkedList* list = m_node->inq_descendents(false, true);
    if (list != nullptr) {
        for (KRVObject* object : *list) {
            auto* node = static_cast<CNode*>(object);
            if (!node->inq_hidden() && node->inq_display_node() != nullptr) {
                node->inq_display_node()->set_selected(true);
            }
        }
        delete list;
    }
    set_bounds();
}

int DisplayCNode::inq_cursor_kind(const KRVMouseEvent* event) {
    if (event == nullptr || event->inq_kind() != KRVMouseEvent::MouseMoved) {
        return 7;
    }
    const Vector2 relative = event->inq_location() - m_position;
    if (m_renderer.inq_resize_edge(relative) != 0) {
        return 6;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    const double d = canvas != nullptr ? std::sqrt(canvas->inq_selection_distance2()) : 0;
    CNodeChannel* near = m_node->inq_graph() != nullptr
                             ? m_node->inq_graph()->find_channel_near(event->inq_location(), d)
                             : nullptr;
    // The channel found may belong to another node, so the pointer is tested against its owner's
    // box rather than this one. Over the owner's box the plain cursor stays, as a press there
    // takes the node and not the channel.
    if (near != nullptr) {
        CNode* owner = near->inq_node();
        KRVRectangle box = owner->inq_border_rect();
        box.move_by(owner->inq_position());
        if (!box.is_inside(event->inq_location())) {
            return 1;
        }
    }
    return 7;
}

KRVString DisplayCNode::inq_message(const KRVMouseEvent* event) {
    if (event == nullptr) {
        return KRVString();
    }
    const Vector2 relative = event->inq_location() - m_position;
    if (m_node->inq_n_input_channels() > 0) {
        // A channel's text can appear only outside the node's border rectangle, because
        // find_channel answers null within it; the node's own text below covers the inside.
        CNodeChannel* channel = find_channel(m_node->inq_inputs(), relative, nullptr);
        if (channel != nullptr) {
            const KRVString text = m_node->inq_input_chan_message(channel->find_channel_index());
            return text.is_null() ? KRVString("Channel") : KRVString("Channel: ") + text;
        }
    }
    if (!m_node->inq_border_rect().is_inside(relative)) {
        return KRVString();
    }
    KRVString text = m_node->inq_is_in_macro() ? KRVString("Macro Node: ") : KRVString("Node: ");
    text += m_renderer.title_text();
    const KRVString name = m_node->inq_name();
    // The name is added in quotes when it says more than the type: a node still named after its
    // type shows the title alone.
    if (name != m_node->inq_type_name()) {
        text += " \"";
        text += name;
        text += "\"";
    }
    return text;
}

void DisplayCNode::update() {
    const KRVString summary = m_node->inq_summary();
    const KRVString name = m_node->inq_name();
    if (summary == m_last_summary && name == m_last_name) {
        return;
    }
    // The new values are stored before the bounds and layout work, so a nested call made during
    // that work finds no difference and returns at once.
    m_last_summary = summary;
    m_last_name = name;
    need_redraw();
    set_bounds();
    need_redraw();
    GraphicCanvas_PBC* canvas = inq_canvas();
    CNodeGraph* graph = m_node->inq_graph();
    ChangeRecorder* recorder = graph != nullptr ? graph->inq_change_recorder() : nullptr;
    ChangeMngr* history = recorder != nullptr ? recorder->inq_change_mngr() : nullptr;
    // An undo or redo puts back the places its step's layout gave the nodes.
    const bool replaying = history != nullptr && history->inq_replaying();
    if (canvas != nullptr && AutoLayout::is_enabled() && !replaying) {
        // The layout's moves join the step of the edit that changed the
        // name or the summary (a rename, an upstream rename followed, a
        // key's value): one edit, one Undo.
        if (graph != nullptr) {
            AutoLayout::layout_graph(graph, canvas);
        }
        // The layout can move nodes far from this one and its returned area is not used, so the
        // whole canvas is redrawn.
        canvas->need_redraw();
    }
}

void DisplayCNode::scroll_into_view() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    CNodeGraph* graph = m_node->inq_graph();
    if (canvas == nullptr || graph == nullptr) {
        return;
    }
    const KRVRectangle view = canvas->inq_area();
    BoundingBox all;
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_display_node() != nullptr) {
            all.add(node->inq_display_node()->inq_bounds());
        }
    }
    // One node width of margin around the whole graph keeps the boxes at its ends from sitting
    // tight against the edge of the view.
    all.add_border(m_renderer.inq_width());
    // Gives the shift for one axis, 0 when the node's position is within the view. Otherwise it is
    // the smaller of centring the node and bringing the graph's end on that side to the view's
    // edge, which avoids scrolling into empty space. With a view from 0 to 100, a node at -30 and
    // the graph starting at -50, centring needs 80 and the edge 50, so 50 is used.
    auto axis = [](double at, double lo, double hi, double all_lo, double all_hi) {
        double d = (lo + hi) / 2 - at;
        double c = 0;
        if (at < lo) {
            c = lo - all_lo;
        } else if (at > hi) {
            c = hi - all_hi;
        } else {
            return 0.0;
        }
        if (c * c < d * d) {
            d = c;
        }
        return d;
    };
    const double dx =
        axis(m_position.x, view.inq_left(), view.inq_right(), all.inq_min().x, all.inq_max().x);
    const double dy =
        axis(m_position.y, view.inq_bottom(), view.inq_top(), all.inq_min().y, all.inq_max().y);
    if (dx != 0 || dy != 0) {
        const Vector2 origin = canvas->inq_zoom_xy();
        canvas->set_zoom_xy(origin.x - dx, origin.y - dy);
    }
    need_redraw();
}

void DisplayCNode::clear_channel_selection() {
    bool changed = false;
    for (CNodeChannelSet* set : {m_node->inq_inputs(), m_node->inq_outputs()}) {
        if (set == nullptr) {
            continue;
        }
        for (int i = 0; i < set->inq_n_channels(); ++i) {
            if (set->inq_channel(i)->inq_is_selected()) {
                set->inq_channel(i)->set_is_selected(false);
                changed = true;
            }
        }
    }
    // One notification goes out after both sets have been walked, however many channels were
    // cleared, and none when nothing was selected.
    if (changed) {
        need_redraw();
        if (CNodeGraph* graph = m_node->inq_graph()) {
            graph->notify_chan_selection_changed(graph->is_connected_to_root(m_node));
        }
    }
}

void DisplayCNode::watch_column() {
    // The old watcher goes first, so calling this twice leaves one watcher, and a node without a
    // column ends up with none.
    m_column_watcher.reset();
    auto* xs = dynamic_cast<XSNode*>(m_node);
    if (xs != nullptr && xs->inq_column() != nullptr) {
        m_column_watcher = std::make_unique<NodeColumnWatcher>(xs->inq_column(), this);
    }
}

void DisplayCNode::unwatch_column() {
    m_column_watcher.reset();
}

void DisplayCNode::column_changed() {
    // A column change matters here only for a node in a macro: it marks the macro as modified and
    // lays the box out again without recomputing its bounds.
    if (m_node->inq_is_in_macro()) {
        m_macro_modified = true;
        update_layout();
    }
}

// --- Placement and groups ---

void DisplayCNode::record(ChangeEvt* event) {
    // The event is applied first and then handed to the graph. The node must be in a graph;
    // place_new_node, insert_into_wire and toggle_group test for that before anything is recorded.
    event->toggle();
    m_node->inq_graph()->add_change_event(event);
}

void DisplayCNode::collapse_column(CNode* member, bool collapse) {
    auto* xs = dynamic_cast<XSNode*>(member);
    Column* column = xs != nullptr ? xs->inq_column() : nullptr;
    auto* display = column != nullptr
                        ? dynamic_cast<DisplaySubColumn*>(column->inq_display_graphic())
                        : nullptr;
    // A member hidden in its group shows only as a collapsed column.
    CNodeGraph* graph = member->inq_graph();
    // A member without a displayed sub-column has nothing to fold in the sheet, so it is skipped
    // and its box is still hidden or shown by the caller's own event.
    if (display == nullptr || graph == nullptr) {
        return;
    }
    auto* event = new CollapseColumnEvt(display, 1, collapse);
    event->toggle();
    // The column event goes to the sheet when the graph has one, and to the graph otherwise, which
    // is why record is not used here.
    if (XSheet* sheet = graph->inq_xsheet()) {
        sheet->add_change_event(event);
    } else {
        graph->add_change_event(event);
    }
}

bool DisplayCNode::confirm_macro_break(CNode* node) {
    // Any answer but 1, the OK button, leaves the macro whole. On true the macro is already
    // broken, so call this only when the edit it clears the way for follows at once.
    if (ui_run_alert_panel("Performing this action will break macro into its constituent elements.",
                           "Warning", "OK", "Cancel") != 1) {
        return false;
    }
    SceneGraphEditHandler::do_break_macro(node);
    return true;
}

bool DisplayCNode::confirm_wire_into_macro(CNodeChannel* from, CNodeChannel* to) {
    // A wire reaches a macro's inside from whichever end it was drawn, so
    // both ends are asked about; on OK the macros come apart in the same
    // step as the new wire.
    CNode* from_node = from->inq_is_in_macro() ? from->inq_node() : nullptr;
    CNode* to_node = to->inq_is_in_macro() ? to->inq_node() : nullptr;
    if (from_node == nullptr && to_node == nullptr) {
        return true;
    }
    // One alert stands for both ends. The input of the question is the target's macro if it has
    // one, else the starting node's; cancelling leaves both macros untouched.
    if (!confirm_macro_break(to_node != nullptr ? to_node : from_node)) {
        return false;
    }
    // Two ends in two macros: the second comes apart too.
    if (to_node != nullptr && from_node != nullptr && from_node->inq_is_in_macro()) {
        SceneGraphEditHandler::do_break_macro(from_node);
    }
    return true;
}

CNodeConnection* DisplayCNode::find_wire_under(const Vector2& point) {
    CNodeGraph* graph = m_node->inq_graph();
    GraphicCanvas_PBC* canvas = inq_canvas();
    // Only a node without connections, shown with at least one visible input and one visible
    // output, can go into a wire. The later use of channel 0 on both sides rests on this test.
    if (graph == nullptr || canvas == nullptr || m_node->inq_in_connections_list().count() > 0 ||
        m_node->inq_out_connections_list().count() > 0) {
        return nullptr;
    }
    if (m_node->inq_n_vis_input_channels() <= 0 || m_node->inq_n_vis_output_channels() <= 0) {
        return nullptr;
    }
    // The reach is five times the selection distance: a squared distance of 16 gives 4, so wires
    // within 20 are considered.
    const double distance = 5 * std::sqrt(canvas->inq_selection_distance2());
    CNodeConnection* wire = DisplayConnection::find_wire_near(graph, point, distance);
    if (wire == nullptr ||
        wire->inq_input_channel()->inq_node()->inq_type_name() == KRVString("Receive")) {
        return nullptr;
    }
    DAGExecTypeCheckerReporter reporter;
    DAGExec checker(graph, KRVString("type_checker"), new DAGOpBottomUpDefault());
    checker.set_store_result(false);
    checker.set_reporter(&reporter);
    // The insertion is tried on the checker's own graph: the wire is taken out, its output is
    // joined to the node's first input, and the node's first output to the wire's old input.
    // Removing the wire first keeps the last connection from counting as a second one on that
    // input.
    checker.inq_graph()->delete_connection(wire);
    checker.inq_graph()->make_connection(wire->inq_output_channel(),
                                         m_node->inq_inputs()->inq_channel(0));
    checker.inq_graph()->make_connection(m_node->inq_outputs()->inq_channel(0),
                                         wire->inq_input_channel());
    reporter.clear();
    checker.init();
    if (reporter.inq_error() == 0) {
        checker.execute();
    }
    // The checker's codes become rule messages: 1002 gives rule 1, 1001 rule 2 and 1000 rule 3.
    // Another error refuses the wire without a message.
    switch (reporter.inq_error()) {
        case 0:
            break;
        case 1002:
            inq_context()->set_rule_message(1, false);
            return nullptr;
        case 1001:
            inq_context()->set_rule_message(2, false);
            return nullptr;
        case 1000:
            inq_context()->set_rule_message(3, false);
            return nullptr;
        default:
            return nullptr;
    }
    if (wire->inq_output_channel()->inq_is_in_macro() ||
        wire->inq_input_channel()->inq_is_in_macro()) {
        // This is a warning, not a refusal: the wire is still returned, and the callers ask before
        // a macro is broken.
        inq_context()->set_rule_message(8, false);
    }
    return wire;
}

BoundingBox DisplayCNode::insert_into_wire(CNodeConnection* wire) {
    BoundingBox area;
    if (wire == nullptr || m_node->inq_graph() == nullptr) {
        return area;
    }
    CNodeChannel* source = wire->inq_output_channel();
    CNodeChannel* target = wire->inq_input_channel();
    // Both slots are read while the wire is still connected, because the first event below takes
    // it out. The new wires then use the same slots, which keeps the order of the other
    // connections.
    const int source_index = source->find_index_of_connection(wire);
    const int target_index = target->find_index_of_connection(wire);
    CNodeChannel* in = m_node->inq_inputs()->inq_channel(0);
    CNodeChannel* out = m_node->inq_outputs()->inq_channel(0);
    area.add(DisplayConnection::wires_area(source));
    area.add(DisplayConnection::wires_area(target));
    // The old wire is removed before the two new ones are made, so the target input does not hold
    // two at once. After this event the wire pointer is not used again.
    record(new MakeConnectionEvt(inq_context(), inq_canvas(), source, source_index, target,
                                 target_index, false, false));
    record(new MakeConnectionEvt(inq_context(), inq_canvas(), source, source_index, in, 0, true,
                                 true));
    record(new MakeConnectionEvt(inq_context(), inq_canvas(), out, 0, target, target_index, true,
                                 false));
    // The areas of source and target are added a second time, now with the new wires, so that both
    // the old and the new lines are covered.
    area.add(DisplayConnection::wires_area(source));
    area.add(DisplayConnection::wires_area(target));
    area.add(DisplayConnection::wires_area(in));
    area.add(DisplayConnection::wires_area(out));
    // The node's place is recorded ahead of the layout, so the layout's own moves start from the
    // drop point.
    record(new MoveNodeEvt(this, m_position));
    area.add(AutoLayout::layout_graph(m_node->inq_graph(), inq_canvas()));
    set_bounds();
    area.add(inq_affected_bounds());
    return area;
}

BoundingBox DisplayCNode::place_new_node() {
    if (m_node->inq_graph() == nullptr) {
        return BoundingBox();
    }
    // A node with visible inputs is first tried on a wire under it and falls back to a nearby node
    // when there is none. If the user declines to break a macro, nothing is connected at all. The
    // undo step is left open for the caller to close.
    if (m_node->inq_n_vis_input_channels() > 0) {
        if (CNodeConnection* wire = find_wire_under(m_position)) {
            if (!wire->inq_input_channel()->inq_node()->inq_is_in_macro() ||
                confirm_macro_break(wire->inq_input_channel()->inq_node())) {
                return insert_into_wire(wire);
            }
            return BoundingBox();
        }
        return connect_automatically();
    }
    if (m_node->inq_type_name() == KRVString("Receive")) {
        return pair_receiver();
    }
    return connect_automatically();
}

BoundingBox DisplayCNode::connect_automatically() {
    CNodeGraph* graph = m_node->inq_graph();
    if (graph->inq_root_node() == nullptr || m_node->inq_outputs() == nullptr ||
        m_node->inq_outputs()->inq_n_channels() == 0) {
        return BoundingBox();
    }
    const Vector2 here = m_node->inq_position();
    CNode* nearest = nullptr;
    double best = 1e20;
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* other = static_cast<CNode*>(object);
        // Only nodes higher up, with a greater y, are candidates, since the new node's output is
        // to feed an input above it.
        if (other == m_node || other->inq_display_node() == nullptr || other->inq_hidden() ||
            other->inq_position().y <= here.y || other->inq_n_vis_input_channels() <= 0) {
            continue;
        }
        const double d = here.distance2_to(other->inq_position());
        if (d < best) {
            best = d;
            nearest = other;
        }
    }
    // The limit is squared: 5184 is 72 times 72. A node 30 across and 60 up gives 900 + 3600 =
    // 4500 and is close enough. The nearest node alone is considered; if it fails a later test, no
    // farther one is tried.
    if (nearest == nullptr || best >= 5184) {
        return BoundingBox();
    }
    const double half = nearest->inq_width() / 2;
    const double x = nearest->inq_position().x;
    // The new node must also stand under the nearest one, strictly within its width: 30 across
    // needs a width above 60.
    if (!(here.x > x - half && here.x < x + half) ||
        nearest->inq_type_name() == KRVString("Receive")) {
        return BoundingBox();
    }
    CNodeChannel* out = m_node->inq_outputs()->inq_channel(0);
    const int channel = nearest->inq_nearest_input_channel(here);
    if (channel < 0 || channel >= nearest->inq_inputs()->inq_n_channels()) {
        return BoundingBox();
    }
    CNodeChannel* in = nearest->inq_inputs()->inq_channel(channel);
    // All three connection rules are asked of the graph directly, and a failure is silent: the
    // node simply stays unconnected.
    if (!graph->inq_can_connect_data_types(out, in) || !graph->inq_can_connect_multiple(out, in) ||
        !graph->inq_can_connect_acyclic(out, in)) {
        return BoundingBox();
    }
    record(new MakeConnectionEvt(inq_context(), inq_canvas(), out, -1, in, -1, true, true));
    BoundingBox area = DisplayConnection::wires_area(out);
    area.add(AutoLayout::layout_graph(graph, inq_canvas()));
    return area;
}

BoundingBox DisplayCNode::pair_receiver() {
    CNodeGraph* graph = m_node->inq_graph();
    if (graph->inq_root_node() == nullptr || m_node->inq_inputs() == nullptr ||
        m_node->inq_inputs()->inq_n_channels() == 0) {
        return BoundingBox();
    }
    CNode* transmitter = nullptr;
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_type_name() == KRVString("Transmit") && node->inq_outputs() != nullptr &&
            node->inq_outputs()->inq_n_channels() > 0 &&
            (transmitter == nullptr || node->inq_label() > transmitter->inq_label())) {
            transmitter = node;
        }
    }
    if (transmitter == nullptr) {
        return BoundingBox();
    }
    CNodeChannel* out = transmitter->inq_outputs()->inq_channel(0);
    record(new MakeConnectionEvt(inq_context(), inq_canvas(), out, -1,
                                 m_node->inq_inputs()->inq_channel(0), -1, true, true));
    BoundingBox area = DisplayConnection::wires_area(out);
    area.add(AutoLayout::layout_graph(graph, inq_canvas()));
    return area;
}

BoundingBox DisplayCNode::double_click() {
    return toggle_group(false);
}

BoundingBox DisplayCNode::extended_double_click() {
    return toggle_group(true);
}

BoundingBox DisplayCNode::expand_members(CNode* group, bool extended) {
    BoundingBox area;
    CNodeGraph* graph = m_node->inq_graph();
    // Members are collected before any event runs, since the events change the group and hidden
    // state that this test reads.
    std::vector<CNode*> members;
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_group() == group && node->inq_hidden()) {
            members.push_back(node);
        }
    }
    for (CNode* member : members) {
        record(new GroupMemberEvt(inq_context(), member, group, false));
        collapse_column(member, false);
        if (DisplayCNode* display = member->inq_display_node()) {
            area.add(display->inq_affected_bounds());
        }
        // Members are those hidden directly by this group, so a nested collapsed group shows up
        // still collapsed. An extended expansion flips it too and goes on with its members, level
        // by level, into the same undo step.
        if (extended && member->inq_is_collapsed()) {
            record(new CollapseNodeEvt(member, true));
            area.add(expand_members(member, true));
        }
    }
    return area;
}

namespace {

void notify_selected_upstream(CNode* group) {
    CNodeGraph* graph = group->inq_graph();
    std::unique_ptr<KRVLinkedList> upstream(group->inq_descendents(true, false));
    for (KRVObject* object : *upstream) {
        auto* member = static_cast<CNode*>(object);
        if (member->inq_any_channel_selected()) {
            graph->notify_connections_changed(graph->is_connected_to_root(member));
        }
    }
}

}  // namespace

BoundingBox DisplayCNode::toggle_group(bool extended) {
    CNodeGraph* graph = m_node->inq_graph();
    if (graph == nullptr) {
        return BoundingBox();
    }
    BoundingBox area = inq_affected_bounds();
    const char* label = nullptr;
    if (m_node->inq_is_collapsed()) {
        record(new CollapseNodeEvt(m_node, true));
        notify_selected_upstream(m_node);
        area.add(expand_members(m_node, extended));
        set_bounds();
        // layout_subtree works whatever the switch says, so the switch is tested here;
        // layout_graph further down tests it itself.
        if (AutoLayout::is_enabled()) {
            area.add(AutoLayout::layout_subtree(m_node, inq_canvas()));
        }
        label = "Expand Group";
    } else {
        // Members that may be hidden: every node upstream, less any with a
        // normal wire leaving the group and everything feeding such a one.
        std::unique_ptr<KRVLinkedList> upstream(m_node->inq_descendents(true, false));
        std::unordered_set<const KRVObject*> inside;
        for (KRVObject* object : *upstream) {
            inside.insert(object);
        }
        // The group node counts as inside, so a wire that feeds the group itself is not taken for
        // one that leaves it.
        inside.insert(m_node);
        std::unordered_set<const KRVObject*> kept;
        for (KRVObject* object : *upstream) {
            auto* member = static_cast<CNode*>(object);
            for (KRVObject* c : member->inq_out_connections_list()) {
                auto* connection = static_cast<CNodeConnection*>(c);
                DisplayConnection* wire = connection->inq_display_connection();
                const bool folded = wire != nullptr && wire->inq_is_folded();
                // One unfolded wire to a node outside keeps the member and everything feeding it
                // in view. If A feeds B, B and C feed the group, and B also feeds X outside, then
                // B and A stay and only C is hidden.
                if (inside.count(connection->inq_input_channel()->inq_node()) == 0 && !folded) {
                    kept.insert(member);
                    std::unique_ptr<KRVLinkedList> feeding(member->inq_descendents(true, true));
                    for (KRVObject* node : *feeding) {
                        kept.insert(node);
                    }
                    break;
                }
            }
        }
        record(new CollapseNodeEvt(m_node, true));
        notify_selected_upstream(m_node);
        for (KRVObject* object : *upstream) {
            auto* member = static_cast<CNode*>(object);
            // A member that is already hidden belongs to another collapsed group. Moving it into
            // this one would lose that, and expand_members finds members by the group that hid
            // them.
            if (kept.count(member) != 0 || member->inq_hidden()) {
                continue;
            }
            if (DisplayCNode* display = member->inq_display_node()) {
                // Deselected before it is hidden, so that the selection does not keep a node the
                // user can no longer see.
                display->set_selected(false);
                area.add(display->inq_affected_bounds());
            }
            record(new GroupMemberEvt(inq_context(), member, m_node, true));
            collapse_column(member, true);
        }
        set_bounds();
        label = "Collapse Group";
    }
    area.add(AutoLayout::layout_graph(graph, inq_canvas()));
    area.add(inq_affected_bounds());
    // The flip, the member and column events recorded on the graph and the layout's moves close as
    // one step, so a single undo takes the whole change back.
    graph->end_change(label);
    return area;
}
