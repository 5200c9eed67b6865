#pragma once
// Vector4: four doubles, the homogeneous form of a point in space, persistent.
// Stream form: x, y, z, w as four doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector3.h"

class Vector4 : public KRVObject {
  public:
    Vector4() = default;
    Vector4(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    // (v.x, v.y, v.z, w): with the default w of 1, a point in homogeneous form.
    explicit Vector4(const Vector3& v, double w = 1.0) : x(v.x), y(v.y), z(v.z), w(w) {}
    Vector4(const Vector4&) = default;
    Vector4& operator=(const Vector4&) = default;
    explicit Vector4(KRVIStream& is);
    ~Vector4() override;

    KRV_DECLARE_PERSISTENT(Vector4)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vector4 operator*(double k) const { return {x * k, y * k, z * k, w * k}; }
    friend Vector4 operator*(double k, const Vector4& v) { return v * k; }
    bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    double dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Component i, 0 to 3 (x, y, z, w); any other index reads 0.
    double inq_element(int i) const;
    // Sets component i, 0 to 3; any other index changes nothing.
    void set_element(int i, double v);

    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
};
