/*
 * Defines a generic operation that differs from its siblings in name and class record, while its
 * factory makes the shared CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageScaleOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

// Both arguments go straight to the base; this class neither checks nor keeps them itself.
CNodeImageScaleOp::CNodeImageScaleOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageScaleOp::CNodeImageScaleOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageScaleOp::~CNodeImageScaleOp() = default;

const ClassDescriptor* CNodeImageScaleOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageScaleOp");
    }
    return class_record();
}

// Stores the pointer as given and takes no ownership, so the descriptor must outlive its use here.
void CNodeImageScaleOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageScaleOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageScaleOp::reader(KRVIStream& is) {
    return new CNodeImageScaleOp(is);
}

void CNodeImageScaleOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageScaleOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
