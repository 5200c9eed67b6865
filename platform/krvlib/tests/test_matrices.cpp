// Plane and space transforms: products, inverses, and the maps the
// compositing and editing code builds from them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Matrix44.h"

namespace {

constexpr double pi = 3.141592653589793;

// Each coordinate is held to the tolerance by itself, so a failure names the axis that is off.
void expect_near(const Vector2& a, const Vector2& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// N appears in no parameter and cannot be deduced, so callers spell out both arguments, as in
// expect_identity<Matrix33, 3>(m).
template <typename M, int N>
void expect_identity(const M& m, double tol = 1e-9) {
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            EXPECT_NEAR(m.elem(r, c), r == c ? 1.0 : 0.0, tol) << "element " << r << "," << c;
        }
    }
}

Matrix33 translation(double x, double y) {
    Matrix33 m;
    m.set_translation(Vector2(x, y));
    return m;
}

// Without a second argument the turn is about Vector2(), which the quarter-turn check below relies
// on being the origin.
Matrix33 rotation(double a, Vector2 c = Vector2()) {
    Matrix33 m;
    m.set_rotation(a, c);
    return m;
}

Matrix33 scale(double x, double y) {
    Matrix33 m;
    m.set_scale(Vector2(x, y));
    return m;
}

}  // namespace

TEST(Matrix33, ProductAppliesRightHandMatrixFirst) {
    Matrix33 t = translation(10, 0);
    Matrix33 s = scale(2, 2);
    // (T * S) p scales first: (1, 1) -> (2, 2) -> (12, 2).
    expect_near((t * s) * Vector2(1, 1), Vector2(12, 2));
    // (S * T) p moves first: (1, 1) -> (11, 1) -> (22, 2).
    expect_near((s * t) * Vector2(1, 1), Vector2(22, 2));
    // Elements are row by row with the translation in column 2.
    EXPECT_EQ(t.elem(0, 2), 10);
    EXPECT_EQ(t.elem(1, 2), 0);
}

TEST(Matrix33, RotationTurnsAnticlockwiseAboutItsCentreLikeVector2Rotate) {
    struct Case {
        double angle;
        Vector2 centre;
    };
    // Covers the origin and centres away from it, a negative angle, and a half turn, where the
    // sine is nearly zero.
    const Case cases[] = {{pi / 2, {0, 0}}, {0.3, {10, -4}}, {-2.5, {-7.25, 3}}, {pi, {1, 1}}};
    for (const Case& c : cases) {
        Matrix33 r = rotation(c.angle, c.centre);
        expect_near(r * c.centre, c.centre);
        Vector2 p(3, 5);
        // Worked out without the matrix: move the centre to the origin, turn, move back. In the
        // first case (3, 5) goes to (-5, 3).
        Vector2 expected = Vector2(p - c.centre).rotate(c.angle) + c.centre;
        expect_near(r * p, expected);
    }
    expect_near(rotation(pi / 2) * Vector2(1, 0), Vector2(0, 1));
}

TEST(Matrix33, ScaleAboutCentreKeepsCentreAndScalesDistances) {
    Matrix33 m;
    m.set_scale(Vector2(4, 6), 3.0);
    expect_near(m * Vector2(4, 6), Vector2(4, 6));
    // The offset from the centre is (1, 0); tripled it is (3, 0), which lands on (7, 6).
    expect_near(m * Vector2(5, 6), Vector2(7, 6));
    m.set_scale(Vector2(4, 6), 2.0, -1.0);
    expect_near(m * Vector2(4, 6), Vector2(4, 6));
    // The factors are separate for each axis: offset (1, 1) becomes (2, -1), so the point lands on
    // (6, 5).
    expect_near(m * Vector2(5, 7), Vector2(6, 5));
    // This form has no centre. The matrix still holds the translation (-4, 12) from the call
    // before; were it kept, (1, 1) would go to (-2, 15) instead of (2, 3).
    m.set_scale(Vector3(2, 3, 1));
    expect_near(m * Vector2(1, 1), Vector2(2, 3));
}

TEST(Matrix33, InverseTimesMatrixIsIdentity) {
    Matrix33 shear(1, 0.4, 0, 0, 1, 0, 0, 0, 1);
    // The third case pairs very unequal factors, with 1e6 and 2.5e-4 in its inverse; the last
    // mixes shear, scale, turn and move, so no element pattern can be taken for granted.
    const Matrix33 cases[] = {
        translation(3, -8),
        rotation(1.1, Vector2(5, 5)),
        scale(1e-6, 4e3),
        shear * scale(2, 0.5) * rotation(-0.7) * translation(100, 200),
    };
    for (const Matrix33& m : cases) {
        // invert() works in place, so a copy is inverted and m stays available for the products.
        Matrix33 inv = m;
        ASSERT_TRUE(inv.invert());
        expect_identity<Matrix33, 3>(inv * m);
        expect_identity<Matrix33, 3>(m * inv);
    }
}

TEST(Matrix33, SingularMatrixFailsToInvertAndBecomesIdentity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In order: a zero column, a second row that is twice the first, nothing but zeros, and a NaN.
    // A NaN determinant is not equal to zero, so a plain comparison with zero would let the last
    // one through.
    const Matrix33 cases[] = {
        scale(0, 1),
        Matrix33(1, 2, 3, 2, 4, 6, 0, 0, 1),
        Matrix33(0, 0, 0, 0, 0, 0, 0, 0, 0),
        Matrix33(nan, 0, 0, 0, 1, 0, 0, 0, 1),
    };
    for (const Matrix33& m : cases) {
        Matrix33 inv = m;
        EXPECT_FALSE(inv.invert());
        EXPECT_TRUE(inv.is_identity());
        // Starts as true, so the false checked below must have been written by inverse().
        bool ok = true;
        EXPECT_TRUE(m.inverse(&ok).is_identity());
        EXPECT_FALSE(ok);
    }
}

TEST(Matrix33, UnitSquareHelpersMapCornersBothWays) {
    // A placed image: bottom-left, bottom-right and top-left corners.
    Vector2 c3(10, 20), c2(110, 40), c0(0, 70);
    bool ok = false;
    Matrix33 to_unit = points_to_unit_square(c3, c2, c0, &ok);
    ASSERT_TRUE(ok);
    expect_near(to_unit * c3, Vector2(0, 0));
    expect_near(to_unit * c2, Vector2(1, 0));
    expect_near(to_unit * c0, Vector2(0, 1));
    Matrix33 back = unit_square_to_points(c3, c2, c0);
    // The corner not passed in follows from the other three: (110, 40) + (0, 70) - (10, 20) =
    // (100, 90).
    expect_near(back * Vector2(1, 1), c2 + c0 - c3);
    Vector2 p(37.5, 44.25);
    expect_near(back * (to_unit * p), p);

    // Three points on one line span no square.
    points_to_unit_square(Vector2(0, 0), Vector2(1, 1), Vector2(2, 2), &ok);
    // ok was still true from the call above, so this shows that failure is written too, not just
    // success.
    EXPECT_FALSE(ok);
}

TEST(Matrix33, GeneralNodeTransformScalesAndTurnsAboutCentreThenMoves) {
    // The node matrix recipe: v = rotate(t + c, -a) / s - c; (S R) T maps p
    // to c + t + s Rot(a) (p - c).
    Vector2 t(30, -12), c(5, 9);
    double a = 0.6, s = 1.75;
    // Chosen so that c + v is (t + c) turned back by a and divided by s. The turn and scale that
    // follow undo both, which leaves c at t + c.
    Vector2 v = Vector2(t + c).rotate(-a) * (1.0 / s);
    v.x -= c.x;
    v.y -= c.y;
    // The translation stands rightmost and so acts first. Scale and rotation may swap places here
    // because both factors are s; with unequal factors their order would matter.
    Matrix33 node = (scale(s, s) * rotation(a)) * translation(v.x, v.y);
    Vector2 p(-3, 14);
    expect_near(node * p, c + t + Vector2(p - c).rotate(a) * s);
    // With these numbers the centre (5, 9) lands on (35, -3), whatever a and s are.
    expect_near(node * c, c + t);
}

TEST(Matrix44, CarriesPlaneTransformAndKeepsZ) {
    Matrix33 m = translation(7, -2) * rotation(0.9, Vector2(1, 2)) * scale(2, 3);
    Matrix44 big(m);
    Vector2 p(4, -6);
    expect_near(big * p, m * p);
    // The plane translation moves from column 2 to column 3, since column 2 now belongs to z.
    EXPECT_EQ(big.elem(0, 3), m.elem(0, 2));
    EXPECT_EQ(big.elem(1, 3), m.elem(1, 2));
    Vector3 q = big * Vector3(p.x, p.y, 5.0);
    EXPECT_NEAR(q.z, 5.0, 1e-12);
    // Products agree with the plane products.
    Matrix33 n = rotation(-0.2) * translation(1, 1);
    expect_near((Matrix44(m) * Matrix44(n)) * p, (m * n) * p);
}

TEST(Matrix44, SetOperationsReplaceTheWholeMatrix) {
    // Starts from a rotation so that elements left over from it would spoil the results below.
    Matrix44 m(rotation(1.0));
    m.set_translation(Vector3(2, 3, 1));
    expect_near(m * Vector2(1, 1), Vector2(3, 4));
    m.set_scale(Vector3(-1, 1, 1));
    expect_near(m * Vector2(5, 6), Vector2(-5, 6));
    EXPECT_EQ(m.elem(0, 1), 0);
}

TEST(Matrix44, InverseTimesMatrixIsIdentityAndSingularFailsToIdentity) {
    Matrix44 general;
    // Listed row by row. The bottom row is (0.5, 0, 0, 1), so an inverse that assumes a bottom row
    // of (0, 0, 0, 1) fails here.
    const double values[16] = {2, 0.5, 0, 3, -1, 4, 0.25, 0, 0, 1, 1, 2, 0.5, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        general.elem(i / 4, i % 4) = values[i];
    }
    const Matrix44 cases[] = {general, Matrix44(rotation(2.2, Vector2(-3, 8)) * scale(0.01, 50))};
    for (const Matrix44& m : cases) {
        Matrix44 inv = m;
        ASSERT_TRUE(inv.invert());
        expect_identity<Matrix44, 4>(inv * m);
    }

    Matrix44 flat;
    // A zero factor on y flattens space onto a plane, and no inverse can bring the lost coordinate
    // back.
    flat.set_scale(Vector3(1, 0, 1));
    EXPECT_FALSE(flat.invert());
    EXPECT_TRUE(flat.is_identity());
    Matrix44 inf;
    // One infinite element is enough to make invert() report failure.
    inf.elem(0, 3) = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(inf.invert());
}

TEST(Matrix44, TransformedRectangleIsTheBoundOfItsTurnedCorners) {
    Matrix44 turn(rotation(pi / 4));
    KRVRectangle r(Vector2(-1, -1), Vector2(1, 1));
    KRVRectangle out = turn * r;
    // The corners lie sqrt(2) from the origin, and an eighth of a turn puts them on the axes, so
    // the bound grows from 1 to sqrt(2) on each side.
    double h = std::sqrt(2.0);
    EXPECT_NEAR(out.inq_left(), -h, 1e-12);
    EXPECT_NEAR(out.inq_right(), h, 1e-12);
    EXPECT_NEAR(out.inq_bottom(), -h, 1e-12);
    EXPECT_NEAR(out.inq_top(), h, 1e-12);

    // A mirror still gives an ordered rectangle.
    Matrix44 flip;
    flip.set_scale(Vector3(-2, 1, 1));
    // x runs from 1 to 3 and is multiplied by -2, giving -2 and -6; the ends have changed places
    // and must be sorted again.
    KRVRectangle mirrored = flip * KRVRectangle(Vector2(1, 0), Vector2(3, 1));
    EXPECT_EQ(mirrored, KRVRectangle(Vector2(-6, 0), Vector2(-2, 1)));

    // An empty box has to stay empty; turning its corners like those of a real box could produce
    // an area.
    EXPECT_TRUE((turn * BoundingBox()).is_empty());
}

TEST(Matrix44, SolvesFourByFourSystemThroughInverse) {
    // Columns (s c.x, s c.y, s, r) of four corners about their centre; the
    // inverse applied to (0, 0, 0, 2) gives weights w with w0 + w2 = 2.
    const Vector2 c[4] = {{-10, -8}, {12, -6}, {9, 7}, {-11, 9}};
    const double s[4] = {1, -1, 1, -1};
    const double row3[4] = {1, 0, 1, 0};
    Matrix44 m;
    // Corner i fills column i; corner 1, for example, gives (-12, 6, -1, 0).
    for (int i = 0; i < 4; ++i) {
        m.elem(0, i) = s[i] * c[i].x;
        m.elem(1, i) = s[i] * c[i].y;
        m.elem(2, i) = s[i];
        m.elem(3, i) = row3[i];
    }
    Matrix44 inv = m;
    ASSERT_TRUE(inv.invert());
    Vector4 w = inv * Vector4(0, 0, 0, 2);
    EXPECT_NEAR(w.x + w.z, 2.0, 1e-9);
    // This is row 2 of the system. Together with w0 + w2 = 2 it means that w1 + w3 is 2 as well.
    EXPECT_NEAR(w.x - w.y + w.z - w.w, 0.0, 1e-9);
    Vector4 back = m * w;
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.w, 2, 1e-9);
}
