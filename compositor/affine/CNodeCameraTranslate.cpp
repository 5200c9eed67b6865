#include "compositor/affine/CNodeCameraTranslate.h"

#include "compositor/affine/AffineSubColumns.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeCameraTranslate)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeCameraTranslate)

CNodeCameraTranslate::CNodeCameraTranslate() : CNodeTranslate(without_move_column) {
    add_subcolumn(1, new NumericSubColumn(2), KRVString("E/W - N/S"));
}

CNodeCameraTranslate::CNodeCameraTranslate(const CNodeCameraTranslate& other) = default;

CNodeCameraTranslate::CNodeCameraTranslate(KRVIStream& is) : CNodeTranslate(is) {}

CNodeCameraTranslate::~CNodeCameraTranslate() = default;

void CNodeCameraTranslate::storer(KRVOStream& os) {
    CNodeTranslate::storer(os);
}

Vector2 CNodeCameraTranslate::inq_translation(int frame) {
    // Found by label at every query, so a node without its position column
    // (new, or whose column lost it) reads (0, 0) and never a stale track.
    return affine_columns::inq_translation(inq_translate_subcolumn(), frame);
}
