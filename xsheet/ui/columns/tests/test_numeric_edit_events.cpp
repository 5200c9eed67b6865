// Numeric edit events outside typing: a whole-track curve written back into
// key values and ease curves, and ratio values restored by undo.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/krvlib/Vector.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/ui/columns/RatioValuesEvt.h"
#include "xsheet/ui/columns/tests/NumericKeyTestSupport.h"

namespace {

// The control point of curve that stands for key.
FairingCP* point_of(Fairing* curve, KeyCell* key) {
    // The first match wins. Points that stand for no key carry a null key cell, so a null key
    // would find one of those.
    for (int i = 0; i < curve->inq_number_of_cps(); ++i) {
        if (curve->inq_control_point(i)->inq_key_cell() == key) {
            return curve->inq_control_point(i);
        }
    }
    return nullptr;
}

// A null curve ends the loop at once and counts as finite, so callers that need a curve must check
// for null themselves.
bool finite_curve(const Fairing* curve) {
    for (int i = 0; curve && i < curve->inq_number_of_cps(); ++i) {
        const FairingCP* cp = curve->inq_control_point(i);
        // The handles are checked too, since a division by zero could spoil them while the
        // position stays finite.
        for (const Vector2& p :
             {cp->inq_position(), cp->inq_first_handle(), cp->inq_second_handle()}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(ApplyFairing, RaisedPointSetsTheKeyAndEaseCurvesSpanTheirKeys) {
    NumericToolSheet s(9);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* first = s.key_at(track, 1, {0.0});
    NumericKeyCell* middle = s.key_at(track, 5, {10.0});
    NumericKeyCell* last = s.key_at(track, 9, {0.0});
    // The caller owns the extracted curve, hence the unique_ptr.
    std::unique_ptr<Fairing> curve(track->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // Read after the extraction, because these bounds are the scale on which the curve's heights
    // are expressed.
    const double low = track->inq_last_min();
    const double high = track->inq_last_max();
    FairingCP* cp = point_of(curve.get(), middle);
    ASSERT_NE(cp, nullptr);
    // Heights run from 0 at low to 1 at high, so a rise of 10 in value is 10 divided by the range.
    // With a range of 40 the lift would be 0.25.
    const double lift = (20.0 - 10.0) / (high - low);
    cp->set_position(cp->inq_position() + Vector2(0.0, lift));
    // Both handles move by the same amount as the point, which keeps the shape of the curve around
    // it.
    cp->set_first_handle(cp->inq_first_handle() + Vector2(0.0, lift));
    cp->set_second_handle(cp->inq_second_handle() + Vector2(0.0, lift));

    NumericToolSheet::numeric_display(track)->apply_fairing(curve.get());
    // apply_fairing leaves its step open, and end_change closes and names it.
    s.sheet->end_change("graph edit");
    EXPECT_NEAR(NumericToolSheet::value_of(middle), 20.0, 1e-6);
    EXPECT_NEAR(NumericToolSheet::value_of(first), 0.0, 1e-6);
    EXPECT_NEAR(NumericToolSheet::value_of(last), 0.0, 1e-6);
    // The first key's ease curve runs from its own value to the next key's.
    Fairing* ease = first->inq_fairing();
    ASSERT_NE(ease, nullptr);
    ASSERT_GE(ease->inq_number_of_cps(), 2);
    // Ease curves are stored in a unit square, whatever the values. The first key's 0 is at (0, 0)
    // and the middle key's new 20 at (1, 1).
    const Vector2 start = ease->inq_control_point(0)->inq_position();
    const Vector2 end = ease->inq_control_point(ease->inq_number_of_cps() - 1)->inq_position();
    EXPECT_NEAR(start.x, 0.0, 1e-9);
    EXPECT_NEAR(start.y, 0.0, 1e-9);
    EXPECT_NEAR(end.x, 1.0, 1e-9);
    EXPECT_NEAR(end.y, 1.0, 1e-9);

    EXPECT_EQ(s.undo_label(), KRVString("graph edit"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_NEAR(NumericToolSheet::value_of(middle), 10.0, 1e-9);
    EXPECT_FALSE(s.mngr.can_undo(nullptr)) << "one step";
}

TEST(ApplyFairing, SlopeFromAHeldKeyMakesItInterpolate) {
    NumericToolSheet s(9);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* held = s.key_at(track, 1, {0.0});
    NumericKeyCell* next = s.key_at(track, 5, {10.0});
    // Set before the extraction, so that the curve contains the flat step of a held key.
    held->set_mode(interp_hold);
    std::unique_ptr<Fairing> curve(track->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // The held step's second point rises to the next key's height.
    FairingCP* to = point_of(curve.get(), next);
    ASSERT_NE(to, nullptr);
    for (int i = 0; i < curve->inq_number_of_cps(); ++i) {
        FairingCP* cp = curve->inq_control_point(i);
        // Nine frames map to 0 to 1, so the key at frame 5 sits at (5 - 1) / (9 - 1) = 0.5. The
        // step's own point has no key cell and lies no further right than that, and the tolerance
        // absorbs rounding.
        if (cp != to && cp->inq_key_cell() == nullptr && cp->inq_position().x <= 0.5 + 1e-9) {
            // Only the height changes. The segment from the held key now slopes, which a hold
            // cannot express, so the key must become an in-between one.
            cp->set_position(Vector2(cp->inq_position().x, to->inq_position().y));
        }
    }
    NumericToolSheet::numeric_display(track)->apply_fairing(curve.get());
    s.sheet->end_change("graph edit");
    EXPECT_EQ(held->inq_mode(), interp_inbetween);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(held->inq_mode(), interp_hold);
}

TEST(ApplyFairing, OneFrameSceneWritesTheValueWithoutDividingByZero) {
    // With a single frame, the frame count less one is 0, and dividing by it would put infinities
    // or NaN into the curve.
    NumericToolSheet s(1);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 1, {2.0});
    // This curve is built by hand and not extracted, so the test sets the value range itself.
    track->set_last_min(0.0);
    track->set_last_max(10.0);
    Fairing curve;
    curve.create_empty_cps(2);
    // A height of 0.5 in the range 0 to 10 stands for 5.0, which replaces the key's 2.0.
    curve.inq_control_point(0)->set_position(Vector2(0.0, 0.5));
    curve.inq_control_point(0)->set_key_cell(key);
    curve.inq_control_point(1)->set_position(Vector2(1.0, 0.7));
    NumericToolSheet::numeric_display(track)->apply_fairing(&curve);
    s.sheet->end_change("graph edit");
    EXPECT_NEAR(NumericToolSheet::value_of(key), 5.0, 1e-9);
    EXPECT_TRUE(finite_curve(key->inq_fairing()));
}

TEST(ApplyFairing, TracksOfSeveralElementsAreLeftAlone) {
    NumericToolSheet s(9);
    NumericSubColumn* track = s.add_track(2);
    NumericKeyCell* key = s.key_at(track, 1, {2.0, 3.0});
    track->set_last_min(0.0);
    track->set_last_max(10.0);
    Fairing curve;
    curve.create_empty_cps(2);
    // In a track of one element this height would turn the key's 2.0 into 5.0. With two elements
    // the curve must not be written back.
    curve.inq_control_point(0)->set_position(Vector2(0.0, 0.5));
    curve.inq_control_point(0)->set_key_cell(key);
    curve.inq_control_point(1)->set_position(Vector2(1.0, 0.5));
    NumericToolSheet::numeric_display(track)->apply_fairing(&curve);
    EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 2.0);
}

TEST(RatioValuesEvt, UndoRestoresTheValuesFromBeforeAndRedoTheEdit) {
    NumericToolSheet s;
    NumericSubColumn* source = s.add_track(1);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 3, {1.0});
    // Turned on before the ratio data is fetched and copied.
    key->set_is_ratioed(true);
    RatioKeyCellData* data = key->inq_ratio_data();
    // A copy by value, taken before the edits, because data points at the live object that the
    // next lines change.
    const RatioKeyCellData before(*data);
    data->set_source_column(source);
    data->set_ratio_value(Vector{2.0});
    data->set_lock_value(Vector{1.5});

    auto* evt = new RatioValuesEvt(&before, data, false);
    // The edits are already made, so the event only records them. The sheet takes over the event,
    // which the test never deletes.
    s.sheet->add_change_event(evt);
    s.sheet->end_change("ratio change");
    ASSERT_TRUE(s.mngr.undo());
    // Undo writes the old values into the same object, so data stays valid and shows them: no
    // source column and a ratio of 1.0.
    EXPECT_EQ(data->inq_source_column(), nullptr);
    EXPECT_DOUBLE_EQ(data->inq_ratio_value().inq_element(0), 1.0);
    EXPECT_EQ(data->inq_keycell(), key) << "the data stays the key's";
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(data->inq_source_column(), source);
    EXPECT_DOUBLE_EQ(data->inq_ratio_value().inq_element(0), 2.0);
    EXPECT_DOUBLE_EQ(data->inq_lock_value().inq_element(0), 1.5);
    EXPECT_EQ(data->inq_keycell(), key);
}
