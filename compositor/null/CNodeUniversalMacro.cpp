#include "compositor/null/CNodeUniversalMacro.h"

#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeNullOp.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

CNODE_DEFINE_CLASS_RECORD(CNodeUniversalMacro)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeUniversalMacro)

CNodeUniversalMacro::CNodeUniversalMacro() {
    set_is_hidden(true);
}

CNodeUniversalMacro::CNodeUniversalMacro(const CNodeUniversalMacro& other) : DWNode(other) {}

CNodeUniversalMacro::CNodeUniversalMacro(KRVIStream& is) : DWNode(is) {
    // A damaged stream may hold no list, something else, or a list owning
    // its elements (which then are no nodes of the graph): the macro then
    // starts with an empty one.
    KRVObject* read = is.read_owned_object(KRVLinkedList::inq_class_descriptor_s());
    auto* list = dynamic_cast<KRVLinkedList*>(read);
    if (list != nullptr && !list->inq_owns_elements()) {
        m_members.reset(list);
    } else {
        delete read;
    }
}

CNodeUniversalMacro::~CNodeUniversalMacro() = default;

CNodeOp* CNodeUniversalMacro::new_nodeop(int) {
    return new CNodeNullOp(this);
}

namespace {

// Whether object is a node of graph; compares addresses only, so a member
// that has already been deleted is never touched.
bool is_node_of(const CNodeGraph* graph, const KRVObject* object) {
    if (graph == nullptr) {
        return false;
    }
    for (KRVObject* node : *graph->inq_nodes_list()) {
        if (node == object) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CNodeUniversalMacro::storer(KRVOStream& os) {
    DWNode::storer(os);
    // Outside a graph (a detached copy) there is nothing to check against.
    if (const CNodeGraph* graph = inq_graph()) {
        for (int i = m_members->count() - 1; i >= 0; --i) {
            if (!is_node_of(graph, m_members->inq_at(i))) {
                m_members->take_at(i);
            }
        }
    }
    os.insert_with_class_hdr(m_members.get());
}

bool CNodeUniversalMacro::load_finished_with_abort() {
    if (DWNode::load_finished_with_abort()) {
        return true;
    }
    const CNodeGraph* graph = inq_graph();
    int dropped = 0;
    for (int i = m_members->count() - 1; i >= 0; --i) {
        KRVObject* member = m_members->inq_at(i);
        if (dynamic_cast<CNode*>(member) == nullptr || !is_node_of(graph, member)) {
            // Left unfreed: something else read from the stream may still
            // point at it.
            m_members->take_at(i);
            ++dropped;
        }
    }
    if (dropped > 0) {
        const KRVString name = inq_name();
        KRV_REPORT_ERROR() << "The macro \"" << (name.is_null() ? "Macro" : name.c_str())
                           << "\" listed " << dropped
                           << (dropped == 1 ? " node that is" : " nodes that are")
                           << " not in the scene's graph; the macro no longer lists "
                           << (dropped == 1 ? "it" : "them") << ".\n";
    }
    return false;
}

void CNodeUniversalMacro::add_node(CNode* node) {
    if (node == nullptr || m_members->find(node) != nullptr) {
        return;
    }
    m_members->add(node);
}

void CNodeUniversalMacro::remove_node(const CNode* node) {
    m_members->remove(const_cast<CNode*>(node));
}
