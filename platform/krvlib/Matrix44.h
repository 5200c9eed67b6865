#pragma once
// Matrix44: a 4 x 4 matrix, the homogeneous form of a transform in space,
// persistent. Two-dimensional transforms are carried in it too, built from a
// Matrix33.
//
// Matrices act on column vectors (x, y, z, 1); the product A * B applies B
// first; elements are numbered (row, column) from 0 and stored row by row, so
// the translation sits in elements (0, 3), (1, 3) and (2, 3). Every set_
// operation replaces the whole matrix.
// Stream form: the sixteen elements as doubles, row by row.

#include <array>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"
#include "platform/krvlib/Vector4.h"

class Matrix44 : public KRVObject {
  public:
    // The identity.
    Matrix44();
    // The plane transform m carried over: its x and y rows and columns go to
    // rows and columns 0 and 1, its translation to column 3 and its third row
    // to row 3; z passes through unchanged.
    explicit Matrix44(const Matrix33& m);
    Matrix44(const Matrix44&) = default;
    Matrix44& operator=(const Matrix44&) = default;
    explicit Matrix44(KRVIStream& is);
    ~Matrix44() override;

    KRV_DECLARE_PERSISTENT(Matrix44)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // Element (row, column); row and column must be 0 to 3.
    double& elem(int row, int col);
    double elem(int row, int col) const;

    void set_identity();
    bool is_identity() const;
    // A move by t.
    void set_translation(const Vector3& t);
    // A move by (t.x, t.y, 0).
    void set_translation(const Vector2& t);
    // A scale by (s.x, s.y, s.z) about the origin.
    void set_scale(const Vector3& s);

    // Inverts the matrix in place and answers true. A matrix that cannot be
    // inverted (singular or nearly so, or holding a NaN or an infinity)
    // answers false and becomes the identity.
    bool invert();
    // The inverse, or the identity when there is none; ok (when given) says
    // which.
    Matrix44 inverse(bool* ok = nullptr) const;

    Matrix44 operator*(const Matrix44& o) const;
    Matrix44& operator*=(const Matrix44& o) { return *this = *this * o; }
    // The plain matrix-vector product.
    Vector4 operator*(const Vector4& v) const;
    // The point (p.x, p.y, p.z, 1) transformed; divided through by the
    // resulting fourth coordinate when that is neither 0 nor 1.
    Vector3 operator*(const Vector3& p) const;
    // The plane point (p.x, p.y, 0, 1) transformed, as for a Vector3; z dropped.
    Vector2 operator*(const Vector2& p) const;
    // The smallest axis-aligned rectangle holding the four transformed corners of r.
    KRVRectangle operator*(const KRVRectangle& r) const;
    // The same for a box; an empty box stays empty.
    BoundingBox operator*(const BoundingBox& b) const;

    bool operator==(const Matrix44& o) const { return m_e == o.m_e; }
    bool operator!=(const Matrix44& o) const { return !(*this == o); }

    const std::array<double, 16>& inq_elements() const { return m_e; }

  private:
    std::array<double, 16> m_e;
};
