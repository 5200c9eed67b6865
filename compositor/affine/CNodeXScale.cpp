/*
 * Turns one animated scale track into a matrix that stretches x about the origin and leaves y
 * alone.
 */
#include "compositor/affine/CNodeXScale.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeXScale)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeXScale)

CNodeXScale::CNodeXScale() : CNodeAffineTransform() {
    add_subcolumn(1, new ScaleSubColumn(), KRVString("XScale"));
}

CNodeXScale::CNodeXScale(const CNodeXScale& other) = default;

CNodeXScale::CNodeXScale(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeXScale::~CNodeXScale() = default;

void CNodeXScale::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeXScale::inq_node_transform(int frame) {
    const double s = inq_scale(frame);
    Matrix44 m;
    // A scale of 2 takes (3, 4) to (6, 4). A scale of 0 would collapse the picture onto the y axis
    // and leave the matrix without an inverse.
    m.set_scale(Vector3(s, 1.0, 1.0));
    return m;
}
