/*
 * Supplies the class record, stream reader and operation factory of a generic operation whose
 * nodes are served by CNodeAffineTransformOp.
 */
#include "compositor/imagenodes/CNodeImageHorFlipOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// Local to this source file, so the sibling operations' functions of the same name each hold a
// separate pointer.
const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeImageHorFlipOp::CNodeImageHorFlipOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

CNodeImageHorFlipOp::CNodeImageHorFlipOp(KRVIStream& is) : CNodeGenericOp(is) {}

CNodeImageHorFlipOp::~CNodeImageHorFlipOp() = default;

const ClassDescriptor* CNodeImageHorFlipOp::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeImageHorFlipOp");
    }
    return class_record();
}

// Setting null brings back the lookup by name in inq_class_descriptor_s().
void CNodeImageHorFlipOp::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeImageHorFlipOp::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

// The object is allocated with new and passed to the caller, fully read from the stream by the
// constructor.
KRVObject* CNodeImageHorFlipOp::reader(KRVIStream& is) {
    return new CNodeImageHorFlipOp(is);
}

void CNodeImageHorFlipOp::storer(KRVOStream& os) {
    CNodeGenericOp::storer(os);
}

CNodeOp* CNodeImageHorFlipOp::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
