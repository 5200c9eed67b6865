/*
 * Backs a generic operation with a record of its class, a reader for streams and a factory that
 * wraps a node in a CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageTransformOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageTransformOp::CNodeImageTransformOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageTransformOp::CNodeImageTransformOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageTransformOp::~CNodeImageTransformOp() = default;

// Falls back to the registry without storing the answer, so set_class_descriptor_s() is the one
// way to fill the stored pointer.
const ClassDescriptor* CNodeImageTransformOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageTransformOp");
    }
    return class_record();
}

void CNodeImageTransformOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageTransformOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageTransformOp::reader(KRVIStream& is) {
    return new CNodeImageTransformOp(is);
}

// Adds no fields after the base form, which matches the stream constructor that reads nothing
// beyond the base.
void CNodeImageTransformOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageTransformOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
