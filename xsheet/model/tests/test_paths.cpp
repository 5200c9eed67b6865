// Motion-path tracks and the move column.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/MoveSubColPrefs.h"
#include "xsheet/model/NumericSubColPrefs.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// A sheet holding one path track, and the curves drawn on it.
struct PathSheet : SheetFixture {
    // With 21 frames, keys on 1 and 21 have their middle at frame 11, and a frame's place in the
    // sheet is (frame - 1) / 20.
    explicit PathSheet(int length = 21) : SheetFixture(length, new PathSubColumn()) {}
    PathSubColumn* track() const { return static_cast<PathSubColumn*>(sub); }
    PathNumericColumnPolicy* policy() const { return track()->inq_path_policy(); }

    // A curve through the points with straight segments.
    SetSquidge* curve(std::initializer_list<Vector2> points, bool closed = false) {
        // The curve is handed to the policy's set once its knots are in. Its length, and so the
        // distances below, come from these straight segments.
        auto* c = new SetSquidge();
        for (const Vector2& p : points) {
            c->add_knot(new Knot(p));
        }
        c->set_closed(closed);
        EXPECT_TRUE(policy()->inq_squidges()->add(c));
        return c;
    }
    // Places a bead on the segment that starts at the given knot, with param running from 0 at
    // that knot to 1 at the next. Keys refer to a bead by label alone, so it also has to be in the
    // squidge table.
    Bead* bead(SetSquidge* c, int knot, double param) {
        auto* b = new Bead();
        EXPECT_TRUE(c->add_bead(b, CurvePosition(c->inq_knot(knot), param)));
        // The drawing window registers what it adds.
        policy()->inq_squidge_table()->add_bead_knot(b, policy()->inq_squidges()->get_set_label());
        return b;
    }
    // What the exposure-sheet window does for a new bead: a key tied to it.
    PathKeyCell* key(int frame, unsigned long bead_label, InterpMode mode = interp_inbetween) {
        // make_key refuses on a path track, so the key is assembled by hand. The bead label is set
        // before added_key, which enters the key in the policy's lookup by label. key_changed
        // comes last, so that values are worked out again with the final mode.
        auto* k = static_cast<PathKeyCell*>(sub->create_new_key());
        k->set_bead_label(bead_label);
        k->set_data(k->create_data());
        EXPECT_TRUE(sub->insert_key(k, frame));
        policy()->added_key(k);
        k->set_mode(mode);
        k->key_changed();
        return k;
    }
    Vector2 at(int frame) {
        Vector v = track()->inq_value(frame);
        return Vector2(v.inq_element(0), v.inq_element(1));
    }
};

// Positions come from measuring along a curve, so they are compared with a small tolerance and not
// for equality.
void expect_near(const Vector2& got, const Vector2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
}

TEST(PathTracks, ANewPathTrackRefusesOrdinaryEdits) {
    PathSheet s;
    EXPECT_EQ(s.track()->inq_type(), 3u);
    EXPECT_EQ(s.track()->inq_order(), 2);
    EXPECT_TRUE(s.track()->is_path_column());
    // make_key depends on can_make_key and returns null without adding a key, since a path key has
    // no meaning without a bead.
    EXPECT_FALSE(s.sub->can_make_key(3));
    EXPECT_EQ(s.sub->make_key(3), nullptr);
    EXPECT_EQ(std::unique_ptr<Fairing>(s.track()->extract_column_fairing()), nullptr);
    // A key whose label matches no bead still works: its position, distance and path length read
    // as zero.
    PathKeyCell* k = s.key(2, 4242);  // no such bead
    EXPECT_FALSE(s.sub->can_remove_key(k));
    EXPECT_FALSE(s.sub->can_insert_key_type(k));
    expect_near(s.at(2), Vector2(0, 0));
    EXPECT_EQ(k->inq_distance_along_path(), 0.0);
    EXPECT_EQ(k->inq_path_length(), 0.0);
    k->set_distance_along_path(3.0);  // nothing to move
    // The lookup by label works from the keys alone, so it finds this one even though the bead
    // does not exist. removed_key takes the entry out again.
    EXPECT_EQ(s.policy()->get_key_with_label(4242), k);
    s.policy()->removed_key(k);
    EXPECT_EQ(s.policy()->get_key_with_label(4242), nullptr);
}

TEST(PathTracks, InbetweensTravelAlongTheCurveByDistance) {
    PathSheet s;
    // Two sides of 10 make a path of length 20. Knot 1 with param 1.0 is the end of the second
    // side, (10, 10).
    SetSquidge* ell = s.curve({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10)});
    Bead* a = s.bead(ell, 0, 0.0);
    Bead* b = s.bead(ell, 1, 1.0);
    PathKeyCell* ka = s.key(1, a->inq_label());
    PathKeyCell* kb = s.key(21, b->inq_label(), interp_hold);
    expect_near(s.at(1), Vector2(0, 0));
    expect_near(s.at(21), Vector2(10, 10));
    // Halfway in time is halfway along the path: the corner, not (5, 5).
    expect_near(s.at(11), Vector2(10, 0));
    EXPECT_NEAR(ka->inq_distance_along_path(), 0.0, 1e-9);
    EXPECT_NEAR(kb->inq_distance_along_path(), 20.0, 1e-6);
    EXPECT_NEAR(kb->inq_path_length(), 20.0, 1e-6);
    // The track can give the distance at an inbetween frame as well: frame 11 is halfway from 0 to
    // 20, so 10.
    EXPECT_NEAR(s.track()->inq_distance_along_path(11), 10.0, 1e-6);
    // Both keys lie on the same curve, so the first answers false. The last key has no next key to
    // share a path with and answers true.
    EXPECT_FALSE(ka->diff_path_as_next_key());
    EXPECT_TRUE(kb->diff_path_as_next_key());

    // Setting a distance moves the bead; the key follows when told.
    kb->set_distance_along_path(15.0);
    kb->key_changed();
    expect_near(s.at(21), Vector2(10, 5));

    double lo = -1, hi = -1;
    // The range covers the path and not the keys: the last key now stands at 15, yet the maximum
    // stays at the full length of 20.
    s.track()->calc_min_and_max_values(&lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_NEAR(hi, 20.0, 1e-6);
}

TEST(PathTracks, AClosedCurveGoesTheShorterWayAndTiesGoForward) {
    {
        PathSheet s;
        SetSquidge* sq =
            s.curve({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10), Vector2(0, 10)}, true);
        Bead* a = s.bead(sq, 0, 0.5);   // (5, 0)
        Bead* b = s.bead(sq, 0, 0.25);  // on the first side, just behind
        // Param 0.25 need not lie at a quarter of the side's length, so the real x is read from
        // the bead and the expectations are built from it.
        const double bx = b->calc_position().x;
        ASSERT_GT(bx, 0.0);
        ASSERT_LT(bx, 5.0);
        s.key(1, a->inq_label());
        PathKeyCell* kb = s.key(21, b->inq_label(), interp_hold);
        // Going back covers 5 - bx, far less than the rest of the 40-long outline, so the midpoint
        // lies on the first side between the two beads.
        expect_near(s.at(11), Vector2((5.0 + bx) / 2, 0));
        // Going back makes the later key's distance smaller.
        EXPECT_NEAR(kb->inq_distance_along_path(), bx, 1e-6);
    }
    {
        PathSheet s;
        SetSquidge* sq =
            s.curve({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10), Vector2(0, 10)}, true);
        Bead* a = s.bead(sq, 0, 0.0);
        // Forwards, the halfway point after 10 units is (10, 0). Backwards it would be (0, 10), so
        // the check tells the two directions apart.
        Bead* b = s.bead(sq, 2, 0.0);  // opposite corner: both ways are 20
        s.key(1, a->inq_label());
        s.key(21, b->inq_label(), interp_hold);
        expect_near(s.at(11), Vector2(10, 0));
    }
}

TEST(PathTracks, KeysOnDifferentCurvesHold) {
    PathSheet s;
    SetSquidge* one = s.curve({Vector2(0, 0), Vector2(10, 0)});
    SetSquidge* two = s.curve({Vector2(0, 5), Vector2(10, 5)});
    Bead* a = s.bead(one, 0, 0.5);
    Bead* b = s.bead(two, 0, 0.5);
    // This key is in inbetween mode, but there is no path from its curve to the next key's. It
    // stays at (5, 0) until the next key takes over, with no blend across the gap.
    PathKeyCell* ka = s.key(1, a->inq_label());
    s.key(21, b->inq_label(), interp_hold);
    EXPECT_TRUE(ka->diff_path_as_next_key());
    expect_near(s.at(11), Vector2(5, 0));
    expect_near(s.at(21), Vector2(5, 5));
}

TEST(PathTracks, CombinedEaseCurve) {
    {
        // Zero-length curves: the range is widened to -1 .. 1.
        PathSheet s;
        // Two knots on the same point give a length of 0, which could not be used to scale
        // distances. The replacement range is exactly -1 to 1, without the extra margin that a
        // plain numeric track adds.
        SetSquidge* dot = s.curve({Vector2(3, 3), Vector2(3, 3)});
        Bead* a = s.bead(dot, 0, 0.0);
        s.key(1, a->inq_label(), interp_hold);
        std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(s.track()->inq_last_min(), -1.0);
        EXPECT_EQ(s.track()->inq_last_max(), 1.0);
    }
    {
        // A held key is a flat step up to the next key.
        PathSheet s;
        SetSquidge* line = s.curve({Vector2(0, 0), Vector2(20, 0)});
        Bead* a = s.bead(line, 0, 0.25);
        Bead* b = s.bead(line, 0, 0.75);
        PathKeyCell* ka = s.key(1, a->inq_label(), interp_hold);
        PathKeyCell* kb = s.key(11, b->inq_label(), interp_hold);
        std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
        ASSERT_NE(curve, nullptr);
        // Two points come from the held key, at its start and at the end of its step, and one from
        // the last key.
        ASSERT_EQ(curve->inq_number_of_cps(), 3);
        EXPECT_EQ(curve->inq_control_point(0)->inq_key_cell(), ka);
        // Distances over the range 0 .. 20 (the curve's length).
        const double ya = a->calc_position().x / 20.0;
        const double yb = b->calc_position().x / 20.0;
        EXPECT_NEAR(curve->inq_control_point(0)->inq_position().y, ya, 1e-9);
        // Frame 11 of 21 lies at 10 / 20 = 0.5. The step ends there at the old height, so the jump
        // to the next key is vertical.
        EXPECT_NEAR(curve->inq_control_point(1)->inq_position().x, 0.5, 1e-9);
        EXPECT_NEAR(curve->inq_control_point(1)->inq_position().y, ya, 1e-9);
        EXPECT_EQ(curve->inq_control_point(2)->inq_key_cell(), kb);
        EXPECT_NEAR(curve->inq_control_point(2)->inq_position().y, yb, 1e-9);
    }
}

TEST(PathTracks, CombinedEaseCurveOfAnEasedKey) {
    // An eased key's own curve, scaled into its span: from distance 0 at
    // frame 1 to 20 (the whole line) at frame 11, of 21 frames.
    PathSheet s;
    SetSquidge* line = s.curve({Vector2(0, 0), Vector2(20, 0)});
    Bead* a = s.bead(line, 0, 0.0);
    Bead* b = s.bead(line, 0, 1.0);
    PathKeyCell* ka = s.key(1, a->inq_label());
    PathKeyCell* kb = s.key(11, b->inq_label(), interp_hold);
    const int n = ka->inq_fairing()->inq_number_of_cps();
    std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // The eased key gives n - 1 points and the last key gives one, so the total equals the eased
    // key's own count.
    ASSERT_EQ(curve->inq_number_of_cps(), n);
    EXPECT_EQ(curve->inq_control_point(0)->inq_key_cell(), ka);
    for (int k = 0; k < n - 1; ++k) {
        const Vector2 own = ka->inq_fairing()->inq_control_point(k)->inq_position();
        const Vector2 got = curve->inq_control_point(k)->inq_position();
        // The span from frame 1 to 11 is half of the sheet, so x is halved. The distance runs over
        // the whole range, 0 to 20, so y stays as it is.
        EXPECT_NEAR(got.x, own.x * 0.5, 1e-9) << k;
        EXPECT_NEAR(got.y, own.y, 1e-9) << k;
    }
    const FairingCP* last = curve->inq_control_point(n - 1);
    EXPECT_EQ(last->inq_key_cell(), kb);
    EXPECT_NEAR(last->inq_position().x, 0.5, 1e-9);
    EXPECT_NEAR(last->inq_position().y, 1.0, 1e-9);
}

TEST(PathTracks, APathTrackReadBackKeepsItsCurvesAndKeys) {
    PathSheet s;
    SetSquidge* ell = s.curve({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10)});
    Bead* a = s.bead(ell, 0, 0.0);
    Bead* b = s.bead(ell, 1, 1.0);
    s.key(1, a->inq_label());
    s.key(21, b->inq_label(), interp_hold);

    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    auto* copied = static_cast<PathSubColumn*>(copy.get());
    // A duplicate's policy must know the copied keys by their labels straight away, without any
    // loading step.
    EXPECT_EQ(copied->inq_path_policy()->get_key_with_label(b->inq_label()),
              copied->inq_last_key());

    BinOStream os;
    os.insert_with_class_hdr(s.sheet.get());
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<XSheet> back(XSheet::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    auto* col = static_cast<Column*>(back->inq_sub_column_list()->inq_at(0));
    auto* track = dynamic_cast<PathSubColumn*>(
        static_cast<SubColumn*>(col->inq_sub_column_list()->inq_at(0)));
    ASSERT_NE(track, nullptr);
    // Reading restores the keys but not the policy's lookup by label. load_finished_with_abort
    // fills it, so it has to run before code asks for a key by bead; false means it did not abort.
    EXPECT_EQ(track->inq_path_policy()->get_key_with_label(a->inq_label()), nullptr);
    EXPECT_FALSE(back->load_finished_with_abort(nullptr));
    auto* first = dynamic_cast<PathKeyCell*>(track->inq_first_key());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inq_bead_label(), a->inq_label());
    EXPECT_EQ(track->inq_path_policy()->get_key_with_label(a->inq_label()), first);
    // Frame 11 lands on the corner again, which needs the curve, its beads and both keys to have
    // come back and found each other.
    Vector mid = track->inq_value(11);
    EXPECT_NEAR(mid.inq_element(0), 10.0, 1e-6);
    EXPECT_NEAR(mid.inq_element(1), 0.0, 1e-6);
}

// The cast is unchecked, so the index must exist and the child must be numeric. Fetch the track
// again after prime_column changes the mode, as the tracks are then replaced.
NumericSubColumn* child(Column* c, int i) {
    return static_cast<NumericSubColumn*>(c->inq_sub_column_list()->inq_at(i));
}

// The mode decides which tracks the column holds: 2 gives separate x and y tracks, 1 a single
// two-element track, 0 a path track, and 7, which matches none of these, gives no tracks. The
// column starts in mode 2.
TEST(MoveColumns, ModesMakeTheirTracks) {
    SheetFixture s(20);
    auto* move = new MoveColumn();
    move->init_after_construction();
    s.sheet->add_column(move, s.column);
    EXPECT_EQ(move->inq_type(), 20u);
    EXPECT_EQ(move->inq_mode(), 2);
    EXPECT_FALSE(move->can_remove());
    EXPECT_EQ(move->inq_header_line(), -1);
    ASSERT_EQ(move->inq_sub_column_list()->count(), 2);
    EXPECT_NE(dynamic_cast<NumericXSubColumn*>(child(move, 0)), nullptr);
    EXPECT_NE(dynamic_cast<NumericYSubColumn*>(child(move, 1)), nullptr);
    EXPECT_EQ(child(move, 0)->inq_header_text()->str(), "E/W");
    EXPECT_EQ(child(move, 1)->inq_header_text()->str(), "N/S");
    // The label goes with the kind of track and not with its place: x is 1, y is 2, the combined
    // track is 3 and the path track is 4.
    EXPECT_EQ(child(move, 0)->inq_label(), 1u);
    EXPECT_EQ(child(move, 1)->inq_label(), 2u);
    EXPECT_EQ(move->inq_translation(5), Vector2(0, 0));

    KeyCell* x = child(move, 0)->make_key(1);
    dynamic_cast<BaseNumericCellData*>(x->inq_data())->set_element(0, 3.0);
    KeyCell* y = child(move, 1)->make_key(1);
    dynamic_cast<BaseNumericCellData*>(y->inq_data())->set_element(0, -4.0);
    // The translation is put together from one element of each track. Both keys are at frame 1, so
    // frame 5 shows their values carried forward.
    EXPECT_EQ(move->inq_translation(5), Vector2(3, -4));
    move->prime_column(2);  // the same mode keeps every key
    EXPECT_EQ(move->inq_translation(5), Vector2(3, -4));

    // Written and read back.
    {
        std::unique_ptr<SubColumn> copy(move->duplicate());
        BinOStream os;
        os.insert_with_class_hdr(copy.get());
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        // The column read back is put in no sheet, and still answers for frame 5 from its own
        // tracks.
        std::unique_ptr<MoveColumn> back(MoveColumn::read_owned_from(is));
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        EXPECT_EQ(back->inq_mode(), 2);
        EXPECT_EQ(back->inq_translation(5), Vector2(3, -4));
    }

    // A different mode replaces the tracks, and the x and y keys go with them, so the combined
    // track needs a key of its own.
    move->prime_column(1);
    ASSERT_EQ(move->inq_sub_column_list()->count(), 1);
    auto* t = dynamic_cast<NumericTSubColumn*>(child(move, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->inq_header_text()->str(), "E/W - N/S");
    EXPECT_EQ(t->inq_label(), 3u);
    KeyCell* tk = t->make_key(2);
    // set_value fills both elements at once, which one call of set_element would not do.
    dynamic_cast<BaseNumericCellData*>(tk->inq_data())->set_value(Vector{6.0, 7.0});
    EXPECT_EQ(move->inq_translation(5), Vector2(6, 7));

    move->prime_column(0);
    ASSERT_NE(move->inq_path_column(), nullptr);
    EXPECT_EQ(move->inq_path_column()->inq_header_text()->str(), "PATH");
    EXPECT_EQ(move->inq_path_column()->inq_label(), 4u);
    // The new path track has no keys, so the translation is zero again and nothing is carried over
    // from the combined track's (6, 7).
    EXPECT_EQ(move->inq_translation(5), Vector2(0, 0));

    move->prime_column(7);
    EXPECT_EQ(move->inq_sub_column_list()->count(), 0);
    // A mode without tracks is still stored as given, and the translation falls back to zero.
    EXPECT_EQ(move->inq_mode(), 7);
    EXPECT_EQ(move->inq_translation(5), Vector2(0, 0));
}

TEST(MoveColumns, PreferencesRebuildAndApplyTheTrackPreferences) {
    SheetFixture s(20);
    auto* source = new MoveColumn();
    source->init_after_construction();
    s.sheet->add_column(source, s.column);
    source->prime_column(1);
    // The precision is set on the child track and not on the column, so the preferences must hold
    // those of the tracks as well as the mode.
    child(source, 0)->set_precision(5);
    std::unique_ptr<SubColPrefs> prefs(source->create_preferences_object());
    auto* move_prefs = dynamic_cast<MoveSubColPrefs*>(prefs.get());
    ASSERT_NE(move_prefs, nullptr);
    EXPECT_EQ(move_prefs->inq_mode(), 1);

    BinOStream os;
    os.insert_with_class_hdr(move_prefs);
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<MoveSubColPrefs> back(MoveSubColPrefs::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_EQ(back->inq_mode(), 1);

    auto* target = new MoveColumn();
    target->init_after_construction();
    s.sheet->add_column(target, source);
    // The target starts in mode 2 with two tracks. It has to be rebuilt for mode 1 before the
    // precision can go to the new track. The object read from the stream is used, so this also
    // shows that the nested preferences survive writing.
    target->apply_preferences_object(back.get());
    ASSERT_EQ(target->inq_sub_column_list()->count(), 1);
    EXPECT_EQ(child(target, 0)->inq_header_text()->str(), "E/W - N/S");
    EXPECT_EQ(child(target, 0)->inq_label(), 3u);
    EXPECT_EQ(child(target, 0)->inq_precision(), 5);
}

TEST(MoveColumns, OldPositionTracksAreTakenIn) {
    SheetFixture s(20);
    auto* move = new MoveColumn();
    move->init_after_construction();
    s.sheet->add_column(move, s.column);
    // The column takes the given tracks in as its own and picks the mode from them: an x and a y
    // track mean mode 2, a single combined track with null beside it means mode 1.
    move->convert_old_file(new NumericXSubColumn(), new NumericYSubColumn());
    EXPECT_EQ(move->inq_mode(), 2);
    ASSERT_EQ(move->inq_sub_column_list()->count(), 2);
    EXPECT_EQ(child(move, 1)->inq_label(), 2u);

    move->convert_old_file(new NumericTSubColumn(), nullptr);
    EXPECT_EQ(move->inq_mode(), 1);
    EXPECT_EQ(child(move, 0)->inq_label(), 3u);

    auto* old_path = new NumericTSubColumn();
    // The policy, and not the class, marks a combined track as a path. The same class that gave
    // mode 1 above now gives mode 0 and ends up under the path label 4.
    old_path->set_policy(new PathNumericColumnPolicy(old_path));
    move->convert_old_file(old_path, nullptr);
    EXPECT_EQ(move->inq_mode(), 0);
    ASSERT_NE(move->inq_path_column(), nullptr);
    EXPECT_EQ(move->inq_path_column()->inq_label(), 4u);
    EXPECT_NE(dynamic_cast<PathNumericColumnPolicy*>(move->inq_path_column()->inq_policy()),
              nullptr);
}

}  // namespace
