/*
 * Builds a uniform scale about the origin from one track, read once per query and used for both
 * axes, so a value of 2 takes (3, 4) to (6, 8).
 */
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeScale)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeScale)

CNodeScale::CNodeScale() : CNodeAffineTransform() {
    add_subcolumn(1, new ScaleSubColumn(), KRVString("Scale"));
}

CNodeScale::CNodeScale(const CNodeScale& other) = default;

CNodeScale::CNodeScale(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 1);
}

CNodeScale::~CNodeScale() = default;

void CNodeScale::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeScale::inq_node_transform(int frame) {
    const double s = inq_scale(frame);
    Matrix44 m;
    // z keeps a factor of 1.0 so that only the picture plane is scaled.
    m.set_scale(Vector3(s, s, 1.0));
    return m;
}
