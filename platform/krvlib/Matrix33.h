#pragma once
// Matrix33: a 3 x 3 matrix, the homogeneous form of a plane transform,
// persistent.
//
// Matrices act on column vectors (x, y, 1); the product A * B applies B
// first; elements are numbered (row, column) from 0 and stored row by row, so
// the translation sits in elements (0, 2) and (1, 2). Angles are in radians,
// positive anticlockwise. Every set_ operation replaces the whole matrix.
// Stream form: the nine elements as doubles, row by row.

#include <array>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"

class Matrix33 : public KRVObject {
  public:
    // The identity.
    Matrix33();
    // The nine elements row by row.
    Matrix33(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
             double m21, double m22);
    Matrix33(const Matrix33&) = default;
    Matrix33& operator=(const Matrix33&) = default;
    explicit Matrix33(KRVIStream& is);
    ~Matrix33() override;

    KRV_DECLARE_PERSISTENT(Matrix33)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // Element (row, column); row and column must be 0 to 2.
    double& elem(int row, int col);
    double elem(int row, int col) const;

    void set_identity();
    bool is_identity() const;
    // A move by t.
    void set_translation(const Vector2& t);
    // A turn by angle radians about centre.
    void set_rotation(double angle, const Vector2& centre = Vector2());
    // A scale by (s.x, s.y) about the origin.
    void set_scale(const Vector2& s);
    // The diagonal matrix (s.x, s.y, s.z); (sx, sy, 1) is a plane scale.
    void set_scale(const Vector3& s);
    // A uniform scale by factor about centre: centre stays where it is.
    void set_scale(const Vector2& centre, double factor);
    // A scale by (sx, sy) about centre.
    void set_scale(const Vector2& centre, double sx, double sy);

    // Inverts the matrix in place and answers true. A matrix that cannot be
    // inverted (singular or nearly so, or holding a NaN or an infinity)
    // answers false and becomes the identity.
    bool invert();
    // The inverse, or the identity when there is none; ok (when given) says
    // which.
    Matrix33 inverse(bool* ok = nullptr) const;

    Matrix33 operator*(const Matrix33& o) const;
    Matrix33& operator*=(const Matrix33& o) { return *this = *this * o; }
    // The plane point p, as (p.x, p.y, 1), transformed; divided through by
    // the resulting third coordinate when that is neither 0 nor 1.
    Vector2 operator*(const Vector2& p) const;
    // The plain matrix-vector product.
    Vector3 operator*(const Vector3& v) const;

    bool operator==(const Matrix33& o) const { return m_e == o.m_e; }
    bool operator!=(const Matrix33& o) const { return !(*this == o); }

    const std::array<double, 9>& inq_elements() const { return m_e; }

  private:
    std::array<double, 9> m_e;
};

// The affine map that takes origin to (0, 0), x_end to (1, 0) and y_end to
// (0, 1): a parallelogram with corners origin, x_end, y_end onto the unit
// square. When the three points lie on one line there is no such map: the
// answer is the identity and ok (when given) is set false.
Matrix33 points_to_unit_square(const Vector2& origin, const Vector2& x_end, const Vector2& y_end,
                               bool* ok = nullptr);
// The inverse map: (0, 0) to origin, (1, 0) to x_end, (0, 1) to y_end. Always
// defined (a degenerate parallelogram flattens the square).
Matrix33 unit_square_to_points(const Vector2& origin, const Vector2& x_end, const Vector2& y_end);
