/*
 * Gives the colour cards their shared stream form and evaluation; the colour itself comes from the
 * derived class when the operation asks for it.
 */
#include "compositor/imagenodes/CNodeScreenBase.h"

#include "compositor/imagenodes/CNodeScreenOp.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(CNodeScreenBase, "DWNode", -1)

CNodeScreenBase::CNodeScreenBase() = default;

CNodeScreenBase::CNodeScreenBase(const CNodeScreenBase& other) = default;

CNodeScreenBase::CNodeScreenBase(KRVIStream& is) : DWNode(is) {}

CNodeScreenBase::~CNodeScreenBase() = default;

void CNodeScreenBase::storer(KRVOStream& os) {
    DWNode::storer(os);
}

CNodeOp* CNodeScreenBase::new_nodeop(int) {
    return new CNodeScreenOp(this);
}
