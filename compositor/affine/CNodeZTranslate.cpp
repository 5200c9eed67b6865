/*
 * Carries a depth track but answers every frame with no movement, overriding both the translation
 * and the matrix of the plain move it derives from.
 */
#include "compositor/affine/CNodeZTranslate.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeZTranslate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeZTranslate)

CNodeZTranslate::CNodeZTranslate() : CNodeTranslate(without_move_column) {
    // The base was started without its position column, so Z is the one track added here.
    NumericSubColumn* z = new NumericSubColumn(1);
    z->set_unit_type(6);
    add_subcolumn(1, z, KRVString("Z"));
}

CNodeZTranslate::CNodeZTranslate(const CNodeZTranslate& other) = default;

CNodeZTranslate::CNodeZTranslate(KRVIStream& is) : CNodeTranslate(is) {}

CNodeZTranslate::~CNodeZTranslate() = default;

void CNodeZTranslate::storer(KRVOStream& os) {
    CNodeTranslate::storer(os);
}

// Needed besides the matrix, because the inherited inq_offset calls it.
Vector2 CNodeZTranslate::inq_translation(int frame) {
    (void)frame;
    return Vector2(0.0, 0.0);
}

Matrix44 CNodeZTranslate::inq_node_transform(int) {
    return Matrix44();
}
