#pragma once
// Vector2: a point or displacement in the plane (doubles), persistent.
//
// Angles are in radians; a positive angle turns anticlockwise (from +x
// towards +y), the same sense as Matrix33::set_rotation.
// Stream form: x, y as two doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class Vector2 : public KRVObject {
  public:
    Vector2() = default;
    Vector2(double x, double y) : x(x), y(y) {}
    Vector2(const Vector2&) = default;
    Vector2& operator=(const Vector2&) = default;
    explicit Vector2(KRVIStream& is);
    ~Vector2() override;

    KRV_DECLARE_PERSISTENT(Vector2)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(double k) const { return {x * k, y * k}; }
    friend Vector2 operator*(double k, const Vector2& v) { return {v.x * k, v.y * k}; }
    // Division by zero gives the zero vector rather than infinities.
    Vector2 operator/(double k) const;
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(double k) {
        x *= k;
        y *= k;
        return *this;
    }
    // Exact comparison of both components.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3-D cross product: positive when o lies
    // anticlockwise of this vector.
    double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    double length() const;
    double length2() const { return x * x + y * y; }
    double distance_to(const Vector2& o) const { return (*this - o).length(); }
    double distance2_to(const Vector2& o) const { return (*this - o).length2(); }
    // Scales the vector to length 1 in place; the zero vector stays zero.
    Vector2& normalise();
    Vector2 normalised() const { return Vector2(*this).normalise(); }
    // Turns the vector in place by angle radians about the origin.
    Vector2& rotate(double angle);
    // The angle of the vector from +x, in (-pi, pi]; 0 for the zero vector.
    double angle() const;

    // The parameter t of the point of the line through a and b nearest to p,
    // with a at t = 0 and b at t = 1 (t is not limited to 0..1). When a and b
    // coincide the line is the point a and t is 0.
    static double closest_point_to_line(const Vector2& p, const Vector2& a, const Vector2& b);
    // The point a + t (b - a): a at t = 0, b at t = 1.
    static Vector2 interpolate(const Vector2& a, const Vector2& b, double t);

    double x = 0;
    double y = 0;
};
