/*
 * Makes and breaks one connection between two channels, keeping the graph, the wire display and
 * the node display in step. The constructor fixes the area to redraw from both channels. do_action
 * stores the indices the connection really got, and do_opp_action later uses them to find it again
 * instead of trusting a kept pointer. Both end in after_change, which refreshes what depends on
 * the wiring.
 */
#include "compositor/ui/MakeConnectionEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphContext.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

namespace {

BoundingBox channel_area(const CNodeChannel* channel) {
    KRVRectangle r = channel->inq_border_rect();
    r.move_by(channel->inq_node()->inq_position());
    return BoundingBox(r);
}

}  // namespace

MakeConnectionEvt::MakeConnectionEvt(SceneGraphContext* context, GraphicCanvas_PBC* canvas,
                                     CNodeChannel* output, int output_index, CNodeChannel* input,
                                     int input_index, bool direction, bool notify)
    : ChangeEvt(new BBoxChangeUnion(channel_area(output) | channel_area(input)), direction),
      m_context(context),
      m_canvas(canvas),
      m_output(output),
      m_output_index(output_index),
      m_input(input),
      m_input_index(input_index),
      m_notify(notify) {}

void MakeConnectionEvt::do_action() {
    CNodeGraph* graph = m_input->inq_node()->inq_graph();
    if (graph == nullptr) {
        return;
    }
    m_connection =
        graph->make_connection(m_output, m_output_index, m_input, m_input_index, m_notify);
    // The caller's notify wish holds for one change only; later undo and redo pass false.
    m_notify = false;
    if (m_connection == nullptr) {
        return;
    }
    // Appended ends learn their real index here, since undo looks the connection up by index. An
    // output index of -1 that lands third becomes 2.
    if (m_output_index < 0) {
        m_output_index = m_output->find_index_of_connection(m_connection);
    }
    if (m_input_index < 0) {
        m_input_index = m_input->find_index_of_connection(m_connection);
    }
    if (m_canvas != nullptr && m_context != nullptr) {
        m_canvas->add_graphic(new DisplayConnection(m_connection, m_context));
    }
    after_change();
}

void MakeConnectionEvt::do_opp_action() {
    CNodeConnection* at_output = m_output->find_connection_at(m_output_index);
    CNodeConnection* at_input = m_input->find_connection_at(m_input_index);
    // An end that finds nothing borrows the other end's answer. If only the input finds connection
    // A, A is broken; if the ends find A and B, or neither finds one, nothing happens.
    if (at_output == nullptr) {
        at_output = at_input;
    }
    if (at_input == nullptr) {
        at_input = at_output;
    }
    if (at_output == nullptr || at_output != at_input) {
        return;
    }
    CNodeGraph* graph = m_input->inq_node()->inq_graph();
    if (graph == nullptr) {
        return;
    }
    // The display must go before the connection it shows is deleted. Its canvas is asked of the
    // display itself, so this also works when the event holds no canvas.
    if (DisplayConnection* display = at_output->inq_display_connection()) {
        display->set_selected(false);
        if (GraphicCanvas_PBC* canvas = display->inq_canvas()) {
            canvas->need_redraw(display->inq_bounds());
            canvas->remove_graphic(display);
        } else {
            delete display;
        }
    }
    graph->delete_connection(at_output, m_notify);
    m_notify = false;
    m_connection = nullptr;
    after_change();
}

// Both callers have checked that the input node has a graph, which is used here without a test.
void MakeConnectionEvt::after_change() {
    CNode* input_node = m_input->inq_node();
    CNodeGraph* graph = input_node->inq_graph();
    graph->notify_connections_changed(graph->is_connected_to_root(input_node));
    if (DisplayCNode* display = input_node->inq_display_node()) {
        display->prepare_drag();
        display->set_bounds();
    }
    if (m_context != nullptr) {
        m_context->set_column_order_needs_recheck();
    }
    DisplayConnection::refresh_wire_bounds(m_output);
    DisplayConnection::refresh_wire_bounds(m_input);
}
