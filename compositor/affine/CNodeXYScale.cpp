/*
 * Combines two separately animated scales, read at the same frame, into one matrix about the
 * origin.
 */
#include "compositor/affine/CNodeXYScale.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeXYScale)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeXYScale)

CNodeXYScale::CNodeXYScale() : CNodeAffineTransform() {
    add_subcolumn(1, new ScaleSubColumn(), KRVString("X Scale"));
    add_subcolumn(1, new ScaleSubColumn(), KRVString("Y Scale"));
}

CNodeXYScale::CNodeXYScale(const CNodeXYScale& other) = default;

CNodeXYScale::CNodeXYScale(KRVIStream& is) : CNodeAffineTransform(is) {
    // Has to follow the base part directly, because the extra long lies there; left unread, it
    // would be taken for whatever comes next in the stream.
    skip_old_longs(is, 1);
}

CNodeXYScale::~CNodeXYScale() = default;

void CNodeXYScale::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeXYScale::inq_node_transform(int frame) {
    const double sx = inq_x_scale(frame);
    const double sy = inq_y_scale(frame);
    Matrix44 m;
    // With 2 across and 0.5 up, (3, 4) goes to (6, 2).
    m.set_scale(Vector3(sx, sy, 1.0));
    return m;
}
