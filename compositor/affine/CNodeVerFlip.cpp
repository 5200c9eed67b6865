/*
 * Answers every frame with one constant matrix that negates y about the origin, so no track is
 * read and the stream holds nothing beyond the base's part.
 */
#include "compositor/affine/CNodeVerFlip.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeVerFlip)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeVerFlip)

CNodeVerFlip::CNodeVerFlip() : CNodeAffineTransform() {}

CNodeVerFlip::CNodeVerFlip(const CNodeVerFlip& other) = default;

CNodeVerFlip::CNodeVerFlip(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeVerFlip::~CNodeVerFlip() = default;

void CNodeVerFlip::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeVerFlip::inq_node_transform(int frame) {
    (void)frame;
    Matrix44 m;
    // (3, 4) goes to (3, -4); applying the flip twice gives the input back.
    m.set_scale(Vector3(1.0, -1.0, 1.0));
    return m;
}
