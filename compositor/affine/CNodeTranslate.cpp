/*
 * Builds a translation matrix from an animated position column. The matrix takes its offset
 * through the virtual inq_translation, so a subclass that overrides that method shifts the picture
 * without needing a matrix of its own.
 */
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeTranslate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeTranslate)

CNodeTranslate::CNodeTranslate() : CNodeAffineTransform() {
    add_labelled(2, new MoveColumn(), "Move");
}

CNodeTranslate::CNodeTranslate(const CNodeTranslate& other) = default;

CNodeTranslate::CNodeTranslate(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 1);
}

CNodeTranslate::~CNodeTranslate() = default;

void CNodeTranslate::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

CNodeTranslate::CNodeTranslate(constructor_t) {}

bool CNodeTranslate::load_finished_with_abort() {
    const bool abort = XSNode::load_finished_with_abort();
    // Runs after XSNode's completion, whose result is kept and returned unchanged, so completing
    // the column has no say in whether the load aborts.
    complete_move_column(2, false);
    return abort;
}

Vector2 CNodeTranslate::inq_translation(int frame) {
    return affine_columns::inq_translation(inq_translate_subcolumn(), frame);
}

Matrix44 CNodeTranslate::inq_node_transform(int frame) {
    const Vector2 t = inq_translation(frame);
    Matrix44 m;
    m.set_translation(Vector3(t.x, t.y, 1.0));
    return m;
}
