#pragma once
// CNodeImageAffineOp: the generic operations that evaluate the thirteen
// affine transform node types on image data. Each is a registered class of
// its own (the aliases below, one per node type) with its own class record;
// all thirteen make the node's CNodeAffineTransformOp. The image node
// family registers each with a CNodeGenericOpDescriptor for data type 100
// under the class name and node type of its row in image_affine_ops.
//
// Stream form: that of CNodeGenericOp.

#include <cstddef>
#include <iterator>

#include "compositor/core/CNodeGenericOp.h"

class CNode;
class CNodeOp;

// The operations, in the order the family registers them.
enum class ImageAffineOp {
    shear_transform,
    transform,
    camera,
    translate,
    ns_translate,
    ew_translate,
    rotate,
    scale,
    x_scale,
    y_scale,
    xy_scale,
    hor_flip,
    ver_flip,
    count
};

struct ImageAffineOpRow {
    const char* class_name;  // the registered class
    const char* node_type;   // the affine node type it evaluates
};

inline constexpr ImageAffineOpRow image_affine_ops[] = {
    {"CNodeImageShearTransformOp", "CNodeShearTransform"},
    {"CNodeImageTransformOp", "CNodeTransform"},
    {"CNodeImageCameraOp", "CNodeCamera"},
    {"CNodeImageTranslateOp", "CNodeTranslate"},
    {"CNodeImageNSTranslateOp", "CNodeNSTranslate"},
    {"CNodeImageEWTranslateOp", "CNodeEWTranslate"},
    {"CNodeImageRotateOp", "CNodeRotate"},
    {"CNodeImageScaleOp", "CNodeScale"},
    {"CNodeImageXScaleOp", "CNodeXScale"},
    {"CNodeImageYScaleOp", "CNodeYScale"},
    {"CNodeImageXYScaleOp", "CNodeXYScale"},
    {"CNodeImageHorFlipOp", "CNodeHorFlip"},
    {"CNodeImageVerFlipOp", "CNodeVerFlip"},
};
static_assert(std::size(image_affine_ops) == static_cast<std::size_t>(ImageAffineOp::count));

// What the operations share, each looked up by its operation. The record is
// the one the family set, else the one the main class registry holds under
// the class name (null when none does).
const ClassDescriptor* inq_image_affine_op_record(ImageAffineOp op);
void set_image_affine_op_record(ImageAffineOp op, const ClassDescriptor* cd);
// A new CNodeAffineTransformOp for node.
CNodeOp* new_image_affine_nodeop(CNode* node);

template <ImageAffineOp Op>
class CNodeImageAffineOp : public CNodeGenericOp {
  public:
    static constexpr const ImageAffineOpRow& row = image_affine_ops[static_cast<int>(Op)];

    CNodeImageAffineOp(const KRVString& node_type, int data_type)
        : CNodeGenericOp(node_type, data_type) {}
    explicit CNodeImageAffineOp(KRVIStream& is) : CNodeGenericOp(is) {}

    static const ClassDescriptor* inq_class_descriptor_s() {
        return inq_image_affine_op_record(Op);
    }
    static void set_class_descriptor_s(const ClassDescriptor* cd) {
        set_image_affine_op_record(Op, cd);
    }
    const ClassDescriptor* inq_class_descriptor() const override {
        return inq_class_descriptor_s();
    }
    static KRVObject* reader(KRVIStream& is) { return new CNodeImageAffineOp(is); }
    const char* class_name() const override { return row.class_name; }
    static CNodeOp* new_nodeop_s(CNode* node) { return new_image_affine_nodeop(node); }
};

using CNodeImageShearTransformOp = CNodeImageAffineOp<ImageAffineOp::shear_transform>;
using CNodeImageTransformOp = CNodeImageAffineOp<ImageAffineOp::transform>;
using CNodeImageCameraOp = CNodeImageAffineOp<ImageAffineOp::camera>;
using CNodeImageTranslateOp = CNodeImageAffineOp<ImageAffineOp::translate>;
using CNodeImageNSTranslateOp = CNodeImageAffineOp<ImageAffineOp::ns_translate>;
using CNodeImageEWTranslateOp = CNodeImageAffineOp<ImageAffineOp::ew_translate>;
using CNodeImageRotateOp = CNodeImageAffineOp<ImageAffineOp::rotate>;
using CNodeImageScaleOp = CNodeImageAffineOp<ImageAffineOp::scale>;
using CNodeImageXScaleOp = CNodeImageAffineOp<ImageAffineOp::x_scale>;
using CNodeImageYScaleOp = CNodeImageAffineOp<ImageAffineOp::y_scale>;
using CNodeImageXYScaleOp = CNodeImageAffineOp<ImageAffineOp::xy_scale>;
using CNodeImageHorFlipOp = CNodeImageAffineOp<ImageAffineOp::hor_flip>;
using CNodeImageVerFlipOp = CNodeImageAffineOp<ImageAffineOp::ver_flip>;
