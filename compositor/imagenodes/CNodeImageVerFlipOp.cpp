/*
 * Implements a generic operation that relies on its base for state and storage and on
 * CNodeAffineTransformOp for the work on each node.
 */
#include "compositor/imagenodes/CNodeImageVerFlipOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageVerFlipOp::CNodeImageVerFlipOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageVerFlipOp::CNodeImageVerFlipOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageVerFlipOp::~CNodeImageVerFlipOp() = default;

// May return null: that happens when no record was set and the main registry has none under this
// name.
const ClassDescriptor* CNodeImageVerFlipOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageVerFlipOp");
    }
    return class_record();
}

void CNodeImageVerFlipOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageVerFlipOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageVerFlipOp::reader(KRVIStream& is) {
    return new CNodeImageVerFlipOp(is);
}

void CNodeImageVerFlipOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

// Needs no generic operation object, so the factory can be registered as a plain function pointer.
CNodeOp* CNodeImageVerFlipOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
