/*
 * Pairs a node type with a data type as a generic operation that adds only a class record of its
 * own; the work on a node goes to a CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageCameraOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// Returns a reference, so the setter below assigns the stored pointer through it.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageCameraOp::CNodeImageCameraOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageCameraOp::CNodeImageCameraOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageCameraOp::~CNodeImageCameraOp() = default;

const ClassDescriptor* CNodeImageCameraOp::inq_class_descriptor_s() {
    // The name lookup is not stored, so it runs again on each call until a record is set.
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageCameraOp");
    }
    return class_record();
}

void CNodeImageCameraOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageCameraOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageCameraOp::reader(KRVIStream& is) {
    return new CNodeImageCameraOp(is);
}

void CNodeImageCameraOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageCameraOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
