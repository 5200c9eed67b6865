// The camera node: its tracks, its matrix, the minimum width and its stream
// forms.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/tests/AffineFixtures.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/SubColumn.h"

namespace {

class CameraNode : public ::testing::Test, public AffineScene {};

// Compares with a tolerance of 1e-9, since the rotations bring in sines and cosines that are not
// exact.
void expect_maps(const Matrix44& m, Vector2 from, Vector2 to) {
    const Vector2 got = apply(m, from);
    EXPECT_NEAR(got.x, to.x, 1e-9);
    EXPECT_NEAR(got.y, to.y, 1e-9);
}

TEST_F(CameraNode, NewCameraHasMoveAngleAndSizeTracks) {
    auto* camera = add<CNodeCamera>();
    // In list order, which is not the numeric order of the labels: the position column comes first
    // although its label is the highest.
    const unsigned long labels[] = {5, 3, 4};
    const char* headers[] = {"Move", "Angle", "Size"};
    const KRVLinkedList* list = camera->inq_column()->inq_sub_column_list();
    // Asserted, not merely expected, because the loop below indexes three entries.
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* sub = static_cast<SubColumn*>(list->inq_at(i));
        EXPECT_EQ(sub->inq_label(), labels[i]);
        EXPECT_EQ(sub->inq_header_text()->str(), headers[i]);
    }
    auto* size = dynamic_cast<NumericSubColumn*>(camera->inq_width_subcolumn());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->inq_unit_type(), 2);
    EXPECT_TRUE(camera->inq_is_camera());
    EXPECT_TRUE(camera->inq_is_fielding());
    EXPECT_TRUE(camera->inq_is_generic());
}

TEST_F(CameraNode, DefaultsGiveTheIdentity) {
    auto* camera = add<CNodeCamera>();
    // The scale is 720 divided by the width, so the default width gives 720 / 720 = 1.
    EXPECT_DOUBLE_EQ(camera->inq_camera_width(1), 720.0);
    EXPECT_DOUBLE_EQ(camera->inq_camera_scale(1), 1.0);
    EXPECT_TRUE(camera->inq_node_transform(1).is_identity());
}

TEST_F(CameraNode, HalfWidthDoublesAndThePositionGoesToTheOrigin) {
    auto* camera = add<CNodeCamera>();
    set_key(camera->inq_width_subcolumn(), 1, {360.0});
    set_move(camera->inq_pos_subcolumn(), 1, 10.0, 20.0);
    // 720 / 360 = 2: a narrower camera sees less of the picture and so enlarges it.
    EXPECT_DOUBLE_EQ(camera->inq_camera_scale(1), 2.0);
    EXPECT_EQ(camera->inq_camera_position(1), Vector2(10.0, 20.0));
    EXPECT_EQ(camera->inq_offset(1), Vector2(10.0, 20.0));
    const Matrix44 m = camera->inq_node_transform(1);
    expect_maps(m, Vector2(10.0, 20.0), Vector2(0.0, 0.0));
    // The position is taken off before the scaling: (11 - 10) * 2 = 2. Scaling first would give 11
    // * 2 - 10 = 12.
    expect_maps(m, Vector2(11.0, 20.0), Vector2(2.0, 0.0));
}

TEST_F(CameraNode, AnAngleOf90TurnsThePictureBackBy90) {
    auto* camera = add<CNodeCamera>();
    set_key(camera->inq_angle_subcolumn(), 1, {90.0});
    // The camera's own angle stays positive and in radians; the sign is turned round in the
    // matrix.
    EXPECT_NEAR(camera->inq_camera_angle(1), 3.141592653589793 / 2.0, 1e-15);
    // Minus 90 degrees: east goes south.
    expect_maps(camera->inq_node_transform(1), Vector2(1.0, 0.0), Vector2(0.0, -1.0));
}

TEST_F(CameraNode, TooSmallAWidthIsReportedAndRendersAtScaleOne) {
    auto* camera = add<CNodeCamera>();
    // Keys keep a width of 1e-9 or more; only the blank value can go lower.
    for (double width : {1e-10, 0.0}) {
        // With no key set, the track answers with its blank value, which is how these widths get
        // to the camera. Dividing 720 by 1e-10 would give a scale of 7.2e12, and by 0 no finite
        // one.
        camera->inq_width_subcolumn()->set_blank_value(width);
        ::testing::internal::CaptureStderr();
        const double scale = camera->inq_camera_scale(1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(scale, 1.0);
        EXPECT_NE(err.find("CNodeCamera"), std::string::npos) << err;
        EXPECT_NE(err.find("Minimum camera width reached.\n"), std::string::npos) << err;
        ::testing::internal::CaptureStderr();
        // Captured a second time, because asking for the matrix must report the width again; the
        // message is not limited to once per node.
        EXPECT_TRUE(camera->inq_node_transform(1).is_identity());
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Minimum camera width reached."),
                  std::string::npos);
    }
}

TEST_F(CameraNode, OlderStreamsCarryFourLongsThatAreSkipped) {
    // 94 and 95 lie on either side of the change: a version 94 stream is written with four extra
    // longs and a version 95 stream with none.
    for (int version : {80, 94, 95, 150}) {
        SCOPED_TRACE(version);
        OldNodeWriter writer(marked_descriptor<CNodeCamera>("OldCamera"), version,
                             version < 95 ? 4 : 0);
        auto node = read_old_layout<CNodeCamera>(writer, version);
        ASSERT_NE(node, nullptr);
        // An intact marker shows that the reader took up neither too few nor too many longs.
        EXPECT_EQ(node->marker, old_layout_marker);
    }
}

}  // namespace
