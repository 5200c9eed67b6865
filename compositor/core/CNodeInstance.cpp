/*
 * Builds a path of entries from a root downwards, then validates or compares it by label.
 * push_root_node has to come first, since it creates the list and takes the graph from the root;
 * push_node only appends.
 */
#include "compositor/core/CNodeInstance.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeInstanceEntry.h"

CNodeInstance::~CNodeInstance() {
    delete m_entries;
}

void CNodeInstance::push_root_node(CNode* root) {
    delete m_entries;
    m_entries = new KRVLinkedList(true);
    m_entries->add(new CNodeInstanceEntry(root, -1));
    // A null root still leaves one entry, with label 0, but no graph, so inq_is_valid() answers
    // false.
    m_graph = root != nullptr ? root->inq_graph() : nullptr;
}

void CNodeInstance::push_node(CNode* node, int channel) {
    if (m_entries != nullptr) {
        m_entries->add(new CNodeInstanceEntry(node, channel));
    }
}

bool CNodeInstance::inq_is_valid() const {
    if (m_entries == nullptr || m_graph == nullptr) {
        return false;
    }
    for (KRVObject* obj : *m_entries) {
        // Reads the stored label and not the node pointer, which may dangle by now; the graph
        // itself must still exist.
        if (!m_graph->inq_contains_node(static_cast<CNodeInstanceEntry*>(obj)->inq_label())) {
            return false;
        }
    }
    return true;
}

bool CNodeInstance::is_same_as(const CNodeInstance* other) const {
    if (other == nullptr) {
        return false;
    }
    // A missing list counts as length 0, so two instances without a path are the same.
    int n = m_entries != nullptr ? m_entries->count() : 0;
    int m = other->m_entries != nullptr ? other->m_entries->count() : 0;
    if (n != m) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        auto* a = static_cast<CNodeInstanceEntry*>(m_entries->inq_at(i));
        auto* b = static_cast<CNodeInstanceEntry*>(other->m_entries->inq_at(i));
        // Labels, not addresses: a node deleted since may have left its
        // address to a new node, which must not pass for it.
        if (a->inq_label() != b->inq_label() ||
            a->inq_channel_to_parent() != b->inq_channel_to_parent()) {
            return false;
        }
    }
    return true;
}
