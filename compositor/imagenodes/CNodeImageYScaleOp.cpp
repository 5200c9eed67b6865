/*
 * Supplies a generic operation's record, stream functions and factory; the factory's product is a
 * CNodeAffineTransformOp, not an object of this class.
 */
#include "compositor/imagenodes/CNodeImageYScaleOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// One pointer for the class, shared by all its objects and separate from those of the sibling
// operations.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageYScaleOp::CNodeImageYScaleOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageYScaleOp::CNodeImageYScaleOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageYScaleOp::~CNodeImageYScaleOp() = default;

const ClassDescriptor* CNodeImageYScaleOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageYScaleOp");
    }
    return class_record();
}

void CNodeImageYScaleOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

// Goes through the static query, so objects made before the record was set also report it
// afterwards.
const ClassDescriptor* CNodeImageYScaleOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageYScaleOp::reader(KRVIStream& is) {
    return new CNodeImageYScaleOp(is);
}

void CNodeImageYScaleOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageYScaleOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
