/*
 * Supplies a purely vertical move from a single track: inq_translation reads it at the frame and
 * pairs it with an x of 0, so a value of -8 gives (0, -8).
 */
#include "compositor/affine/CNodeNSTranslate.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeNSTranslate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeNSTranslate)

CNodeNSTranslate::CNodeNSTranslate() : CNodeTranslate(without_move_column) {
    add_subcolumn(1, new NumericYSubColumn(), KRVString("N/S"));
}

CNodeNSTranslate::CNodeNSTranslate(const CNodeNSTranslate& other) = default;

CNodeNSTranslate::CNodeNSTranslate(KRVIStream& is) : CNodeTranslate(is) {}

CNodeNSTranslate::~CNodeNSTranslate() = default;

void CNodeNSTranslate::storer(KRVOStream& os) {
    CNodeTranslate::storer(os);
}

Vector2 CNodeNSTranslate::inq_translation(int frame) {
    return Vector2(0.0, inq_value_at(frame));
}

double CNodeNSTranslate::inq_value_at(int frame) const {
    // The label must match the one given in the constructor; the fallback of 0.0 stands for no
    // move.
    return inq_value(1, frame, 0.0);
}
