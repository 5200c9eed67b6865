/*
 * Works out one knot's segment from its place on the curve: the index finds the neighbours,
 * inq_segment_end picks the end knot, and points and length come from the cubic Bezier between the
 * two. A knot on no curve has a null m_squidge, and so no neighbours and no segment.
 */
#include "platform/splinelib/Knot.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/CubicBezier.h"
#include "platform/splinelib/Squidge.h"

KRV_DEFINE_PERSISTENT(Knot, "BaseBeadKnot", -1)

Knot::Knot(const Vector2& position)
    : m_position(position), m_first_handle(position), m_second_handle(position) {}

Knot::Knot(const Vector2& position, const Vector2& first_handle, const Vector2& second_handle)
    : m_position(position), m_first_handle(first_handle), m_second_handle(second_handle) {}

Knot::Knot(KRVIStream& is) : BaseBeadKnot(is) {
    is >> m_position.x >> m_position.y >> m_first_handle.x >> m_first_handle.y >>
        m_second_handle.x >> m_second_handle.y;
}

Knot::~Knot() = default;

// Writes in the order the stream constructor reads. The curve and index are left out, as Squidge
// sets them again on load.
void Knot::storer(KRVOStream& os) {
    BaseBeadKnot::storer(os);
    os << m_position.x << m_position.y << m_first_handle.x << m_first_handle.y << m_second_handle.x
       << m_second_handle.y;
}

CurvePosition Knot::inq_curve_position() const {
    if (m_squidge == nullptr) {
        return {};
    }
    return CurvePosition(const_cast<Knot*>(this), 0);
}

// The first knot asks for index -1, which inq_knot answers with null.
Knot* Knot::inq_prev_knot() const {
    return m_squidge ? m_squidge->inq_knot(m_index - 1) : nullptr;
}

Knot* Knot::inq_next_knot() const {
    return m_squidge ? m_squidge->inq_knot(m_index + 1) : nullptr;
}

Knot* Knot::inq_segment_end() const {
    if (m_squidge == nullptr) {
        return nullptr;
    }
    if (Knot* next = inq_next_knot()) {
        return next;
    }
    // On a closed curve with a single knot this is the knot itself.
    return m_squidge->inq_closed() ? m_squidge->inq_first_knot() : nullptr;
}

Vector2 Knot::calc_at_param(double t) const {
    const Knot* end = inq_segment_end();
    if (end == nullptr) {
        return m_position;
    }
    // t is not a share of the length: from (0, 0) to (10, 0) with both handles on the ends, t =
    // 0.25 gives x of about 1.56.
    CubicBezier seg(m_position, m_second_handle, end->m_first_handle, end->m_position);
    return seg.point(std::clamp(t, 0.0, 1.0));
}

double Knot::calc_segment_length() const {
    const Knot* end = inq_segment_end();
    if (end == nullptr) {
        return 0;
    }
    return CubicBezier(m_position, m_second_handle, end->m_first_handle, end->m_position).length();
}
