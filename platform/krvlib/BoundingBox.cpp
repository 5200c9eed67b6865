/*
 * Keeps two corners and an empty flag; while the flag is clear, the first corner holds the smaller
 * coordinates. Building from points or a rectangle sorts them, and growing and intersecting rely
 * on that order instead of sorting again. Reading goes back through the sorting constructor, so
 * corners stored the wrong way round are put right.
 */
#include "platform/krvlib/BoundingBox.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(BoundingBox, "KRVObject", -1)

BoundingBox::BoundingBox(const Vector2& a, const Vector2& b)
    : m_empty(false),
      m_min(std::min(a.x, b.x), std::min(a.y, b.y)),
      m_max(std::max(a.x, b.x), std::max(a.y, b.y)) {}

BoundingBox::BoundingBox(const KRVRectangle& r) : BoundingBox(r.inq_origin(), r.inq_corner()) {}

BoundingBox::BoundingBox(KRVIStream& is) : KRVObject(is) {
    int empty = 1;
    is >> empty;
    // Both corners are read even for an empty box, because storer writes them in every case and
    // the next reader must start after them.
    Vector2 lo(is);
    Vector2 hi(is);
    if (empty == 0 && is.inq_error_state() == 0) {
        *this = BoundingBox(lo, hi);
    }
}

BoundingBox::~BoundingBox() = default;

void BoundingBox::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_empty ? 1 : 0);
    os.insert_without_class_hdr(&m_min);
    os.insert_without_class_hdr(&m_max);
}

bool BoundingBox::is_same_as(const KRVObject* other) const {
    const auto* b = dynamic_cast<const BoundingBox*>(other);
    return b != nullptr && *b == *this;
}

void BoundingBox::dump_on(KRVOStream& os) const {
    if (m_empty) {
        os << "(empty)";
        return;
    }
    m_min.dump_on(os);
    os << "-";
    m_max.dump_on(os);
}

KRVObject* BoundingBox::clone() const {
    return new BoundingBox(*this);
}

void BoundingBox::set_empty() {
    m_empty = true;
    m_min = Vector2();
    m_max = Vector2();
}

void BoundingBox::add(const Vector2& p) {
    if (m_empty) {
        // The first point replaces both corners: comparing it with the zeros of an empty box would
        // pull (0, 0) into the result.
        m_empty = false;
        m_min = p;
        m_max = p;
        return;
    }
    m_min.x = std::min(m_min.x, p.x);
    m_min.y = std::min(m_min.y, p.y);
    m_max.x = std::max(m_max.x, p.x);
    m_max.y = std::max(m_max.y, p.y);
}

void BoundingBox::add(const BoundingBox& b) {
    if (b.m_empty) {
        return;
    }
    add(b.m_min);
    add(b.m_max);
}

BoundingBox BoundingBox::operator|(const BoundingBox& b) const {
    BoundingBox r(*this);
    r.add(b);
    return r;
}

BoundingBox BoundingBox::operator&(const BoundingBox& b) const {
    if (m_empty || b.m_empty) {
        return {};
    }
    Vector2 lo(std::max(m_min.x, b.m_min.x), std::max(m_min.y, b.m_min.y));
    Vector2 hi(std::min(m_max.x, b.m_max.x), std::min(m_max.y, b.m_max.y));
    // Spans 0 to 4 and 6 to 9 give lo 6 and hi 4, so nothing is shared. This must be tested before
    // building the result, since the constructor would sort 6 and 4 into a box over the gap.
    if (lo.x > hi.x || lo.y > hi.y) {
        return {};
    }
    return {lo, hi};
}

void BoundingBox::add_border(double dx, double dy) {
    if (m_empty) {
        return;
    }
    m_min -= Vector2(dx, dy);
    m_max += Vector2(dx, dy);
    // A negative border larger than the box leaves a box of no size at its
    // middle rather than one turned inside out.
    if (m_min.x > m_max.x) {
        // For x from 0 to 4 and dx -3 the edges become 3 and 1, and both end at 2.
        m_min.x = m_max.x = (m_min.x + m_max.x) / 2;
    }
    if (m_min.y > m_max.y) {
        m_min.y = m_max.y = (m_min.y + m_max.y) / 2;
    }
}

bool BoundingBox::is_inside(const Vector2& p) const {
    return !m_empty && p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y;
}

KRVRectangle BoundingBox::inq_rectangle() const {
    if (m_empty) {
        return {};
    }
    return {m_min, m_max};
}

bool BoundingBox::operator==(const BoundingBox& o) const {
    if (m_empty || o.m_empty) {
        return m_empty == o.m_empty;
    }
    return m_min == o.m_min && m_max == o.m_max;
}
