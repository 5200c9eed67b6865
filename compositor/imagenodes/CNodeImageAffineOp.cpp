#include "compositor/imagenodes/CNodeImageAffineOp.h"

#include <array>
#include <cstddef>

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// One record per operation, kept here rather than in the template so that
// every library and program that uses an operation sees the same one.
std::array<const ClassDescriptor*, static_cast<std::size_t>(ImageAffineOp::count)>& records() {
    static std::array<const ClassDescriptor*, static_cast<std::size_t>(ImageAffineOp::count)> r{};
    return r;
}

}  // namespace

const ClassDescriptor* inq_image_affine_op_record(ImageAffineOp op) {
    const auto i = static_cast<std::size_t>(op);
    if (records()[i] == nullptr) {
        return ClassManager::inq_main()->find_cd_for(image_affine_ops[i].class_name);
    }
    return records()[i];
}

void set_image_affine_op_record(ImageAffineOp op, const ClassDescriptor* cd) {
    records()[static_cast<std::size_t>(op)] = cd;
}

CNodeOp* new_image_affine_nodeop(CNode* node) {
    return new CNodeAffineTransformOp(node);
}
