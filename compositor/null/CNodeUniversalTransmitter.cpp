/*
 * Derives its name from the nodes feeding it, through NameFollower, and finds its receiver by
 * searching the nodes it feeds. Connection changes drive the naming, while a node read from a
 * stream first settles its stored name in after_load_finished.
 */
#include "compositor/null/CNodeUniversalTransmitter.h"

#include <memory>

#include "compositor/imagenodes/CNodeNullOp.h"
#include "compositor/null/NameFollower.h"
#include "platform/krvlib/KRVLinkedList.h"

CNODE_DEFINE_CLASS_RECORD(CNodeUniversalTransmitter)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeUniversalTransmitter)

CNodeUniversalTransmitter::CNodeUniversalTransmitter() = default;

CNodeUniversalTransmitter::CNodeUniversalTransmitter(const CNodeUniversalTransmitter& other)
    : DWNode(other), m_auto_name(other.m_auto_name) {}

// The stored name may be one the user gave: following it from an empty last
// name would write the automatic name over it at the first refresh.
CNodeUniversalTransmitter::CNodeUniversalTransmitter(KRVIStream& is)
    : DWNode(is), m_auto_name(false), m_stored_name_pending(true) {}

CNodeUniversalTransmitter::~CNodeUniversalTransmitter() = default;

void CNodeUniversalTransmitter::storer(KRVOStream& os) {
    DWNode::storer(os);
}

void CNodeUniversalTransmitter::after_load_finished() {
    DWNode::after_load_finished();
    if (m_stored_name_pending) {
        // One use only: later calls skip the adoption and leave the following state alone.
        m_stored_name_pending = false;
        NameFollower::adopt_stored_name(this, inq_source_node_names(), m_auto_name, m_last_name);
    }
}

void CNodeUniversalTransmitter::input_connections_changed() {
    NameFollower::refresh(this, inq_source_node_names(), m_auto_name, m_last_name);
}

void CNodeUniversalTransmitter::input_connections_updated() {
    // The name is refreshed before the base class handles the update, so that code already meets
    // the new name.
    input_connections_changed();
    DWNode::input_connections_updated();
}

CNodeOp* CNodeUniversalTransmitter::new_nodeop(int) {
    return new CNodeNullOp(this);
}

CNode* CNodeUniversalTransmitter::inq_receiver() const {
    // Only the list is freed here; the node returned must outlive it.
    std::unique_ptr<KRVLinkedList> fed(inq_parent_nodes());
    CNode* receiver = nullptr;
    if (fed) {
        for (KRVObject* obj : *fed) {
            auto* node = static_cast<CNode*>(obj);
            // Matches on the type name, not the C++ class. The loop does not stop at a match, so
            // with several receivers the last in the list is returned, and with none the result is
            // null.
            if (node->inq_type_name() == KRVString("Receive")) {
                receiver = node;
            }
        }
    }
    return receiver;
}
