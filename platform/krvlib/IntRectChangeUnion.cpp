/*
 * Merges change areas through the ChangeUnion interface when both are pixel rectangles.
 */
#include "platform/krvlib/IntRectChangeUnion.h"

#include <algorithm>

void IntRectChangeUnion::union_with(const ChangeUnion& other) {
    const auto* r = dynamic_cast<const IntRectChangeUnion*>(&other);
    // An area of another type is ignored just like an empty one.
    if (r == nullptr || r->inq_is_empty()) {
        return;
    }
    if (inq_is_empty()) {
        m_rect = r->m_rect;
        return;
    }
    const IntRect& o = r->m_rect;
    // This constructor takes top, bottom, left, right, hence the order of the four edges.
    m_rect = IntRect(std::max(m_rect.y2, o.y2), std::min(m_rect.y1, o.y1),
                     std::min(m_rect.x1, o.x1), std::max(m_rect.x2, o.x2));
}

std::unique_ptr<ChangeUnion> IntRectChangeUnion::clone_union() const {
    return std::make_unique<IntRectChangeUnion>(*this);
}
