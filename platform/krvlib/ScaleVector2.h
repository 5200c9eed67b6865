#pragma once
// ScaleVector2: a pair of scale factors, one for x and one for y, persistent.
//
// scale multiplies a vector by the factors and unscale divides by them, so
// unscale turns a distance on screen back into drawing units. The default
// factors are (1, 1).
// Stream form: x, y as two doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"

// One scale factor.
using ScaleElem = double;

class ScaleVector2 : public KRVObject {
  public:
    ScaleVector2() = default;
    // The same factor on both axes.
    explicit ScaleVector2(ScaleElem s) : x(s), y(s) {}
    ScaleVector2(ScaleElem sx, ScaleElem sy) : x(sx), y(sy) {}
    ScaleVector2(const ScaleVector2&) = default;
    ScaleVector2& operator=(const ScaleVector2&) = default;
    explicit ScaleVector2(KRVIStream& is);
    ~ScaleVector2() override;

    KRV_DECLARE_PERSISTENT(ScaleVector2)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // (v.x * x, v.y * y).
    Vector2 scale(const Vector2& v) const { return {v.x * x, v.y * y}; }
    // (v.x / x, v.y / y). A zero factor has no inverse: that coordinate
    // comes out 0 rather than an infinity.
    Vector2 unscale(const Vector2& v) const;

    bool operator==(const ScaleVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const ScaleVector2& o) const { return !(*this == o); }

    ScaleElem x = 1;
    ScaleElem y = 1;
};
