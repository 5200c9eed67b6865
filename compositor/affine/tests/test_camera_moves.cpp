// The camera moves, and the position columns that load completion makes
// from the tracks of older scenes.

#include <gtest/gtest.h>

#include <cmath>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeCameraRotate.h"
#include "compositor/affine/CNodeCameraSize.h"
#include "compositor/affine/CNodeCameraTranslate.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/affine/tests/AffineFixtures.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"

namespace {

void expect_move_maps(const Matrix44& m, Vector2 from, Vector2 to) {
    const Vector2 got = apply(m, from);
    EXPECT_NEAR(got.x, to.x, 1e-9);
    EXPECT_NEAR(got.y, to.y, 1e-9);
}

// Replaces the node's position column by the tracks an older scene kept:
// numeric tracks labelled 1 (x, or the pair) and, when given, 2 (y).
void make_old_column(XSNode* node, unsigned long move_label, int elements, bool pair) {
    Column* column = node->inq_column();
    // The track is detached before it is deleted, so that the column does not keep a pointer to
    // freed memory. A node without that track skips this step.
    if (SubColumn* move = node->inq_subcolumn(move_label)) {
        delete column->remove_sub_column(move);
    }
    // Goes over labels 1 and 2 for a pair of tracks, or label 1 alone, in which case a two-element
    // track holds x and y together.
    for (unsigned long label = 1; label <= (pair ? 2UL : 1UL); ++label) {
        auto* old = new NumericSubColumn(elements);
        old->init_after_construction();
        old->set_label(label);
        column->add_sub_column(old, nullptr);
    }
}

class CameraMoves : public ::testing::Test, public AffineScene {};

// Covers the state between construction and load completion: the track labelled 1 is there but the
// position column is not, and the missing column must read as no movement, in a clone as well.
TEST_F(CameraMoves, ACameraMoveWithoutItsPositionColumnMovesNothing) {
    CNodeCameraTranslate move;
    ASSERT_NE(move.inq_subcolumn(1), nullptr);
    EXPECT_EQ(move.inq_subcolumn(1)->inq_header_text()->str(), "E/W - N/S");
    EXPECT_EQ(move.inq_translate_subcolumn(), nullptr);
    EXPECT_EQ(move.inq_translation(1), Vector2(0.0, 0.0));
    EXPECT_EQ(move.inq_offset(1), Vector2(0.0, 0.0));
    expect_move_maps(move.inq_node_transform(1), Vector2(3.0, 4.0), Vector2(3.0, 4.0));
    std::unique_ptr<KRVObject> copy(move.clone());
    EXPECT_EQ(static_cast<CNodeCameraTranslate*>(copy.get())->inq_translation(1),
              Vector2(0.0, 0.0));
}

TEST_F(CameraMoves, LoadingACameraMoveTurnsItsOldTrackIntoThePositionColumn) {
    auto* move = new CNodeCameraTranslate();
    move->add_to_graph(&graph);
    // Keyed before completion, so the value has to be carried over from the old track into the new
    // column.
    set_key(move->inq_subcolumn(1), 1, {3.0, 4.0});
    EXPECT_FALSE(move->load_finished_with_abort());
    MoveColumn* position = move->inq_translate_subcolumn();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->inq_header_text()->str(), "Move");
    // One track with two elements becomes a combined column, with x and y keyed together.
    EXPECT_EQ(position->inq_mode(), MoveColumn::COMBINED_MODE);
    // The old track must be gone, or the position would be held in two places.
    EXPECT_EQ(move->inq_column()->find_sub_column(1), nullptr);
    EXPECT_EQ(move->inq_translation(1), Vector2(3.0, 4.0));
    // The move keeps its sign: a camera move by (3, 4) moves the picture so.
    expect_move_maps(move->inq_node_transform(1), Vector2(1.0, 1.0), Vector2(4.0, 5.0));
}

TEST_F(CameraMoves, RotateTurnsBackAndSizeZooms) {
    CNodeCameraRotate rotate;
    CNodeCameraSize size;
    EXPECT_EQ(rotate.inq_angle_subcolumn()->inq_header_text()->str(), "");
    EXPECT_EQ(size.inq_width_subcolumn()->inq_header_text()->str(), "");
    EXPECT_EQ(size.inq_width_subcolumn()->inq_unit_type(), 2);
    // Without keys both nodes leave the picture alone: no angle, and a width that gives scale 1.
    EXPECT_TRUE(size.inq_node_transform(1).is_identity());
    EXPECT_TRUE(rotate.inq_node_transform(1).is_identity());

    auto* r = add_unregistered(new CNodeCameraRotate());
    auto* s = add_unregistered(new CNodeCameraSize());
    set_key(r->inq_angle_subcolumn(), 1, {30.0});
    set_key(s->inq_width_subcolumn(), 1, {360.0});
    // The sign is reversed as for the full camera: an angle of 30 takes (1, 0) to about (0.866,
    // -0.5).
    const double a = -30.0 * 3.141592653589793 / 180.0;
    expect_move_maps(r->inq_node_transform(1), Vector2(1.0, 0.0),
                     Vector2(std::cos(a), std::sin(a)));
    EXPECT_EQ(r->inq_centre(1), Vector2(0.0, 0.0));
    EXPECT_DOUBLE_EQ(s->inq_camera_width(1), 360.0);
    // A width of 360 gives 720 / 360 = 2, so (1.5, -2) goes to (3, -4).
    expect_move_maps(s->inq_node_transform(1), Vector2(1.5, -2.0), Vector2(3.0, -4.0));
}

TEST_F(CameraMoves, OlderStreamsCarryOneLongThatIsSkipped) {
    for (int version : {90, 94, 95, 150}) {
        SCOPED_TRACE(version);
        // These three classes carry one long before version 95, where the full camera carries
        // four, so the count cannot be shared between the two tests.
        const int longs = version < 95 ? 1 : 0;
        OldNodeWriter rotate(marked_descriptor<CNodeCameraRotate>("OldCameraRotate"), version,
                             longs);
        auto r = read_old_layout<CNodeCameraRotate>(rotate, version);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->marker, old_layout_marker);
        OldNodeWriter size(marked_descriptor<CNodeCameraSize>("OldCameraSize"), version, longs);
        auto s = read_old_layout<CNodeCameraSize>(size, version);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->marker, old_layout_marker);
        OldNodeWriter move(marked_descriptor<CNodeCameraTranslate>("OldCameraMove"), version,
                           longs);
        auto m = read_old_layout<CNodeCameraTranslate>(move, version);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->marker, old_layout_marker);
    }
}

// Takes three node types through load completion, since each keeps its position column under a
// different label: 6, 5 and 2. The layout of the old tracks decides the mode of the new column,
// and the keyed values must come through unchanged.
TEST_F(CameraMoves, OldPositionTracksBecomeThePositionColumnOnLoad) {
    auto* transform = add<CNodeTransform>();
    // Two tracks of one element each, x under label 1 and y under label 2, which become a column
    // in separate mode.
    make_old_column(transform, 6, 1, true);
    set_key(transform->inq_subcolumn(1), 1, {5.0});
    set_key(transform->inq_subcolumn(2), 1, {-6.0});
    EXPECT_FALSE(transform->load_finished_with_abort());
    ASSERT_NE(transform->inq_pos_subcolumn(), nullptr);
    EXPECT_EQ(transform->inq_pos_subcolumn()->inq_mode(), MoveColumn::SEPARATE_MODE);
    EXPECT_EQ(transform->inq_column()->find_sub_column(1), nullptr);
    EXPECT_EQ(transform->inq_column()->find_sub_column(2), nullptr);
    EXPECT_EQ(transform->inq_translation(1), Vector2(5.0, -6.0));

    auto* camera = add<CNodeCamera>();
    // One track of two elements under label 1, which becomes a column in combined mode.
    make_old_column(camera, 5, 2, false);
    set_key(camera->inq_subcolumn(1), 1, {7.0, 8.0});
    EXPECT_FALSE(camera->load_finished_with_abort());
    ASSERT_NE(camera->inq_pos_subcolumn(), nullptr);
    EXPECT_EQ(camera->inq_pos_subcolumn()->inq_mode(), MoveColumn::COMBINED_MODE);
    EXPECT_EQ(camera->inq_camera_position(1), Vector2(7.0, 8.0));

    auto* translate = add<CNodeTranslate>();
    // A pair would not do here: its y track would take label 2, the label this node uses for the
    // position column itself.
    make_old_column(translate, 2, 2, false);
    set_key(translate->inq_subcolumn(1), 1, {1.0, 2.0});
    EXPECT_FALSE(translate->load_finished_with_abort());
    EXPECT_EQ(translate->inq_translation(1), Vector2(1.0, 2.0));
    EXPECT_EQ(translate->inq_column()->find_sub_column(1), nullptr);

    // A column that has its position column already is left alone.
    auto* current = add<CNodeTransform>();
    // The pointer shows that the column was not replaced, and the count that no second one was
    // added beside it.
    MoveColumn* before = current->inq_pos_subcolumn();
    const int count = current->inq_column()->inq_sub_column_list()->count();
    EXPECT_FALSE(current->load_finished_with_abort());
    EXPECT_EQ(current->inq_pos_subcolumn(), before);
    EXPECT_EQ(current->inq_column()->inq_sub_column_list()->count(), count);
}

}  // namespace
