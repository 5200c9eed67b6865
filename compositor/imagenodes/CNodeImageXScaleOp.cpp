/*
 * Provides the registry identity, reader and factory of a generic operation, with
 * CNodeAffineTransformOp doing the work for the node.
 */
#include "compositor/imagenodes/CNodeImageXScaleOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageXScaleOp::CNodeImageXScaleOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

// The base reads the whole stored form; there is nothing further to read for this class.
CNodeImageXScaleOp::CNodeImageXScaleOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageXScaleOp::~CNodeImageXScaleOp() = default;

const ClassDescriptor* CNodeImageXScaleOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageXScaleOp");
    }
    return class_record();
}

// Replaces an earlier record without releasing it; passing null returns the query to its lookup by
// name.
void CNodeImageXScaleOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageXScaleOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageXScaleOp::reader(KRVIStream& is) {
    return new CNodeImageXScaleOp(is);
}

void CNodeImageXScaleOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageXScaleOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
