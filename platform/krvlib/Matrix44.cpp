/*
 * Implements space transforms on sixteen doubles stored row by row, acting on column vectors.
 * Products with smaller types build on one another: a rectangle goes through its bounding box, a
 * box through its corners, a plane point through a space point with z = 0, and that through the
 * full four-element product. Failed reads and inversions leave the identity.
 */
#include "platform/krvlib/Matrix44.h"

#include <cassert>

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/SquareMatrixInverse.h"

KRV_DEFINE_PERSISTENT(Matrix44, "KRVObject", -1)

namespace {
constexpr std::array<double, 16> identity_elements = {1, 0, 0, 0, 0, 1, 0, 0,
                                                      0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

Matrix44::Matrix44() : m_e(identity_elements) {}

// Spreads the plane transform around an untouched z axis: its third row and column move to the
// fourth, so the translation at (0, 2) and (1, 2) ends up at (0, 3) and (1, 3), and z passes
// through unchanged.
Matrix44::Matrix44(const Matrix33& m)
    : m_e{m.elem(0, 0),
          m.elem(0, 1),
          0,
          m.elem(0, 2),  //
          m.elem(1, 0),
          m.elem(1, 1),
          0,
          m.elem(1, 2),  //
          0,
          0,
          1,
          0,  //
          m.elem(2, 0),
          m.elem(2, 1),
          0,
          m.elem(2, 2)} {}

Matrix44::Matrix44(KRVIStream& is) : KRVObject(is), m_e{} {
    for (double& v : m_e) {
        is >> v;
    }
    // One test after the sixteen reads is enough, since an error anywhere replaces the whole
    // matrix.
    if (is.inq_error_state() != 0) {
        set_identity();
    }
}

Matrix44::~Matrix44() = default;

void Matrix44::storer(KRVOStream& os) {
    KRVObject::storer(os);
    for (double v : m_e) {
        os << v;
    }
}

bool Matrix44::is_same_as(const KRVObject* other) const {
    const auto* m = dynamic_cast<const Matrix44*>(other);
    return m != nullptr && *m == *this;
}

void Matrix44::dump_on(KRVOStream& os) const {
    for (int r = 0; r < 4; ++r) {
        os << (r == 0 ? "[" : " ");
        for (int c = 0; c < 4; ++c) {
            os << elem(r, c) << (c < 3 ? ", " : (r < 3 ? ";" : "]"));
        }
    }
}

KRVObject* Matrix44::clone() const {
    return new Matrix44(*this);
}

double& Matrix44::elem(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m_e[static_cast<std::size_t>(row * 4 + col)];
}

double Matrix44::elem(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m_e[static_cast<std::size_t>(row * 4 + col)];
}

void Matrix44::set_identity() {
    m_e = identity_elements;
}

bool Matrix44::is_identity() const {
    // An exact comparison: a product that should cancel out but carries a rounding error answers
    // false.
    return m_e == identity_elements;
}

void Matrix44::set_translation(const Vector3& t) {
    m_e = identity_elements;
    // Entries 3, 7 and 11 are the fourth column of the first three rows, which the fourth
    // coordinate of a point, 1, multiplies.
    m_e[3] = t.x;
    m_e[7] = t.y;
    m_e[11] = t.z;
}

void Matrix44::set_translation(const Vector2& t) {
    set_translation(Vector3(t.x, t.y, 0.0));
}

void Matrix44::set_scale(const Vector3& s) {
    m_e = identity_elements;
    m_e[0] = s.x;
    m_e[5] = s.y;
    m_e[10] = s.z;
}

bool Matrix44::invert() {
    if (krv_matrix::invert_square<4>(m_e, m_e)) {
        return true;
    }
    // Overwrites whatever the failed attempt left in the array, which was also its output.
    set_identity();
    return false;
}

Matrix44 Matrix44::inverse(bool* ok) const {
    // Works on a copy, so this matrix keeps its elements whether or not the inversion succeeds.
    Matrix44 m(*this);
    bool inverted = m.invert();
    if (ok != nullptr) {
        *ok = inverted;
    }
    return m;
}

Matrix44 Matrix44::operator*(const Matrix44& o) const {
    Matrix44 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += elem(i, k) * o.elem(k, j);
            }
            r.elem(i, j) = sum;
        }
    }
    return r;
}

Vector4 Matrix44::operator*(const Vector4& v) const {
    Vector4 r;
    for (int i = 0; i < 4; ++i) {
        r.set_element(i, elem(i, 0) * v.x + elem(i, 1) * v.y + elem(i, 2) * v.z + elem(i, 3) * v.w);
    }
    return r;
}

Vector3 Matrix44::operator*(const Vector3& p) const {
    Vector4 h = *this * Vector4(p, 1.0);
    // Divides only when the transform changed the fourth coordinate; a zero one is left undivided,
    // which avoids infinities.
    if (h.w != 0 && h.w != 1) {
        return {h.x / h.w, h.y / h.w, h.z / h.w};
    }
    return {h.x, h.y, h.z};
}

Vector2 Matrix44::operator*(const Vector2& p) const {
    // The point is taken to lie in the plane z = 0, and the z of the result is dropped.
    return (*this * Vector3(p.x, p.y, 0.0)).inq_xy();
}

KRVRectangle Matrix44::operator*(const KRVRectangle& r) const {
    BoundingBox b = *this * BoundingBox(r);
    return b.inq_rectangle();
}

BoundingBox Matrix44::operator*(const BoundingBox& b) const {
    // An empty box has no corners to transform; adding them would turn nothing into an area.
    if (b.is_empty()) {
        return {};
    }
    Vector2 lo = b.inq_min();
    Vector2 hi = b.inq_max();
    BoundingBox out;
    // All four corners are needed, because a turn can make any of them the outermost. Turning the
    // square from (0, 0) to (1, 1) by 45 degrees puts lo and hi both at x = 0, up to rounding;
    // only the other two corners, at x = 0.71 and -0.71, give the box its width.
    out.add(*this * lo);
    out.add(*this * Vector2(hi.x, lo.y));
    out.add(*this * hi);
    out.add(*this * Vector2(lo.x, hi.y));
    return out;
}
