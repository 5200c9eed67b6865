/*
 * Connects a generic operation to the class registry and the object streams, and leaves the
 * transform work to CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageRotateOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageRotateOp::CNodeImageRotateOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageRotateOp::CNodeImageRotateOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageRotateOp::~CNodeImageRotateOp() = default;

// Until a record is set, each call searches the main registry; afterwards the stored pointer is
// returned directly.
const ClassDescriptor* CNodeImageRotateOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageRotateOp");
    }
    return class_record();
}

void CNodeImageRotateOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageRotateOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageRotateOp::reader(KRVIStream& is) {
    return new CNodeImageRotateOp(is);
}

// Writes the base form alone. The stream constructor reads the same form, so a field added to one
// must be added to the other.
void CNodeImageRotateOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageRotateOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
