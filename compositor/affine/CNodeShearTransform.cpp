/*
 * Builds one transform from six separately animated tracks: a point is turned, scaled per axis,
 * sheared along x and then moved. inq_node_transform reads all six at the same frame, converting
 * the angles from degrees and the shear angle into a factor. Mirroring depends on the lowered
 * minimum of the scale tracks, so set_scale_minima runs both when a new node is built and when
 * loading finishes.
 */
#include "compositor/affine/CNodeShearTransform.h"

#include <cmath>

#include "compositor/affine/AffineSubColumns.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector.h"
#include "platform/krvlib/Vector3.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"

namespace {

// Below the scale track's own minimum, so the shear node can mirror.
constexpr double mirror_minimum = -1e14;

}  // namespace

CNODE_DEFINE_CLASS_RECORD(CNodeShearTransform)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeShearTransform)

CNodeShearTransform::CNodeShearTransform() {
    add_labelled(1, new NumericXSubColumn(), "E/W");
    add_labelled(2, new NumericYSubColumn(), "N/S");
    add_labelled(3, new AngleSubColumn(), "Angle");
    add_labelled(4, new ScaleSubColumn(), "X Scale");
    // Label 5 is not added yet; set_scale_minima skips a label whose cast gives null, and the
    // second call covers it.
    set_scale_minima();
    add_labelled(5, new ScaleSubColumn(), "Y Scale");
    set_scale_minima();
    add_labelled(6, new AngleSubColumn(), "Shear");
}

CNodeShearTransform::CNodeShearTransform(const CNodeShearTransform& other) = default;

CNodeShearTransform::CNodeShearTransform(KRVIStream& is) : CNodeAffineTransform(is) {}

CNodeShearTransform::~CNodeShearTransform() = default;

void CNodeShearTransform::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

void CNodeShearTransform::set_scale_minima() {
    for (unsigned long label : {4UL, 5UL}) {
        if (auto* sub = dynamic_cast<NumericSubColumn*>(inq_subcolumn(label))) {
            sub->set_minimum_values(Vector{mirror_minimum, mirror_minimum});
        }
    }
}

bool CNodeShearTransform::load_finished_with_abort() {
    // On an abort the minima are left as they are.
    if (XSNode::load_finished_with_abort()) {
        return true;
    }
    set_scale_minima();
    return false;
}

Vector2 CNodeShearTransform::inq_translate(int frame) const {
    return Vector2(inq_value(1, frame, 0.0), inq_value(2, frame, 0.0));
}

double CNodeShearTransform::inq_z_angle(int frame) const {
    return inq_value(3, frame, 0.0);
}

Vector2 CNodeShearTransform::inq_scale(int frame) const {
    return Vector2(inq_value(4, frame, 1.0), inq_value(5, frame, 1.0));
}

double CNodeShearTransform::inq_shear(int frame) const {
    // A shear of 45 degrees gives k = -1, so (0, 10) goes to (-10, 10); towards 90 degrees the
    // tangent grows without bound.
    return -std::tan(to_radians(inq_value(6, frame, 0.0)));
}

Matrix44 CNodeShearTransform::inq_node_transform(int frame) {
    const double y = inq_value(2, frame, 0.0);
    const double x = inq_value(1, frame, 0.0);
    const double a = to_radians(inq_value(3, frame, 0.0));
    const double sx = inq_value(4, frame, 1.0);
    const double sy = inq_value(5, frame, 1.0);
    const double k = inq_shear(frame);
    Matrix33 translate;
    translate.set_translation(Vector2(x, y));
    Matrix33 rotate;
    rotate.set_rotation(a, Vector2(0.0, 0.0));
    Matrix33 scale;
    scale.set_scale(Vector3(sx, sy, 1.0));
    const Matrix33 shear(1.0, k, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    // The factors act from right to left, and the move comes last so that it is neither scaled nor
    // sheared. With angle 0, scales (2, 1), k = -1 and move (5, 0), the point (3, 4) goes to (6,
    // 4), then (2, 4), then (7, 4).
    return Matrix44(translate * ((shear * scale) * rotate));
}
