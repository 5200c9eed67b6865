/*
 * Evaluates as a plain pass-through and adds no state of its own, so copying, loading and saving
 * rest wholly on the DWNode part.
 */
#include "compositor/null/CNodeGroup.h"

#include "compositor/imagenodes/CNodeNullOp.h"

CNODE_DEFINE_CLASS_RECORD(CNodeGroup)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeGroup)

CNodeGroup::CNodeGroup() = default;

CNodeGroup::CNodeGroup(const CNodeGroup& other) = default;

CNodeGroup::CNodeGroup(KRVIStream& is) : DWNode(is) {}

CNodeGroup::~CNodeGroup() = default;

CNodeOp* CNodeGroup::new_nodeop(int) {
    return new CNodeNullOp(this);
}

void CNodeGroup::storer(KRVOStream& os) {
    DWNode::storer(os);
}
