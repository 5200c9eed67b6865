/*
 * Builds, streams, compares and moves a rectangle that is held only as two corner points. The
 * stream constructor and storer must keep the same order: base class, origin, corner.
 */
#include "platform/krvlib/KRVRectangle.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVRectangle, "KRVObject", -1)

KRVRectangle::KRVRectangle(const Vector2& a, const Vector2& b)
    : m_origin(std::min(a.x, b.x), std::min(a.y, b.y)),
      m_corner(std::max(a.x, b.x), std::max(a.y, b.y)) {}

// The two-point constructor puts a negative size in order: origin (5, 5) with width -3 and height
// 2 gives corners (2, 5) and (5, 7).
KRVRectangle::KRVRectangle(const Vector2& origin, double width, double height)
    : KRVRectangle(origin, origin + Vector2(width, height)) {}

KRVRectangle::KRVRectangle(KRVIStream& is) : KRVObject(is), m_origin(is), m_corner(is) {}

KRVRectangle::~KRVRectangle() = default;

void KRVRectangle::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_origin);
    os.insert_without_class_hdr(&m_corner);
}

bool KRVRectangle::is_same_as(const KRVObject* other) const {
    const auto* r = dynamic_cast<const KRVRectangle*>(other);
    return r != nullptr && *r == *this;
}

void KRVRectangle::dump_on(KRVOStream& os) const {
    m_origin.dump_on(os);
    os << "-";
    m_corner.dump_on(os);
}

KRVObject* KRVRectangle::clone() const {
    return new KRVRectangle(*this);
}

bool KRVRectangle::is_inside(const Vector2& p) const {
    return p.x >= m_origin.x && p.x <= m_corner.x && p.y >= m_origin.y && p.y <= m_corner.y;
}

// Shrinking by more than half the size makes the corners cross: width 4 with dx -3 becomes -2, and
// is_inside then accepts no point.
void KRVRectangle::add_border(double dx, double dy) {
    m_origin.x -= dx;
    m_origin.y -= dy;
    m_corner.x += dx;
    m_corner.y += dy;
}

void KRVRectangle::move_by(const Vector2& d) {
    m_origin += d;
    m_corner += d;
}
