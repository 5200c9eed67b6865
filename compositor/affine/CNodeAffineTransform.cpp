/*
 * Holds what the affine nodes share: storing, making their operation, and access to labelled
 * sub-columns. A label ties the steps together: add_labelled files a track under it, inq_value
 * reads the track back, and complete_move_column tests it to see whether older tracks must still
 * be moved into a position column.
 */
#include "compositor/affine/CNodeAffineTransform.h"

#include "compositor/affine/AffineSubColumns.h"
#include "compositor/affine/CNodeAffineTransformOp.h"
#include "platform/krvlib/KRVIStream.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/SubColumn.h"

namespace {

// The stored version from which the family keeps nothing after DWNode.
constexpr int layout_version = 95;

}  // namespace

KRV_DEFINE_ABSTRACT_PERSISTENT(CNodeAffineTransform, "DWNode", -1)

CNodeAffineTransform::CNodeAffineTransform() = default;

CNodeAffineTransform::CNodeAffineTransform(const CNodeAffineTransform& other) = default;

CNodeAffineTransform::CNodeAffineTransform(KRVIStream& is) : DWNode(is) {}

CNodeAffineTransform::~CNodeAffineTransform() = default;

void CNodeAffineTransform::storer(KRVOStream& os) {
    DWNode::storer(os);
}

CNodeOp* CNodeAffineTransform::new_nodeop(int) {
    return new CNodeAffineTransformOp(this);
}

void CNodeAffineTransform::skip_old_longs(KRVIStream& is, int n) {
    if (is.inq_version() >= layout_version) {
        return;
    }
    // At stored version 94 up to n longs are read, at 95 none; a stream error ends the loop early.
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        long old_value = 0;
        is >> old_value;
    }
}

void CNodeAffineTransform::add_labelled(unsigned long label, SubColumn* sub, const char* header) {
    sub->set_label(label);
    add_subcolumn(label, sub, KRVString(header));
}

double CNodeAffineTransform::inq_value(unsigned long label, int frame, double fallback) const {
    return affine_columns::inq_element(inq_subcolumn(label), 0, frame, fallback);
}

void CNodeAffineTransform::complete_move_column(unsigned long move_label, bool old_pair) {
    Column* column = inq_column();
    // An existing sub-column under move_label ends the call, so a second call changes nothing.
    if (column == nullptr || inq_subcolumn(move_label) != nullptr) {
        return;
    }
    auto* move = new MoveColumn();
    add_labelled(move_label, move, "Move");
    // Without a numeric track at label 1 the new position column stays as made, and label 2 is not
    // looked at.
    auto* first = dynamic_cast<NumericSubColumn*>(inq_subcolumn(1));
    if (first == nullptr) {
        return;
    }
    auto* second = old_pair ? dynamic_cast<NumericSubColumn*>(inq_subcolumn(2)) : nullptr;
    // Old tracks leave the column before they are converted. If first cannot be removed, nothing
    // is converted; if second cannot, first is converted alone.
    if (column->remove_sub_column(first) == nullptr) {
        return;
    }
    if (second != nullptr && column->remove_sub_column(second) == nullptr) {
        second = nullptr;
    }
    move->convert_old_file(first, second);
}
