#pragma once
// ReceiverColumnSubInspector_PBC: the portable part of the "Node" tab of
// receive-node columns: the transmit nodes of the graph, by name, with
// "Not Connected" and "Multiple Selection" after them, and the choice of a
// transmitter for the selected receivers.
//
// Choosing a transmitter checks each selected receiver first (the graph's
// type checker, with the receiver's present inputs taken away) and rewires
// only those that pass: their old inputs go and the transmitter feeds
// them, all in one undo step "Make T/R Connection". A receiver that fails
// keeps its inputs. "Not Connected" changes nothing.
//
// The inspector watches the graph of the inspected columns for added and
// removed nodes; the watcher follows that graph, and is made anew when the
// graph it watched has gone.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "xsheet/ui/NodeColumnSubInspector_PBC.h"

class CNode;
class CNodeGraph;
class ReceiverGraphWatcher;

class ReceiverColumnSubInspector_PBC : public NodeColumnSubInspector_PBC {
  public:
    ReceiverColumnSubInspector_PBC();
    ~ReceiverColumnSubInspector_PBC() override;

    KRVString inq_name() const override;

    // The graph of the first inspected column's node; null when none.
    CNodeGraph* inq_graph() const;
    // The graph's "Transmit" nodes in graph order (none without a graph).
    void rebuild_transmitters();
    const std::vector<CNode*>& inq_transmitters() const { return m_transmitters; }
    // Its name, or its type name when it has none; empty past the list.
    KRVString inq_transmitter_name(int index) const;
    // -2 "Multiple Selection" (not exactly one column with a node), -1 "Not
    // Connected", else the receiver's transmitter's place in the list.
    int inq_current_index() const;
    // Feeds the selected receivers from transmitter index (see above).
    void connect_to(int index);
    // Whether transmitter index may feed at least one selected receiver.
    bool check_connection(int index) const;
    // Whether transmitter may feed receiver once the receiver's present
    // inputs are gone (the graph is not changed).
    static bool check_connection(CNode* transmitter, CNode* receiver);
    // Recorded edits; the caller closes the step.
    static void disconnect_inputs(CNode* receiver);
    static void connect_node(CNode* receiver, CNode* transmitter);
    // Watches the inspected graph, remade when that graph changed or went.
    void ensure_watcher();
    ReceiverGraphWatcher* inq_watcher() const { return m_watcher.get(); }
    // The rows to show and the row to select (-1: none).
    std::vector<KRVString> list_rows() const;
    int list_selection() const;

  private:
    std::vector<CNode*> receivers() const;

    std::unique_ptr<ReceiverGraphWatcher> m_watcher;
    std::vector<CNode*> m_transmitters;
};
