/*
 * Implements plane transforms on one row-major array of nine doubles. A matrix that cannot be read
 * or inverted becomes the identity, so a caller who must tell failure from a true identity has to
 * look at the answer of invert or at the ok flag.
 */
#include "platform/krvlib/Matrix33.h"

#include <cassert>
#include <cmath>

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/SquareMatrixInverse.h"

KRV_DEFINE_PERSISTENT(Matrix33, "KRVObject", -1)

Matrix33::Matrix33() : m_e{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

Matrix33::Matrix33(double m00, double m01, double m02, double m10, double m11, double m12,
                   double m20, double m21, double m22)
    : m_e{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

Matrix33::Matrix33(KRVIStream& is) : KRVObject(is), m_e{} {
    for (double& v : m_e) {
        is >> v;
    }
    // Checked once after all nine reads, so a stream that fails halfway leaves the identity and
    // not a mixture of read and zero elements.
    if (is.inq_error_state() != 0) {
        set_identity();
    }
}

Matrix33::~Matrix33() = default;

void Matrix33::storer(KRVOStream& os) {
    KRVObject::storer(os);
    for (double v : m_e) {
        os << v;
    }
}

bool Matrix33::is_same_as(const KRVObject* other) const {
    const auto* m = dynamic_cast<const Matrix33*>(other);
    // The cast gives null for a null pointer or another class, so both answer false. Elements
    // compare exactly, without a tolerance.
    return m != nullptr && *m == *this;
}

void Matrix33::dump_on(KRVOStream& os) const {
    for (int r = 0; r < 3; ++r) {
        os << (r == 0 ? "[" : " ");
        for (int c = 0; c < 3; ++c) {
            os << elem(r, c) << (c < 2 ? ", " : (r < 2 ? ";" : "]"));
        }
    }
}

KRVObject* Matrix33::clone() const {
    return new Matrix33(*this);
}

double& Matrix33::elem(int row, int col) {
    // The check vanishes when NDEBUG is defined, so callers must keep to the range. Row 1, column
    // 2 is entry 5.
    assert(row >= 0 && row < 3 && col >= 0 && col < 3);
    return m_e[static_cast<std::size_t>(row * 3 + col)];
}

double Matrix33::elem(int row, int col) const {
    assert(row >= 0 && row < 3 && col >= 0 && col < 3);
    return m_e[static_cast<std::size_t>(row * 3 + col)];
}

void Matrix33::set_identity() {
    m_e = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

bool Matrix33::is_identity() const {
    return *this == Matrix33();
}

void Matrix33::set_translation(const Vector2& t) {
    m_e = {1, 0, t.x, 0, 1, t.y, 0, 0, 1};
}

// A quarter turn about (1, 0) has c = 0 and s = 1, giving the translation (1, -1); the point (2,
// 0) then lands on (1, 1).
void Matrix33::set_rotation(double angle, const Vector2& centre) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    // T(centre) * R(angle) * T(-centre), written out.
    m_e = {c, -s, centre.x - c * centre.x + s * centre.y,
           s, c,  centre.y - s * centre.x - c * centre.y,
           0, 0,  1};
}

void Matrix33::set_scale(const Vector2& s) {
    m_e = {s.x, 0, 0, 0, s.y, 0, 0, 0, 1};
}

void Matrix33::set_scale(const Vector3& s) {
    m_e = {s.x, 0, 0, 0, s.y, 0, 0, 0, s.z};
}

void Matrix33::set_scale(const Vector2& centre, double factor) {
    set_scale(centre, factor, factor);
}

void Matrix33::set_scale(const Vector2& centre, double sx, double sy) {
    // The translation makes up for the centre's own movement: doubling about (3, 1) gives (-3,
    // -1), so (3, 1) stays put and (4, 1) goes to (5, 1).
    m_e = {sx, 0, centre.x - sx * centre.x, 0, sy, centre.y - sy * centre.y, 0, 0, 1};
}

bool Matrix33::invert() {
    // The array is both source and destination, so invert_square must allow the two to be the
    // same.
    if (krv_matrix::invert_square<3>(m_e, m_e)) {
        return true;
    }
    set_identity();
    return false;
}

Matrix33 Matrix33::inverse(bool* ok) const {
    Matrix33 m(*this);
    bool inverted = m.invert();
    if (ok != nullptr) {
        *ok = inverted;
    }
    return m;
}

Matrix33 Matrix33::operator*(const Matrix33& o) const {
    // The sums go into a separate matrix because each element of both operands is read several
    // times; this also lets *= take the matrix itself.
    Matrix33 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += elem(i, k) * o.elem(k, j);
            }
            r.elem(i, j) = sum;
        }
    }
    return r;
}

Vector2 Matrix33::operator*(const Vector2& p) const {
    Vector3 h = *this * Vector3(p.x, p.y, 1.0);
    // A zero third coordinate has no finite point to divide to, so x and y are returned as they
    // are.
    if (h.z != 0 && h.z != 1) {
        return {h.x / h.z, h.y / h.z};
    }
    return {h.x, h.y};
}

Vector3 Matrix33::operator*(const Vector3& v) const {
    return {m_e[0] * v.x + m_e[1] * v.y + m_e[2] * v.z, m_e[3] * v.x + m_e[4] * v.y + m_e[5] * v.z,
            m_e[6] * v.x + m_e[7] * v.y + m_e[8] * v.z};
}

Matrix33 unit_square_to_points(const Vector2& origin, const Vector2& x_end, const Vector2& y_end) {
    Vector2 u = x_end - origin;
    Vector2 v = y_end - origin;
    // The two edges become the first two columns and origin the translation. With origin (1, 1),
    // x_end (3, 1) and y_end (1, 4) the edges are (2, 0) and (0, 3), and (1, 0) maps to (3, 1).
    return Matrix33(u.x, v.x, origin.x, u.y, v.y, origin.y, 0, 0, 1);
}

Matrix33 points_to_unit_square(const Vector2& origin, const Vector2& x_end, const Vector2& y_end,
                               bool* ok) {
    return unit_square_to_points(origin, x_end, y_end).inverse(ok);
}
