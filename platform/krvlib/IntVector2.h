#pragma once
// IntVector2: a whole-number point or displacement, usually a pixel, persistent.
//
// The rounding constructors answer values inside the int range: a coordinate
// beyond it is held at the nearest end and a NaN becomes 0.
// Stream form: x, y as two ints.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"

class IntVector2 : public KRVObject {
  public:
    IntVector2() = default;
    IntVector2(int x, int y) : x(x), y(y) {}
    IntVector2(const IntVector2&) = default;
    IntVector2& operator=(const IntVector2&) = default;
    explicit IntVector2(KRVIStream& is);
    ~IntVector2() override;

    KRV_DECLARE_PERSISTENT(IntVector2)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // Each coordinate rounded up (towards +infinity).
    static IntVector2 roundup(const Vector2& v);
    // Each coordinate rounded down (towards -infinity): the pixel a point lies in.
    static IntVector2 rounddown(const Vector2& v);
    // Each coordinate rounded to the nearest whole number, halves away from
    // zero (0.5 -> 1, -0.5 -> -1).
    static IntVector2 roundoff(const Vector2& v);

    // Turns the vector in place by quarter_turns quarter turns anticlockwise
    // ((1, 0) -> (0, 1) for one turn); negative counts turn clockwise.
    IntVector2& rotate90(int quarter_turns);

    Vector2 inq_vector2() const { return {static_cast<double>(x), static_cast<double>(y)}; }

    IntVector2 operator+(const IntVector2& o) const { return {x + o.x, y + o.y}; }
    IntVector2 operator-(const IntVector2& o) const { return {x - o.x, y - o.y}; }
    IntVector2 operator-() const { return {-x, -y}; }
    IntVector2 operator*(int k) const { return {x * k, y * k}; }
    IntVector2& operator+=(const IntVector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    IntVector2& operator-=(const IntVector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const IntVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const IntVector2& o) const { return !(*this == o); }

    int x = 0;
    int y = 0;
};
