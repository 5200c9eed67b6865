/*
 * Looks up three animated tracks by label at each query and combines them into the matrix that
 * brings the scene under the camera. Position and angle enter negated and the width inverted,
 * since the picture moves opposite to the camera. With angle 0, position (100, 0) and half the
 * nominal width, k is 2 and the point (110, 0) lands on (20, 0).
 */
#include "compositor/affine/CNodeCamera.h"

#include "compositor/affine/AffineSubColumns.h"
#include "coversheet/KRVCamera.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/Matrix33.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"

namespace {

// A width at or below this would blow the picture up beyond any use.
constexpr double minimum_width = 1e-10;
// The unit type the Size track shows its values in.
constexpr int size_unit_type = 2;

}  // namespace

CNODE_DEFINE_CLASS_RECORD(CNodeCamera)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeCamera)

CNodeCamera::CNodeCamera() {
    // The queries below find the tracks by these labels, so a label changed here must change there
    // too.
    add_labelled(5, new MoveColumn(), "Move");
    add_labelled(3, new AngleSubColumn(), "Angle");
    auto* size = new WidthSubColumn();
    size->set_unit_type(size_unit_type);
    add_labelled(4, size, "Size");
}

CNodeCamera::CNodeCamera(const CNodeCamera& other) = default;

CNodeCamera::CNodeCamera(KRVIStream& is) : CNodeAffineTransform(is) {
    skip_old_longs(is, 4);
}

CNodeCamera::~CNodeCamera() = default;

void CNodeCamera::storer(KRVOStream& os) {
    CNodeAffineTransform::storer(os);
}

bool CNodeCamera::load_finished_with_abort() {
    const bool abort = XSNode::load_finished_with_abort();
    // Runs even when the base asks to abort, and the base's answer is passed on unchanged.
    complete_move_column(5, true);
    return abort;
}

Vector2 CNodeCamera::inq_camera_position(int frame) {
    return affine_columns::inq_translation(inq_pos_subcolumn(), frame);
}

double CNodeCamera::inq_camera_angle(int frame) const {
    return to_radians(inq_value(3, frame, 0.0));
}

double CNodeCamera::inq_camera_width(int frame) const {
    const double width = inq_value(4, frame, KRVCamera::inq_nominal_camera_width());
    // Written as a greater-than test so that a NaN width also ends in the fallback below.
    if (width > minimum_width) {
        return width;
    }
    KRV_REPORT_ERROR() << "Minimum camera width reached.\n";
    return KRVCamera::inq_nominal_camera_width();
}

double CNodeCamera::inq_camera_scale(int frame) const {
    return KRVCamera::inq_nominal_camera_width() / inq_camera_width(frame);
}

Matrix44 CNodeCamera::inq_node_transform(int frame) {
    const Vector2 position = inq_camera_position(frame);
    Matrix33 translate;
    translate.set_translation(-position);
    Matrix33 rotate;
    rotate.set_rotation(-inq_camera_angle(frame), Vector2(0.0, 0.0));
    const double k = inq_camera_scale(frame);
    Matrix33 scale;
    scale.set_scale(Vector2(k, k));
    // The rightmost factor acts first: bringing the camera position to the origin before the turn
    // and zoom makes both pivot on it.
    return Matrix44((scale * rotate) * translate);
}
