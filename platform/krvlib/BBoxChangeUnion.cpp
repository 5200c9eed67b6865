/*
 * Merges change areas by adding one box to another; an area of another kind is ignored without an
 * error.
 */
#include "platform/krvlib/BBoxChangeUnion.h"

void BBoxChangeUnion::union_with(const ChangeUnion& other) {
    if (const auto* box = dynamic_cast<const BBoxChangeUnion*>(&other)) {
        m_box.add(box->m_box);
    }
}

std::unique_ptr<ChangeUnion> BBoxChangeUnion::clone_union() const {
    return std::make_unique<BBoxChangeUnion>(*this);
}
