// The affine transform nodes: their tracks, their matrices at a frame and
// their stream forms, older layouts included.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/affine/CNodeHorFlip.h"
#include "compositor/affine/CNodeNSTranslate.h"
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeShearTransform.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/affine/CNodeVerFlip.h"
#include "compositor/affine/CNodeXScale.h"
#include "compositor/affine/CNodeXYScale.h"
#include "compositor/affine/CNodeYScale.h"
#include "compositor/affine/CNodeZTranslate.h"
#include "compositor/affine/tests/AffineFixtures.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/SubColumn.h"

namespace {

// Needed for one expectation only: inq_angle answers radians for a track keyed in degrees.
constexpr double pi = 3.141592653589793;

// What the tests compare of a sub-column; its values and limits are checked apart.
struct Track {
    unsigned long label;
    std::string header;
};

// Reads the tracks in list order, so a change of order shows up as well as a changed label. The
// node must already have a column, because the result of inq_column() is dereferenced unchecked.
std::vector<Track> tracks_of(const XSNode* node) {
    std::vector<Track> found;
    const KRVLinkedList* list = node->inq_column()->inq_sub_column_list();
    for (int i = 0; i < list->count(); ++i) {
        auto* sub = static_cast<SubColumn*>(list->inq_at(i));
        const KRVString* header = sub->inq_header_text();
        // A sub-column without a header text counts as one with an empty header, so the comparison
        // never meets a null pointer.
        found.push_back({sub->inq_label(), header != nullptr ? header->str() : std::string()});
    }
    return found;
}

// The size is asserted first because the loop indexes both vectors by the same i. A failed
// assertion leaves only this helper; the calling test goes on to its next node.
void expect_tracks(const XSNode* node, const std::vector<Track>& expected) {
    const std::vector<Track> found = tracks_of(node);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].label, expected[i].label) << i;
        EXPECT_EQ(found[i].header, expected[i].header) << i;
    }
}

// Compares within 1e-9 because a matrix built from sines and cosines is not exact: the cosine of
// 90 degrees comes out near 6e-17 rather than 0. The failure message names the source point, since
// one matrix is often tried with several.
void expect_transform_maps(const Matrix44& m, Vector2 from, Vector2 to) {
    const Vector2 got = apply(m, from);
    EXPECT_NEAR(got.x, to.x, 1e-9) << "(" << from.x << ", " << from.y << ")";
    EXPECT_NEAR(got.y, to.y, 1e-9) << "(" << from.x << ", " << from.y << ")";
}

// gtest constructs a new fixture for each test, so nodes and keys of one test do not reach
// another.
class TransformNodes : public ::testing::Test, public AffineScene {};

// The labels need not follow the track order: the first track of CNodeTransform has label 6 and
// the second has label 3. Position and label are therefore both pinned down.
TEST_F(TransformNodes, NewNodesHaveTheirTracksInOrder) {
    expect_tracks(add<CNodeTransform>(), {{6, "Move"}, {3, "Angle"}, {4, "Scale"}, {5, "Center"}});
    expect_tracks(add<CNodeTranslate>(), {{2, "Move"}});
    expect_tracks(add<CNodeNSTranslate>(), {{1, "N/S"}});
    expect_tracks(add<CNodeEWTranslate>(), {{1, "E/W"}});
    expect_tracks(add<CNodeRotate>(), {{1, "Angle"}});
    expect_tracks(add<CNodeScale>(), {{1, "Scale"}});
    expect_tracks(add<CNodeXScale>(), {{1, "XScale"}});
    expect_tracks(add<CNodeYScale>(), {{1, "YScale"}});
    expect_tracks(add<CNodeXYScale>(), {{1, "X Scale"}, {2, "Y Scale"}});
    expect_tracks(add<CNodeHorFlip>(), {});
    expect_tracks(add<CNodeVerFlip>(), {});
    expect_tracks(
        add<CNodeShearTransform>(),
        {{1, "E/W"}, {2, "N/S"}, {3, "Angle"}, {4, "X Scale"}, {5, "Y Scale"}, {6, "Shear"}});
    // Constructed directly instead of through add, so the constructor alone must give it the
    // column that tracks_of dereferences.
    CNodeZTranslate z;
    expect_tracks(&z, {{1, "Z"}});
    EXPECT_EQ(static_cast<NumericSubColumn*>(z.inq_subcolumn(1))->inq_unit_type(), 6);
}

// No key is set, so the matrices come from the tracks' default values. The flips are left out
// because they mirror without any track and are never the identity.
TEST_F(TransformNodes, DefaultsGiveTheIdentity) {
    std::vector<DWNode*> nodes = {add<CNodeTransform>(),   add<CNodeTranslate>(),
                                  add<CNodeNSTranslate>(), add<CNodeEWTranslate>(),
                                  add<CNodeRotate>(),      add<CNodeScale>(),
                                  add<CNodeXScale>(),      add<CNodeYScale>(),
                                  add<CNodeXYScale>(),     add<CNodeShearTransform>()};
    // The moves translate by (x, y, 1): identity in the picture plane.
    for (DWNode* node : nodes) {
        // The nodes share one loop, so the class name is what tells a failure of one from a
        // failure of another.
        SCOPED_TRACE(node->class_name());
        // The origin betrays a stray move. The second point has unequal coordinates of opposite
        // sign, so a doubled scale, a mirror or swapped axes would also show.
        for (Vector2 p : {Vector2(0.0, 0.0), Vector2(3.0, -7.0)}) {
            expect_transform_maps(node->inq_node_transform(1), p, p);
        }
    }
}

// Each step has its own frame and reads the matrix right after setting its keys. Frame 3 keys all
// four tracks, so nothing there depends on what the earlier steps left behind.
TEST_F(TransformNodes, TransformScalesTurnsAndMovesAboutTheCentre) {
    auto* t = add<CNodeTransform>();
    // Scale 2, nothing else: every coordinate doubles.
    set_key(t->inq_scale_subcolumn(), 1, {2.0});
    expect_transform_maps(t->inq_node_transform(1), Vector2(3.0, -4.0), Vector2(6.0, -8.0));

    // Scale 1 and angle 0: a pure move, whatever the centre.
    set_key(t->inq_scale_subcolumn(), 2, {1.0});
    // With unit scale the centre cancels out: (1, 1) - (7, -3) + (7, -3) + (10, 20) = (11, 21). A
    // centre applied on one side only would shift the result by 7 and -3.
    set_move(t->inq_pos_subcolumn(), 2, 10.0, 20.0);
    set_key(t->inq_centre_subcolumn(), 2, {7.0, -3.0});
    expect_transform_maps(t->inq_node_transform(2), Vector2(1.0, 1.0), Vector2(11.0, 21.0));

    // Any angle and scale: the centre goes to centre + move, and a point at
    // distance 1 east of the centre goes s along the turned direction.
    set_key(t->inq_scale_subcolumn(), 3, {3.0});
    set_key(t->inq_angle_subcolumn(), 3, {90.0});
    set_move(t->inq_pos_subcolumn(), 3, 10.0, 20.0);
    set_key(t->inq_centre_subcolumn(), 3, {7.0, -3.0});
    EXPECT_NEAR(t->inq_angle(3), 90.0 * pi / 180.0, 1e-15);
    const Matrix44 m = t->inq_node_transform(3);
    // The centre itself has no offset to scale or turn, so only the move acts: (7 + 10, -3 + 20) =
    // (17, 17).
    expect_transform_maps(m, Vector2(7.0, -3.0), Vector2(17.0, 17.0));
    // The offset from the centre is (1, 0). Scaled by 3 and turned by 90 degrees it becomes (0,
    // 3), which added to (17, 17) gives (17, 20). A turn the other way would give (17, 14).
    expect_transform_maps(m, Vector2(8.0, -3.0), Vector2(17.0, 20.0));
}

// The zero goes in as the track's default value, and no scale key is set to replace it.
TEST_F(TransformNodes, AZeroScaleFromADamagedFileShrinksToThePointWithoutNaNs) {
    auto* t = add<CNodeTransform>();
    t->inq_scale_subcolumn()->set_default_values(Vector{0.0});
    set_move(t->inq_pos_subcolumn(), 1, 4.0, 5.0);
    const Matrix44 m = t->inq_node_transform(1);
    // Every element is looked at, since a NaN outside the ones that carry x and y would not show
    // in the mapped point below.
    for (double e : m.inq_elements()) {
        EXPECT_TRUE(std::isfinite(e));
    }
    // At scale 0 every point falls on centre + move, here (0, 0) + (4, 5). The tolerance also
    // admits a tiny scale in place of zero: 30 times the scale must stay within 1e-9.
    expect_transform_maps(m, Vector2(30.0, -20.0), Vector2(4.0, 5.0));
}

// Most nodes are tried on a point with unequal coordinates or with a change on one axis only, so
// that mixing up x and y fails.
TEST_F(TransformNodes, MovesFlipsScalesAndRotations) {
    auto* ns = add<CNodeNSTranslate>();
    set_key(ns->inq_subcolumn(1), 1, {5.0});
    // Compared exactly: the keyed value should come through untouched, with 0 on the axis the node
    // does not move.
    EXPECT_EQ(ns->inq_translation(1), Vector2(0.0, 5.0));
    expect_transform_maps(ns->inq_node_transform(1), Vector2(1.0, 1.0), Vector2(1.0, 6.0));

    auto* ew = add<CNodeEWTranslate>();
    set_key(ew->inq_subcolumn(1), 1, {5.0});
    EXPECT_EQ(ew->inq_translation(1), Vector2(5.0, 0.0));
    expect_transform_maps(ew->inq_node_transform(1), Vector2(1.0, 1.0), Vector2(6.0, 1.0));

    auto* mv = add<CNodeTranslate>();
    set_move(mv->inq_translate_subcolumn(), 1, -2.0, 3.0);
    EXPECT_EQ(mv->inq_offset(1), Vector2(-2.0, 3.0));
    expect_transform_maps(mv->inq_node_transform(1), Vector2(1.0, 1.0), Vector2(-1.0, 4.0));

    // The horizontal flip negates x and keeps y, and the vertical flip below does the reverse.
    expect_transform_maps(add<CNodeHorFlip>()->inq_node_transform(1), Vector2(2.0, 3.0),
                          Vector2(-2.0, 3.0));
    expect_transform_maps(add<CNodeVerFlip>()->inq_node_transform(1), Vector2(2.0, 3.0),
                          Vector2(2.0, -3.0));

    auto* xs = add<CNodeXScale>();
    set_key(xs->inq_scale_subcolumn(), 1, {3.0});
    expect_transform_maps(xs->inq_node_transform(1), Vector2(2.0, 3.0), Vector2(6.0, 3.0));
    auto* ys = add<CNodeYScale>();
    set_key(ys->inq_scale_subcolumn(), 1, {3.0});
    expect_transform_maps(ys->inq_node_transform(1), Vector2(2.0, 3.0), Vector2(2.0, 9.0));
    auto* xy = add<CNodeXYScale>();
    set_key(xy->inq_x_scale_subcolumn(), 1, {2.0});
    set_key(xy->inq_y_scale_subcolumn(), 1, {0.5});
    // Factors exchanged between the axes would give (1, 8) instead of (4, 2).
    expect_transform_maps(xy->inq_node_transform(1), Vector2(2.0, 4.0), Vector2(4.0, 2.0));

    auto* rot = add<CNodeRotate>();
    set_key(rot->inq_angle_subcolumn(), 1, {90.0});
    // A positive angle turns from the x axis towards the y axis; the opposite sense would give (0,
    // -1).
    expect_transform_maps(rot->inq_node_transform(1), Vector2(1.0, 0.0), Vector2(0.0, 1.0));
    // This node has an angle track but no centre track, so it turns about the origin.
    EXPECT_EQ(rot->inq_centre(1), Vector2(0.0, 0.0));

    CNodeZTranslate z;
    // A node that moves in depth must leave the picture plane alone, so its in-plane translation
    // is zero too.
    EXPECT_TRUE(z.inq_node_transform(1).is_identity());
    EXPECT_EQ(z.inq_translation(1), Vector2(0.0, 0.0));
}

// The factor for 45 degrees is -1 and multiplies y: x becomes 3 - 2 = 1 for the first point and -1
// - 5 = -6 for the second, while y stays.
TEST_F(TransformNodes, ShearOf45MapsXToXMinusY) {
    auto* shear = add<CNodeShearTransform>();
    set_key(shear->inq_shear_subcolumn(), 1, {45.0});
    EXPECT_NEAR(shear->inq_shear(1), -1.0, 1e-12);
    expect_transform_maps(shear->inq_node_transform(1), Vector2(3.0, 2.0), Vector2(1.0, 2.0));
    expect_transform_maps(shear->inq_node_transform(1), Vector2(-1.0, 5.0), Vector2(-6.0, 5.0));

    // A negative scale mirrors: the minima are far below zero.
    auto* mirror = add<CNodeShearTransform>();
    // A separate node is used so that the 45 degree shear does not mix into the mirror. Only x is
    // keyed; y keeps its default of 1, as the next line confirms.
    set_key(mirror->inq_scale_x_subcolumn(), 2, {-1.0});
    EXPECT_EQ(mirror->inq_scale(2), Vector2(-1.0, 1.0));
    expect_transform_maps(mirror->inq_node_transform(2), Vector2(3.0, 2.0), Vector2(-3.0, 2.0));

    // The angle query answers degrees, unlike every other angle query.
    set_key(shear->inq_z_angle_subcolumn(), 3, {30.0});
    EXPECT_DOUBLE_EQ(shear->inq_z_angle(3), 30.0);
    set_key(shear->inq_x_translate_subcolumn(), 3, {4.0});
    set_key(shear->inq_y_translate_subcolumn(), 3, {-5.0});
    EXPECT_EQ(shear->inq_translate(3), Vector2(4.0, -5.0));
}

TEST_F(TransformNodes, ShearScaleMinimaAreRestoredOnLoad) {
    auto* shear = add<CNodeShearTransform>();
    auto* x_scale = static_cast<NumericSubColumn*>(shear->inq_scale_x_subcolumn());
    auto* y_scale = static_cast<NumericSubColumn*>(shear->inq_scale_y_subcolumn());
    EXPECT_EQ(x_scale->inq_minimum_values(), (Vector{-1e14, -1e14}));
    // Puts in positive minima, as loaded data might, which would rule out the negative scales used
    // for mirroring. They have one component, so the load must bring back both the value and the
    // two-component form.
    x_scale->set_minimum_values(Vector{1e-9});
    y_scale->set_minimum_values(Vector{1e-9});
    // False means that loading may go on; the call is made for its side effect on the minima.
    EXPECT_FALSE(shear->load_finished_with_abort());
    EXPECT_EQ(x_scale->inq_minimum_values(), (Vector{-1e14, -1e14}));
    EXPECT_EQ(y_scale->inq_minimum_values(), (Vector{-1e14, -1e14}));
}

// Writes the node with its class header and reads it back through the static reader, which hands
// over a new node that the test owns.
TEST_F(TransformNodes, StreamRoundTripKeepsTheNodeAndItsColumnLabel) {
    auto* t = add<CNodeTransform>();
    t->set_position(Vector2(5.0, 6.0));
    BinOStream os;
    os.insert_with_class_hdr(t);
    // The stream is closed before its bytes are taken for reading.
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeTransform> read(CNodeTransform::read_from(is));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_EQ(read->inq_position(), Vector2(5.0, 6.0));
    EXPECT_EQ(read->inq_column_label(), t->inq_column_label());
    // The column is not rebuilt by reading: the node comes back knowing it by label alone.
    EXPECT_EQ(read->inq_column(), nullptr);
}

// Streams of versions below 95 carry longs_before_95 extra values, later ones none. Versions 94
// and 95 sit on either side of that change, and 90 and 150 lie further out. ASSERT_NE leaves the
// helper at the first null node, so the remaining versions are then not tried.
template <class N>
void expect_old_longs(const char* name, int longs_before_95) {
    for (int version : {90, 94, 95, 150}) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(version));
        const int longs = version < 95 ? longs_before_95 : 0;
        OldNodeWriter writer(marked_descriptor<N>(name), version, longs);
        auto node = read_old_layout<N>(writer, version);
        ASSERT_NE(node, nullptr);
        // Skipping too many or too few values would shift the reading position, and the marker
        // would then not come out right.
        EXPECT_EQ(node->marker, old_layout_marker);
        EXPECT_EQ(node->inq_column_label(), 9u);
    }
}

// A count of 0 is a check as well: such a node must not skip anything, even in a stream older than
// 95.
TEST_F(TransformNodes, OlderStreamsCarryValuesThatAreSkipped) {
    expect_old_longs<CNodeTranslate>("OldTranslate", 1);
    expect_old_longs<CNodeNSTranslate>("OldNSTranslate", 1);
    expect_old_longs<CNodeEWTranslate>("OldEWTranslate", 1);
    expect_old_longs<CNodeRotate>("OldRotate", 1);
    expect_old_longs<CNodeScale>("OldScale", 1);
    expect_old_longs<CNodeXYScale>("OldXYScale", 1);
    expect_old_longs<CNodeXScale>("OldXScale", 0);
    expect_old_longs<CNodeYScale>("OldYScale", 0);
    expect_old_longs<CNodeTransform>("OldTransform", 0);
    expect_old_longs<CNodeShearTransform>("OldShear", 0);
    expect_old_longs<CNodeHorFlip>("OldHorFlip", 0);
}

}  // namespace
