#pragma once
// Vector3: a point or displacement in space (doubles), persistent.
//
// Also the homogeneous form (x, y, 1) of a plane point, which is what the
// constructor from a Vector2 makes.
// Stream form: x, y, z as three doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"

class Vector3 : public KRVObject {
  public:
    Vector3() = default;
    Vector3(double x, double y, double z) : x(x), y(y), z(z) {}
    // (v.x, v.y, z): with the default z of 1, the homogeneous form of a plane
    // point, and a 2-D scale that leaves z alone.
    explicit Vector3(const Vector2& v, double z = 1.0) : x(v.x), y(v.y), z(z) {}
    Vector3(const Vector3&) = default;
    Vector3& operator=(const Vector3&) = default;
    explicit Vector3(KRVIStream& is);
    ~Vector3() override;

    KRV_DECLARE_PERSISTENT(Vector3)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(double k) const { return {x * k, y * k, z * k}; }
    friend Vector3 operator*(double k, const Vector3& v) { return v * k; }
    // Division by zero gives the zero vector rather than infinities.
    Vector3 operator/(double k) const;
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(double k) {
        x *= k;
        y *= k;
        z *= k;
        return *this;
    }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const;
    double length2() const { return dot(*this); }
    // Scales the vector to length 1 in place; the zero vector stays zero.
    Vector3& normalise();
    // The plane part (x, y).
    Vector2 inq_xy() const { return {x, y}; }

    double x = 0;
    double y = 0;
    double z = 0;
};
