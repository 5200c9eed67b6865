#include "compositor/imagenodes/CNodeImageAffineOp.h"

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

template <ImageAffineOp Op>
CNodeImageAffineOp<Op>::CNodeImageAffineOp(const KRVString& node_type, int data_type)
    : CNodeGenericOp(node_type, data_type) {}

template <ImageAffineOp Op>
CNodeImageAffineOp<Op>::CNodeImageAffineOp(KRVIStream& is) : CNodeGenericOp(is) {}

template <ImageAffineOp Op>
CNodeImageAffineOp<Op>::~CNodeImageAffineOp() = default;

template <ImageAffineOp Op>
const ClassDescriptor*& CNodeImageAffineOp<Op>::class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

template <ImageAffineOp Op>
const ClassDescriptor* CNodeImageAffineOp<Op>::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for(row.class_name);
    }
    return class_record();
}

template <ImageAffineOp Op>
void CNodeImageAffineOp<Op>::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

template <ImageAffineOp Op>
const ClassDescriptor* CNodeImageAffineOp<Op>::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

template <ImageAffineOp Op>
KRVObject* CNodeImageAffineOp<Op>::reader(KRVIStream& is) {
    return new CNodeImageAffineOp(is);
}

template <ImageAffineOp Op>
CNodeOp* CNodeImageAffineOp<Op>::new_nodeop_s(CNode* node) {
    return new CNodeAffineTransformOp(node);
}

template class CNodeImageAffineOp<ImageAffineOp::shear_transform>;
template class CNodeImageAffineOp<ImageAffineOp::transform>;
template class CNodeImageAffineOp<ImageAffineOp::camera>;
template class CNodeImageAffineOp<ImageAffineOp::translate>;
template class CNodeImageAffineOp<ImageAffineOp::ns_translate>;
template class CNodeImageAffineOp<ImageAffineOp::ew_translate>;
template class CNodeImageAffineOp<ImageAffineOp::rotate>;
template class CNodeImageAffineOp<ImageAffineOp::scale>;
template class CNodeImageAffineOp<ImageAffineOp::x_scale>;
template class CNodeImageAffineOp<ImageAffineOp::y_scale>;
template class CNodeImageAffineOp<ImageAffineOp::xy_scale>;
template class CNodeImageAffineOp<ImageAffineOp::hor_flip>;
template class CNodeImageAffineOp<ImageAffineOp::ver_flip>;
