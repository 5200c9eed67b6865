/*
 * Each evaluation request gets a new pass-through op, whichever output channel is asked for; the
 * node has no fields to copy, read or write beyond its base class.
 */
#include "compositor/null/CNodeNullTransform.h"

#include "compositor/imagenodes/CNodeNullOp.h"

CNODE_DEFINE_CLASS_RECORD(CNodeNullTransform)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeNullTransform)

CNodeNullTransform::CNodeNullTransform() = default;

CNodeNullTransform::CNodeNullTransform(const CNodeNullTransform& other) = default;

CNodeNullTransform::CNodeNullTransform(KRVIStream& is) : DWNode(is) {}

CNodeNullTransform::~CNodeNullTransform() = default;

CNodeOp* CNodeNullTransform::new_nodeop(int) {
    return new CNodeNullOp(this);
}

void CNodeNullTransform::storer(KRVOStream& os) {
    DWNode::storer(os);
}
