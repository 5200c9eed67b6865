/*
 * Carries the class record and stream functions of a generic operation; the objects that act on
 * nodes are CNodeAffineTransformOp instances made by its factory.
 */
#include "compositor/imagenodes/CNodeImageShearTransformOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// Holds null until set_class_descriptor_s() is called, and null is what sends the query below to
// the registry.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageShearTransformOp::CNodeImageShearTransformOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageShearTransformOp::CNodeImageShearTransformOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageShearTransformOp::~CNodeImageShearTransformOp() = default;

const ClassDescriptor* CNodeImageShearTransformOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageShearTransformOp");
    }
    return class_record();
}

void CNodeImageShearTransformOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageShearTransformOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

// Static, so the reader can be registered as a plain function pointer and called before an object
// exists.
KRVObject* CNodeImageShearTransformOp::reader(KRVIStream& is) {
    return new CNodeImageShearTransformOp(is);
}

void CNodeImageShearTransformOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

// A new object is made per call, and the caller receives it.
CNodeOp* CNodeImageShearTransformOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
