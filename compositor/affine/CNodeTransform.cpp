/*
 * Turns and scales the picture about a centre c and moves it by t, so that p goes to s Rot(a) (p -
 * c) + c + t. The matrix applies a single translation before the turn and scale, so move and
 * centre are first folded into one offset v. That step divides by s, so a scale without a finite
 * inverse takes a separate path.
 */
#include "compositor/affine/CNodeTransform.h"

#include <cmath>
#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeTransform)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeTransform)

CNodeTransform::CNodeTransform() : CNodeAffineTransform() {
    add_labelled(6, new MoveColumn(), "Move");
    add_labelled(3, new AngleSubColumn(), "Angle");
    add_labelled(4, new ScaleSubColumn(), "Scale");
    add_labelled(5, new NumericSubColumn(2), "Center");
}

CNodeTransform::CNodeTransform(const CNodeTransform& other) = default;

CNodeTransform::CNodeTransform(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeTransform::~CNodeTransform() = default;

void CNodeTransform::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

bool CNodeTransform::load_finished_with_abort() {
    const bool abort = XSNode::load_finished_with_abort();
    complete_move_column(6, true);
    return abort;
}

Vector2 CNodeTransform::inq_translation(int frame) {
    return affine_columns::inq_translation(inq_pos_subcolumn(), frame);
}

double CNodeTransform::inq_angle(int frame) const {
    return to_radians(inq_value(3, frame, 0.0));
}

double CNodeTransform::inq_scale(int frame) const {
    return inq_value(4, frame, 1.0);
}

Vector2 CNodeTransform::inq_centre(int frame) const {
    SubColumn* centre = inq_centre_subcolumn();
    return Vector2(affine_columns::inq_element(centre, 0, frame, 0.0),
                   affine_columns::inq_element(centre, 1, frame, 0.0));
}

Matrix44 CNodeTransform::inq_node_transform(int frame) {
    const Vector2 t = inq_translation(frame);
    const Vector2 c = inq_centre(frame);
    const double a = inq_angle(frame);
    const double s = inq_scale(frame);
    // A value such as 1e-310 is not zero, yet its inverse overflows to infinity, so it is treated
    // like 0; NaN and infinite scales end here as well.
    if (!std::isfinite(s) || s == 0.0 || !std::isfinite(1.0 / s)) {
        // The scale track keeps keys above zero, but a damaged file may hold
        // a blank scale of 0: the picture then shrinks to the point c + t,
        // with no division by the scale.
        Matrix33 collapse;
        collapse.set_scale(Vector2(0.0, 0.0));
        Matrix33 to_point;
        to_point.set_translation(c + t);
        return Matrix44(to_point * collapse);
    }
    // v is t + c taken back through the turn and the scale, less c. With c = (10, 0), t = (5, 0),
    // a = 0 and s = 2, v.x is 15 / 2 - 10 = -2.5, and the centre goes to 2 * (10 - 2.5) = 15,
    // which is c + t.
    Vector2 v = t + c;
    v.rotate(-a);
    v = v * (1.0 / s);
    // c is subtracted last because it belongs to the input's own coordinates, before the turn and
    // scale.
    v.x = v.x - c.x;
    v.y = v.y - c.y;
    Matrix33 translate;
    translate.set_translation(v);
    Matrix33 rotate;
    rotate.set_rotation(a, Vector2(0.0, 0.0));
    Matrix33 scale;
    scale.set_scale(Vector2(s, s));
    return Matrix44((scale * rotate) * translate);
}
