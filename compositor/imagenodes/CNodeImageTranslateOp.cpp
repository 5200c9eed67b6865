/*
 * Keeps one class record for a generic operation and ties its stream form to CNodeGenericOp and
 * its node work to CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageTranslateOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// The reference lets the query and the setter share one pointer, which lasts for the whole run.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageTranslateOp::CNodeImageTranslateOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageTranslateOp::CNodeImageTranslateOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageTranslateOp::~CNodeImageTranslateOp() = default;

// A set record takes precedence over the registry, even if the registry holds another one under
// this name.
const ClassDescriptor* CNodeImageTranslateOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageTranslateOp");
    }
    return class_record();
}

void CNodeImageTranslateOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageTranslateOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageTranslateOp::reader(KRVIStream& is) {
    return new CNodeImageTranslateOp(is);
}

void CNodeImageTranslateOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageTranslateOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
