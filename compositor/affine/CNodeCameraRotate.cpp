/*
 * Turns its input by the negated angle about inq_centre, so the picture goes against the camera,
 * whereas CNodeRotate uses the angle with its own sign.
 */
#include "compositor/affine/CNodeCameraRotate.h"

#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeCameraRotate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeCameraRotate)

CNodeCameraRotate::CNodeCameraRotate() {
    add_subcolumn(1, new AngleSubColumn(), KRVString(""));
}

CNodeCameraRotate::CNodeCameraRotate(const CNodeCameraRotate& other) = default;

CNodeCameraRotate::CNodeCameraRotate(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 1);
}

CNodeCameraRotate::~CNodeCameraRotate() = default;

void CNodeCameraRotate::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeCameraRotate::inq_node_transform(int frame) {
    Matrix33 rotate;
    // The pivot is handed to set_rotation, so the centre stays put without separate translations
    // before and after the turn.
    rotate.set_rotation(-inq_angle(frame), inq_centre(frame));
    return Matrix44(rotate);
}
