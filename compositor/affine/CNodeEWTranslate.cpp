/*
 * Supplies a purely horizontal move from a single one-element track: inq_translation reads it at
 * the frame and pairs it with a y of 0, so a value of 12 gives (12, 0).
 */
#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeEWTranslate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeEWTranslate)

CNodeEWTranslate::CNodeEWTranslate() : CNodeTranslate(without_move_column) {
    // inq_value_at reads this same label, so the two must change together.
    add_subcolumn(1, new NumericSubColumn(1), KRVString("E/W"));
}

CNodeEWTranslate::CNodeEWTranslate(const CNodeEWTranslate& other) = default;

CNodeEWTranslate::CNodeEWTranslate(KRVIStream& is) : CNodeTranslate(is) {}

CNodeEWTranslate::~CNodeEWTranslate() = default;

void CNodeEWTranslate::storer(KRVOStream& os) {
    CNodeTranslate::storer(os);
}

Vector2 CNodeEWTranslate::inq_translation(int frame) {
    return Vector2(inq_value_at(frame), 0.0);
}

double CNodeEWTranslate::inq_value_at(int frame) const {
    return inq_value(1, frame, 0.0);
}
