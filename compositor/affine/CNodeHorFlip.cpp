/*
 * Mirrors the picture about the line x = 0 with a constant matrix, so (30, 5) goes to (-30, 5) at
 * every frame and a second flip restores it.
 */
#include "compositor/affine/CNodeHorFlip.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeHorFlip)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeHorFlip)

CNodeHorFlip::CNodeHorFlip() : CNodeAffineTransform() {}

CNodeHorFlip::CNodeHorFlip(const CNodeHorFlip& other) = default;

CNodeHorFlip::CNodeHorFlip(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeHorFlip::~CNodeHorFlip() = default;

void CNodeHorFlip::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

Matrix44 CNodeHorFlip::inq_node_transform(int frame) {
    (void)frame;
    Matrix44 m;
    // The factors of 1.0 keep y and z as they are.
    m.set_scale(Vector3(-1.0, 1.0, 1.0));
    return m;
}
