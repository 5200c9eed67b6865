/*
 * Moves one end of an existing connection between channels, or to another place in the same
 * channel. Each run looks the connection up by channel and index, rewires it, rechecks the data
 * types, tells the graph and refreshes the wires. It then turns its own fields round, so the same
 * code serves for undo and redo. If no connection is found, the fields stay as they are.
 */
#include "compositor/ui/MoveConnectionEndEvt.h"

#include <utility>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphContext.h"
#include "platform/krvlib/BBoxChangeUnion.h"

namespace {

BoundingBox channel_area(const CNodeChannel* channel) {
    KRVRectangle r = channel->inq_border_rect();
    r.move_by(channel->inq_node()->inq_position());
    return BoundingBox(r);
}

BoundingBox event_area(CNodeChannel* from, int from_index, CNodeChannel* to) {
    BoundingBox box = channel_area(from) | channel_area(to);
    // The wire also reaches a channel that does not move, so both of its present ends are added to
    // the area.
    if (CNodeConnection* c = from->find_connection_at(from_index)) {
        box.add(channel_area(c->inq_output_channel()));
        box.add(channel_area(c->inq_input_channel()));
    }
    return box;
}

}  // namespace

MoveConnectionEndEvt::MoveConnectionEndEvt(SceneGraphContext* context, CNodeChannel* from,
                                           int from_index, CNodeChannel* to, int to_index,
                                           bool notify)
    : ChangeEvt(new BBoxChangeUnion(event_area(from, from_index, to)), true),
      m_context(context),
      m_from(from),
      m_from_index(from_index),
      m_to(to),
      m_to_index(to_index),
      m_notify(notify) {
    // Taking the connection out shifts later places down by one: moving 0 to 3 must insert at 2.
    // Moving to an earlier index needs no correction.
    if (from == to && from_index < to_index) {
        --m_to_index;
    }
}

void MoveConnectionEndEvt::do_action() {
    CNodeConnection* connection = m_from->find_connection_at(m_from_index);
    if (connection == nullptr) {
        return;
    }
    m_from->remove_connection(connection);
    m_to->add_connection(connection, m_to_index);
    // The target channel's side decides which end of the connection is rewritten.
    if (m_to->inq_channel_set()->inq_is_input_channel_set()) {
        connection->set_input_channel(m_to);
    } else {
        connection->set_output_channel(m_to);
    }
    CNode* from_node = m_from->inq_node();
    CNode* to_node = m_to->inq_node();
    if (m_notify) {
        from_node->input_connections_changed();
        to_node->input_connections_changed();
        m_notify = false;
    }
    CNodeGraph* graph = to_node->inq_graph();
    graph->update_input_connections(from_node);
    graph->update_input_connections(to_node);
    {
        // The stored data types follow the new wiring.
        DAGExec checker(graph, KRVString("type_checker"), new DAGOpBottomUpDefault());
        checker.set_store_result(true);
        checker.init();
        checker.execute();
    }
    graph->notify_connections_changed(graph->is_connected_to_root(from_node));
    graph->notify_connections_changed(graph->is_connected_to_root(to_node));
    if (DisplayConnection* display = connection->inq_display_connection()) {
        display->update_ends();
    }
    DisplayConnection::refresh_wire_bounds(m_from);
    DisplayConnection::refresh_wire_bounds(m_to);
    std::swap(m_from, m_to);
    // The end now sits at the index it was put at; moving back puts it
    // where it came from.
    const int now_at = m_from->find_index_of_connection(connection);
    // The old index must be saved before it is overwritten. It needs no correction as in the
    // constructor: after a move from 3 to 1, the way back takes the connection out at 1 and puts
    // it in at 3, its former place. The present index is asked of the channel because the
    // requested one may differ from it.
    m_to_index = m_from_index;
    m_from_index = now_at;
    if (m_context != nullptr) {
        m_context->check_column_order();
    }
}
