/*
 * Implements a generic operation whose own state is just a per-class record pointer; construction,
 * reading and storing all go through CNodeGenericOp.
 */
#include "compositor/imagenodes/CNodeImageEWTranslateOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// Starts as null without any run-time initialisation, so it can be used from other static
// constructors.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageEWTranslateOp::CNodeImageEWTranslateOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageEWTranslateOp::CNodeImageEWTranslateOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageEWTranslateOp::~CNodeImageEWTranslateOp() = default;

// Prefers the record that was set and otherwise asks the main registry by name, which gives null
// while the name is unregistered.
const ClassDescriptor* CNodeImageEWTranslateOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageEWTranslateOp");
    }
    return class_record();
}

void CNodeImageEWTranslateOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageEWTranslateOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageEWTranslateOp::reader(KRVIStream& is) {
    return new CNodeImageEWTranslateOp(is);
}

void CNodeImageEWTranslateOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

// The result is not a CNodeImageEWTranslateOp: this class describes the pairing, and the returned
// object serves the node.
CNodeOp* CNodeImageEWTranslateOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
