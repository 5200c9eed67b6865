/*
 * Builds a rotation about the origin from one angle track, keeping the track's sign, unlike the
 * camera nodes, which negate it.
 */
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeRotate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeRotate)

CNodeRotate::CNodeRotate() : CNodeAffineTransform() {
    add_subcolumn(1, new AngleSubColumn(), KRVString("Angle"));
}

CNodeRotate::CNodeRotate(const CNodeRotate& other) = default;

CNodeRotate::CNodeRotate(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 1);
}

CNodeRotate::~CNodeRotate() = default;

void CNodeRotate::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeRotate::inq_node_transform(int frame) {
    Matrix33 rotate;
    // The angle is already in radians here. The pivot is written out instead of taken from
    // inq_centre, so a change of centre has to be made in both places.
    rotate.set_rotation(inq_angle(frame), Vector2(0.0, 0.0));
    return Matrix44(rotate);
}
