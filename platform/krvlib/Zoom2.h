#pragma once
// Zoom2: the map between drawing (user) coordinates and canvas coordinates
// of a zoomed view, persistent.
//
// A view has a scale and a zoom origin given in user units: zoom takes a
// user point u to scale x (u - origin), so the origin lands on canvas (0, 0),
// and unzoom takes a canvas point back. The default is the identity (scale
// (1, 1), origin (0, 0)).
// Stream form: the scale (as ScaleVector2), then the origin (as Vector2).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Vector2.h"

class Zoom2 : public KRVObject {
  public:
    Zoom2() = default;
    Zoom2(const ScaleVector2& scale, const Vector2& u_zorig) : m_scale(scale), m_u_zorig(u_zorig) {}
    Zoom2(const Zoom2&) = default;
    Zoom2& operator=(const Zoom2&) = default;
    explicit Zoom2(KRVIStream& is);
    ~Zoom2() override;

    KRV_DECLARE_PERSISTENT(Zoom2)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    const ScaleVector2& inq_scale() const { return m_scale; }
    void set_scale(const ScaleVector2& s) { m_scale = s; }
    // The zoom origin, in user units.
    const Vector2& inq_u_zorig() const { return m_u_zorig; }
    void set_u_zorig(const Vector2& o) { m_u_zorig = o; }

    // User point to canvas point.
    Vector2 zoom(const Vector2& u) const { return m_scale.scale(u - m_u_zorig); }
    // Canvas point to user point (a zero scale factor maps that coordinate
    // to the origin's).
    Vector2 unzoom(const Vector2& c) const { return m_scale.unscale(c) + m_u_zorig; }

    bool operator==(const Zoom2& o) const {
        return m_scale == o.m_scale && m_u_zorig == o.m_u_zorig;
    }
    bool operator!=(const Zoom2& o) const { return !(*this == o); }

  private:
    ScaleVector2 m_scale;
    Vector2 m_u_zorig;
};
