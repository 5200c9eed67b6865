/*
 * Gives a generic operation its identity and its stream handling, and makes a
 * CNodeAffineTransformOp for each node it is asked to serve.
 */
#include "compositor/imagenodes/CNodeImageNSTranslateOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageNSTranslateOp::CNodeImageNSTranslateOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageNSTranslateOp::CNodeImageNSTranslateOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageNSTranslateOp::~CNodeImageNSTranslateOp() = default;

// The literal must match the name the class is registered under, or the fallback finds nothing. A
// record registered late is still found, since a failed lookup is not remembered.
const ClassDescriptor* CNodeImageNSTranslateOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageNSTranslateOp");
    }
    return class_record();
}

void CNodeImageNSTranslateOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

// Virtual route to the static record, so a caller holding a base pointer gets this class's
// descriptor.
const ClassDescriptor* CNodeImageNSTranslateOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageNSTranslateOp::reader(KRVIStream& is) {
    return new CNodeImageNSTranslateOp(is);
}

void CNodeImageNSTranslateOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageNSTranslateOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
