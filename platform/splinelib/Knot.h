#pragma once
// Knot: a point of a motion-path curve (Squidge) with two handles.
//
// The segment that starts at a knot is the cubic Bezier from its position,
// pulled by its second (outgoing) handle and the next knot's first
// (incoming) handle, to the next knot's position; on a closed curve the last
// knot's segment runs back to the first knot. Handles are absolute points; a
// handle on the knot's own position gives a straight start. The curve owns
// its knots.
//
// Stream form ("Knot", base "BaseBeadKnot", unversioned): the label, then
// position, first handle and second handle as x, y doubles.

#include "platform/splinelib/BaseBeadKnot.h"

class Knot : public BaseBeadKnot {
  public:
    // Both handles on the position.
    explicit Knot(const Vector2& position = Vector2());
    Knot(const Vector2& position, const Vector2& first_handle, const Vector2& second_handle);
    explicit Knot(KRVIStream& is);
    ~Knot() override;

    KRV_DECLARE_PERSISTENT(Knot)
    void storer(KRVOStream& os) override;

    const Vector2& inq_position() const { return m_position; }
    void set_position(const Vector2& p) { m_position = p; }
    // Incoming handle.
    const Vector2& inq_first_handle() const { return m_first_handle; }
    void set_first_handle(const Vector2& p) { m_first_handle = p; }
    // Outgoing handle.
    const Vector2& inq_second_handle() const { return m_second_handle; }
    void set_second_handle(const Vector2& p) { m_second_handle = p; }

    Squidge* inq_squidge() const override { return m_squidge; }
    CurvePosition inq_curve_position() const override;
    Vector2 calc_position() const override { return m_position; }

    // 0-based place on its curve; -1 while it belongs to none.
    int inq_index() const { return m_index; }
    // The knots before and after it on its curve: null for the first and
    // the last knot, also on a closed curve.
    Knot* inq_prev_knot() const;
    Knot* inq_next_knot() const;
    // The knot its segment ends at: the next one, or on a closed curve the
    // first one after the last; null when it starts no segment.
    Knot* inq_segment_end() const;

    // The point at parameter t (clamped to 0..1) of the segment that starts
    // here; the knot's own position when it starts no segment.
    Vector2 calc_at_param(double t) const;
    // The length of the segment that starts here (0 when there is none).
    double calc_segment_length() const;

  private:
    friend class Squidge;

    Vector2 m_position;
    Vector2 m_first_handle;
    Vector2 m_second_handle;
    Squidge* m_squidge = nullptr;
    int m_index = -1;
};
