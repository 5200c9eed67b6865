#include "compositor/null/CNodeUniversalMacro.h"

#include "compositor/imagenodes/CNodeNullOp.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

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

void CNodeUniversalMacro::storer(KRVOStream& os) {
    DWNode::storer(os);
    os.insert_with_class_hdr(m_members.get());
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
