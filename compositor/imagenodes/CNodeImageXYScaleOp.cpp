/*
 * Binds a generic operation to its class record and makes a CNodeAffineTransformOp for a node on
 * request.
 */
#include "compositor/imagenodes/CNodeImageXYScaleOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageXYScaleOp::CNodeImageXYScaleOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageXYScaleOp::CNodeImageXYScaleOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageXYScaleOp::~CNodeImageXYScaleOp() = default;

// The stored record avoids a search by name on each query; without one, the main registry is asked
// every time.
const ClassDescriptor* CNodeImageXYScaleOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageXYScaleOp");
    }
    return class_record();
}

void CNodeImageXYScaleOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageXYScaleOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeImageXYScaleOp::reader(KRVIStream& is) {
    return new CNodeImageXYScaleOp(is);
}

// Must stay in step with the stream constructor: both currently handle the base form and nothing
// more.
void CNodeImageXYScaleOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageXYScaleOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
