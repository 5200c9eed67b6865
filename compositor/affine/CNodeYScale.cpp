/*
 * Turns one animated scale track into a matrix that stretches y about the origin and leaves x
 * alone.
 */
#include "compositor/affine/CNodeYScale.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeYScale)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeYScale)

CNodeYScale::CNodeYScale() : CNodeAffineTransform() {
    add_subcolumn(1, new ScaleSubColumn(), KRVString("YScale"));
}

CNodeYScale::CNodeYScale(const CNodeYScale& other) = default;

CNodeYScale::CNodeYScale(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeYScale::~CNodeYScale() = default;

void CNodeYScale::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeYScale::inq_node_transform(int frame) {
    const double s = inq_scale(frame);
    Matrix44 m;
    // A scale of 0.5 takes (3, 4) to (3, 2). A value of -1 would give (3, -4), the same as a flip.
    m.set_scale(Vector3(1.0, s, 1.0));
    return m;
}
