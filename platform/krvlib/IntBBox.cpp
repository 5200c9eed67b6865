/*
 * Does box arithmetic around an empty flag that is tested before corners are combined. The corner
 * constructor puts its corners in order, and the rectangle constructor, the stream constructor and
 * the intersection build their non-empty results through it. The | and & operators copy this box
 * and run the in-place method on the copy.
 */
#include "platform/krvlib/IntBBox.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(IntBBox, "KRVObject", -1)

IntBBox::IntBBox(const IntVector2& a, const IntVector2& b)
    : m_empty(false),
      m_x1(std::min(a.x, b.x)),
      m_y1(std::min(a.y, b.y)),
      m_x2(std::max(a.x, b.x)),
      m_y2(std::max(a.y, b.y)) {}

IntBBox::IntBBox(const IntRect& r) {
    if (!r.rect_is_empty()) {
        *this = IntBBox(r.get_bottom_left(), r.get_top_right());
    }
}

IntBBox::IntBBox(KRVIStream& is) : KRVObject(is) {
    int empty = 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    is >> empty >> x1 >> y1 >> x2 >> y2;
    // Corners are taken only when the flag is 0 and the stream has no error; otherwise the member
    // defaults stay, an empty box with zero corners. Swapped corners in the stream are put in
    // order by the constructor.
    if (empty == 0 && is.inq_error_state() == 0) {
        *this = IntBBox(IntVector2(x1, y1), IntVector2(x2, y2));
    }
}

IntBBox::~IntBBox() = default;

void IntBBox::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_empty ? 1 : 0) << m_x1 << m_y1 << m_x2 << m_y2;
}

bool IntBBox::is_same_as(const KRVObject* other) const {
    // The cast gives null for a null pointer and for an object of an unrelated type, so both
    // compare as different.
    const auto* b = dynamic_cast<const IntBBox*>(other);
    return b != nullptr && *b == *this;
}

void IntBBox::dump_on(KRVOStream& os) const {
    if (m_empty) {
        os << "(empty)";
        return;
    }
    os << "(" << m_x1 << ", " << m_y1 << ")-(" << m_x2 << ", " << m_y2 << ")";
}

KRVObject* IntBBox::clone() const {
    return new IntBBox(*this);
}

void IntBBox::set_empty() {
    *this = IntBBox();
}

void IntBBox::set_union(const IntBBox& b) {
    if (b.m_empty) {
        return;
    }
    // The zero corners of an empty box must stay out of the min and max: a union with (5, 5)-(9,
    // 9) would otherwise start at (0, 0).
    if (m_empty) {
        *this = b;
        return;
    }
    m_x1 = std::min(m_x1, b.m_x1);
    m_y1 = std::min(m_y1, b.m_y1);
    m_x2 = std::max(m_x2, b.m_x2);
    m_y2 = std::max(m_y2, b.m_y2);
}

void IntBBox::set_intersection(const IntBBox& b) {
    if (m_empty || b.m_empty) {
        set_empty();
        return;
    }
    int x1 = std::max(m_x1, b.m_x1);
    int y1 = std::max(m_y1, b.m_y1);
    int x2 = std::min(m_x2, b.m_x2);
    int y2 = std::min(m_y2, b.m_y2);
    // Boxes that only touch share no pixel: x ranges 0..4 and 4..8 give x1 = 4 and x2 = 4, so the
    // result is empty.
    if (x2 <= x1 || y2 <= y1) {
        set_empty();
        return;
    }
    *this = IntBBox(IntVector2(x1, y1), IntVector2(x2, y2));
}

IntBBox IntBBox::operator|(const IntBBox& b) const {
    IntBBox r(*this);
    r.set_union(b);
    return r;
}

IntBBox IntBBox::operator&(const IntBBox& b) const {
    IntBBox r(*this);
    r.set_intersection(b);
    return r;
}

void IntBBox::add_border(const IntVector2& d) {
    if (m_empty) {
        return;
    }
    m_x1 -= d.x;
    m_y1 -= d.y;
    m_x2 += d.x;
    m_y2 += d.y;
    // Only crossed edges empty the box. For x from 0 to 4, d.x = -2 gives 2..2, which stays
    // non-empty with zero width, while d.x = -3 gives 3..1 and empties it.
    if (m_x2 < m_x1 || m_y2 < m_y1) {
        set_empty();
    }
}

bool IntBBox::operator==(const IntBBox& o) const {
    if (m_empty || o.m_empty) {
        return m_empty == o.m_empty;
    }
    return m_x1 == o.m_x1 && m_y1 == o.m_y1 && m_x2 == o.m_x2 && m_y2 == o.m_y2;
}
