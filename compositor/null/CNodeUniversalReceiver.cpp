/*
 * Looks up the node feeding its input whenever it needs it, and hands that node's name to
 * NameFollower together with the two fields that record the following state. No pointer to the
 * transmitter is kept, so a changed connection needs no update here.
 */
#include "compositor/null/CNodeUniversalReceiver.h"

#include <memory>

#include "compositor/imagenodes/CNodeNullOp.h"
#include "compositor/null/NameFollower.h"
#include "platform/krvlib/KRVLinkedList.h"

CNODE_DEFINE_CLASS_RECORD(CNodeUniversalReceiver)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeUniversalReceiver)

CNodeUniversalReceiver::CNodeUniversalReceiver() = default;

CNodeUniversalReceiver::CNodeUniversalReceiver(const CNodeUniversalReceiver& other)
    : DWNode(other), m_auto_name(other.m_auto_name) {}

// The stored name may be one the user gave: following it from an empty last
// name would write the automatic name over it at the first refresh.
CNodeUniversalReceiver::CNodeUniversalReceiver(KRVIStream& is)
    : DWNode(is), m_auto_name(false), m_stored_name_pending(true) {}

CNodeUniversalReceiver::~CNodeUniversalReceiver() = default;

void CNodeUniversalReceiver::storer(KRVOStream& os) {
    DWNode::storer(os);
}

void CNodeUniversalReceiver::after_load_finished() {
    DWNode::after_load_finished();
    if (m_stored_name_pending) {
        // Cleared before the name is adopted, so a later call does not repeat the step.
        m_stored_name_pending = false;
        CNode* transmitter = inq_transmitter();
        NameFollower::adopt_stored_name(
            this, transmitter != nullptr ? transmitter->inq_name() : KRVString(), m_auto_name,
            m_last_name);
    }
}

CNode* CNodeUniversalReceiver::inq_transmitter() const {
    // The list is the caller's to free, but the node returned from it is not.
    std::unique_ptr<KRVLinkedList> feeding(inq_child_nodes());
    if (!feeding || feeding->count() == 0) {
        return nullptr;
    }
    return static_cast<CNode*>(feeding->inq_first());
}

int CNodeUniversalReceiver::inq_n_vis_input_channels() const {
    CNode* transmitter = inq_transmitter();
    // The transmitter is tested for null first, so an unconnected receiver shows its input only
    // while it is selected itself.
    if (inq_is_selected() || (transmitter != nullptr && transmitter->inq_is_selected())) {
        return inq_n_input_channels();
    }
    return 0;
}

void CNodeUniversalReceiver::input_connections_changed() {
    CNode* transmitter = inq_transmitter();
    // With nothing connected the name stays as it was, so a receiver keeps its last name after
    // being disconnected.
    if (transmitter == nullptr) {
        return;
    }
    NameFollower::refresh(this, transmitter->inq_name(), m_auto_name, m_last_name);
}

CNodeOp* CNodeUniversalReceiver::new_nodeop(int) {
    return new CNodeNullOp(this);
}

KRVLinkedList* CNodeUniversalReceiver::inq_descendents(bool, bool) {
    return new KRVLinkedList();
}
