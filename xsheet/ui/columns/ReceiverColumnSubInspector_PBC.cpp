/*
 * Lets the selected receiver nodes be fed from a transmitter node chosen by index.
 * rebuild_transmitters fills m_transmitters from the graph of the first selected entry; the names,
 * the current index, the checks and connect_to work with positions in that list, so it has to be
 * rebuilt when the graph's nodes change. connect_to tests each receiver with a type-checking run,
 * then replaces the input wires of those that pass through recorded events. list_rows and
 * list_selection add two closing rows for the states without a transmitter index.
 */
#include "xsheet/ui/columns/ReceiverColumnSubInspector_PBC.h"

#include <algorithm>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/null/CNodeUniversalReceiver.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphUIHandler.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/ReceiverGraphWatcher.h"

namespace {

// Walks from a selected display sub-column to its column's node. A null entry, another kind of
// object or a sub-column that is not a Column gives null, which callers must expect.
CNode* node_of(KRVObject* entry) {
    auto* display = dynamic_cast<DisplaySubColumn*>(entry);
    auto* column = display != nullptr ? dynamic_cast<Column*>(display->inq_sub_column()) : nullptr;
    return column != nullptr ? column->inq_node() : nullptr;
}

bool is_receiver(const CNode* node) {
    return node != nullptr && node->inq_type_name() == KRVString("Receive");
}

// Where a receiver's wire edits are shown: its own display's canvas; for a
// receiver hidden in a group the scene-graph window's; otherwise none (the
// graph alone changes).
void event_place(CNode* receiver, SceneGraphContext** context, GraphicCanvas_PBC** canvas) {
    *context = nullptr;
    *canvas = nullptr;
    if (DisplayCNode* display = receiver->inq_display_node()) {
        *context = display->inq_context();
    } else if (SceneGraphWindow* window = SceneGraphUIHandler::window_of(receiver)) {
        *context = window->inq_context();
    }
    if (*context != nullptr) {
        *canvas = (*context)->inq_canvas();
    }
}

// The toggle carries out the wire edit before the graph records it, so the next event is built on
// the changed wiring.
void record(CNode* receiver, MakeConnectionEvt* event) {
    event->toggle();
    receiver->inq_graph()->add_change_event(event);
}

}  // namespace

ReceiverColumnSubInspector_PBC::ReceiverColumnSubInspector_PBC() = default;

ReceiverColumnSubInspector_PBC::~ReceiverColumnSubInspector_PBC() = default;

KRVString ReceiverColumnSubInspector_PBC::inq_name() const {
    return ColumnSubInspector::inq_name();
}

CNodeGraph* ReceiverColumnSubInspector_PBC::inq_graph() const {
    const KRVLinkedList& nodes = inq_node_list();
    // The first entry alone decides: if it has no node, the result is null even when later entries
    // have one.
    CNode* first = nodes.count() > 0 ? node_of(nodes.inq_at(0)) : nullptr;
    return first != nullptr ? first->inq_graph() : nullptr;
}

std::vector<CNode*> ReceiverColumnSubInspector_PBC::receivers() const {
    std::vector<CNode*> found;
    for (KRVObject* entry : inq_node_list()) {
        CNode* node = node_of(entry);
        // Several selected sub-columns can lead to the same node; listing it twice would make
        // connect_to rewire it twice.
        if (is_receiver(node) && std::find(found.begin(), found.end(), node) == found.end()) {
            found.push_back(node);
        }
    }
    return found;
}

void ReceiverColumnSubInspector_PBC::rebuild_transmitters() {
    CNodeGraph* graph = inq_graph();
    // Without a graph the list is emptied too: the nodes of a graph that
    // has closed must not be named later.
    m_transmitters.clear();
    if (graph == nullptr) {
        return;
    }
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_type_name() == KRVString("Transmit")) {
            m_transmitters.push_back(node);
        }
    }
}

KRVString ReceiverColumnSubInspector_PBC::inq_transmitter_name(int index) const {
    if (index < 0 || index >= static_cast<int>(m_transmitters.size())) {
        return KRVString();
    }
    const KRVString name = m_transmitters[index]->inq_name();
    // An unnamed transmitter is listed by its type name, so its row is not blank.
    return name.is_null() ? m_transmitters[index]->inq_type_name() : name;
}

// Returns a position in m_transmitters, -1 for a single node with no listed transmitter, or -2
// when the selection is not exactly one entry with a node. An empty selection therefore gives -2
// as well.
int ReceiverColumnSubInspector_PBC::inq_current_index() const {
    const KRVLinkedList& nodes = inq_node_list();
    CNode* first = nodes.count() == 1 ? node_of(nodes.inq_at(0)) : nullptr;
    if (first == nullptr) {
        return -2;
    }
    auto* receiver = dynamic_cast<CNodeUniversalReceiver*>(first);
    CNode* transmitter = receiver != nullptr ? receiver->inq_transmitter() : nullptr;
    if (transmitter == nullptr) {
        return -1;
    }
    const auto at = std::find(m_transmitters.begin(), m_transmitters.end(), transmitter);
    return at != m_transmitters.end() ? static_cast<int>(at - m_transmitters.begin()) : -1;
}

// Tries the wire in a type-checking run and tells whether it gave no error. Both nodes must belong
// to the same graph and have a channel on the side to be joined, because channel 0 is used without
// further tests here and in connect_node.
bool ReceiverColumnSubInspector_PBC::check_connection(CNode* transmitter, CNode* receiver) {
    CNodeGraph* graph = receiver != nullptr ? receiver->inq_graph() : nullptr;
    if (graph == nullptr || transmitter == nullptr || transmitter->inq_graph() != graph ||
        transmitter->inq_outputs() == nullptr ||
        transmitter->inq_outputs()->inq_n_channels() == 0 || receiver->inq_inputs() == nullptr ||
        receiver->inq_inputs()->inq_n_channels() == 0) {
        return false;
    }
    DAGExecTypeCheckerReporter reporter;
    DAGExec checker(graph, KRVString("type_checker"), new DAGOpBottomUpDefault());
    checker.set_store_result(false);
    checker.set_reporter(&reporter);
    // The receiver is checked as it will be: fed by the transmitter alone.
    for (KRVObject* c : receiver->inq_in_connections_list()) {
        checker.inq_graph()->delete_connection(static_cast<CNodeConnection*>(c));
    }
    checker.inq_graph()->make_connection(transmitter->inq_outputs()->inq_channel(0),
                                         receiver->inq_inputs()->inq_channel(0));
    // Clearing after the rewiring leaves the errors of init and execute to count. An error in init
    // already decides the answer, so execute is skipped.
    reporter.clear();
    checker.init();
    if (reporter.inq_error() == 0) {
        checker.execute();
    }
    return reporter.inq_error() == 0;
}

// One receiver that accepts the wire is enough. With three receivers of which one passes, the
// answer is true and connect_to rewires just that one.
bool ReceiverColumnSubInspector_PBC::check_connection(int index) const {
    if (index < 0 || index >= static_cast<int>(m_transmitters.size())) {
        return false;
    }
    for (CNode* receiver : receivers()) {
        if (check_connection(m_transmitters[index], receiver)) {
            return true;
        }
    }
    return false;
}

void ReceiverColumnSubInspector_PBC::disconnect_inputs(CNode* receiver) {
    SceneGraphContext* context = nullptr;
    GraphicCanvas_PBC* canvas = nullptr;
    event_place(receiver, &context, &canvas);
    for (KRVObject* c : receiver->inq_in_connections_list()) {
        auto* connection = static_cast<CNodeConnection*>(c);
        CNodeChannel* output = connection->inq_output_channel();
        CNodeChannel* input = connection->inq_input_channel();
        // The wire's position in both channels is looked up while it still exists, since record
        // toggles the event at once.
        record(receiver, new MakeConnectionEvt(
                             context, canvas, output, output->find_index_of_connection(connection),
                             input, input->find_index_of_connection(connection), false, false));
    }
}

// Joins the same pair of channels, 0 to 0, that check_connection tried, and relies on that check
// for them to exist. connect_to runs disconnect_inputs first, so the new wire can go in at
// position 0 of the input.
void ReceiverColumnSubInspector_PBC::connect_node(CNode* receiver, CNode* transmitter) {
    SceneGraphContext* context = nullptr;
    GraphicCanvas_PBC* canvas = nullptr;
    event_place(receiver, &context, &canvas);
    record(receiver,
           new MakeConnectionEvt(context, canvas, transmitter->inq_outputs()->inq_channel(0), 0,
                                 receiver->inq_inputs()->inq_channel(0), 0, true, true));
}

void ReceiverColumnSubInspector_PBC::connect_to(int index) {
    CNodeGraph* graph = inq_graph();
    if (graph == nullptr) {
        return;
    }
    // An index outside the list, such as either closing row of list_rows, rewires nothing.
    if (index >= 0 && index < static_cast<int>(m_transmitters.size())) {
        CNode* transmitter = m_transmitters[index];
        // Every receiver is checked before any is rewired, so one that
        // fails keeps its inputs and none is judged on another's new wire.
        std::vector<CNode*> passing;
        for (CNode* receiver : receivers()) {
            if (check_connection(transmitter, receiver)) {
                passing.push_back(receiver);
            }
        }
        for (CNode* receiver : passing) {
            disconnect_inputs(receiver);
            connect_node(receiver, transmitter);
        }
    }
    // Closes the events of all rewired receivers under one name, so they form one undo step.
    graph->end_change("Make T/R Connection");
    const KRVLinkedList& nodes = inq_node_list();
    CNode* first = nodes.count() > 0 ? node_of(nodes.inq_at(0)) : nullptr;
    if (first != nullptr && first->inq_display_node() != nullptr) {
        first->inq_display_node()->need_redraw();
    }
}

void ReceiverColumnSubInspector_PBC::ensure_watcher() {
    CNodeGraph* graph = inq_graph();
    if (graph == nullptr) {
        return;
    }
    // A watcher whose graph closed, or that watches another scene's graph,
    // is replaced.
    if (m_watcher == nullptr || m_watcher->inq_graph() != graph) {
        // Resetting first destroys the old watcher before the new one is constructed; the
        // assignment by itself would have both alive for a moment.
        m_watcher.reset();
        m_watcher = std::make_unique<ReceiverGraphWatcher>(graph, this);
    }
}

std::vector<KRVString> ReceiverColumnSubInspector_PBC::list_rows() const {
    std::vector<KRVString> rows;
    for (int i = 0; i < static_cast<int>(m_transmitters.size()); ++i) {
        rows.push_back(inq_transmitter_name(i));
    }
    rows.push_back(KRVString("Not Connected"));
    rows.push_back(KRVString("Multiple Selection"));
    return rows;
}

// Maps the two negative states to the closing rows, whose order must match list_rows. With 3
// transmitters, -1 gives row 3 (Not Connected), -2 gives row 4 (Multiple Selection), and 1 stays
// row 1.
int ReceiverColumnSubInspector_PBC::list_selection() const {
    const int current = inq_current_index();
    const int count = static_cast<int>(m_transmitters.size());
    return current == -1 ? count : current == -2 ? count + 1 : current;
}
