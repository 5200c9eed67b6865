/*
 * Turns one width track into a uniform zoom about the origin: half the nominal width gives k = 2,
 * twice the nominal width gives 0.5.
 */
#include "compositor/affine/CNodeCameraSize.h"

#include "compositor/affine/AffineSubColumns.h"
#include "coversheet/KRVCamera.h"
#include "platform/krvlib/Matrix33.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"

namespace {

constexpr int size_unit_type = 2;

}  // namespace

CNODE_DEFINE_CLASS_RECORD(CNodeCameraSize)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeCameraSize)

CNodeCameraSize::CNodeCameraSize() {
    auto* width = new WidthSubColumn();
    width->set_unit_type(size_unit_type);
    add_subcolumn(1, width, KRVString(""));
}

CNodeCameraSize::CNodeCameraSize(const CNodeCameraSize& other) = default;

CNodeCameraSize::CNodeCameraSize(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 1);
}

CNodeCameraSize::~CNodeCameraSize() = default;

void CNodeCameraSize::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

double CNodeCameraSize::inq_camera_width(int frame) const {
    // Falling back to the nominal width makes k come out as 1, which leaves the picture at its
    // size.
    return inq_value(1, frame, KRVCamera::inq_nominal_camera_width());
}

Matrix44 CNodeCameraSize::inq_node_transform(int frame) {
    const double width = inq_camera_width(frame);
    // The negated test also catches NaN, which a plain width <= 0.0 would let through to the
    // division. Unlike CNodeCamera, this node reports nothing.
    if (!(width > 0.0)) {
        return Matrix44();
    }
    const double k = KRVCamera::inq_nominal_camera_width() / width;
    Matrix33 scale;
    scale.set_scale(Vector2(k, k));
    return Matrix44(scale);
}
