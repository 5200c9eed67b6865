// The curve toolkit's tools driven by synthetic gestures on a glyph canvas:
// what each does to the set and which notifications it causes, in order.

#include <cmath>
#include <memory>

#include "platform/panelkit/GlyphGroup.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splineui/GlyphCurve.h"
#include "platform/splineui/tests/CurveToolTestSupport.h"

namespace {

// Builds an expected log line, so n("added ", 7) gives "added 7". The addition works on a plain
// char pointer because its right operand is a std::string.
std::string n(const char* what, unsigned long label) {
    return what + std::to_string(label);
}

Vector2 at(const SetSquidge* s, int knot) {
    return s->inq_knot(knot)->inq_position();
}

void expect_near(const Vector2& got, const Vector2& want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Largest distance from samples of `before` to the curve of `after`.
double shape_gap(const Squidge& before, GlyphCurve& after) {
    // Takes 51 samples on each piece, both ends included, and keeps the worst distance to the
    // other curve. The measure runs one way only: extra loops in the second curve would go
    // unnoticed, which is why the caller compares lengths as well.
    double worst = 0;
    for (int i = 0; i < before.inq_number_of_segments(); ++i) {
        for (int k = 0; k <= 50; ++k) {
            double d2 = 0;
            // nearest_position reports a squared distance, hence the root on the next line.
            after.nearest_position(before.inq_knot(i)->calc_at_param(k / 50.0), &d2);
            worst = std::max(worst, std::sqrt(d2));
        }
    }
    return worst;
}

TEST_F(CurveToolTest, BoxToolsAddAClosedSegmentThroughTheDraggedBox) {
    struct Case {
        int tool;
        const char* label;
    } cases[] = {{GlyphCurveToolkit::kRectangle, "Rectangle Tool"},
                 {GlyphCurveToolkit::kEllipse, "Ellipse Tool"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both tools draw into the same set, so the old count is also the index of the segment
        // this pass adds.
        const int before = set.inq_number_of_squidges();
        use(c.tool);
        drag(Vector2(20, 30), Vector2(120, 90));
        ASSERT_EQ(set.inq_number_of_squidges(), before + 1);
        SetSquidge* s = set.inq_squidge(before);
        EXPECT_TRUE(s->inq_closed());
        EXPECT_EQ(s->inq_number_of_knots(), 4);
        EXPECT_EQ(log, (Log{std::string("started ") + c.label, n("added ", s->inq_label()),
                            std::string("finished ") + c.label}));
        // The curve touches each side of the box and stays inside it.
        double lo_x = 1e9, hi_x = -1e9, lo_y = 1e9, hi_y = -1e9;
        // The bounds start far outside the canvas, so the first sample replaces them. For the 1e-9
        // checks to hold, some sample must lie on each side of the box; k = 0 and k = 40 sample
        // the knots themselves.
        for (int i = 0; i < s->inq_number_of_segments(); ++i) {
            for (int k = 0; k <= 40; ++k) {
                const Vector2 p = s->inq_knot(i)->calc_at_param(k / 40.0);
                lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
                lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
            }
        }
        EXPECT_NEAR(lo_x, 20, 1e-9);
        EXPECT_NEAR(hi_x, 120, 1e-9);
        EXPECT_NEAR(lo_y, 30, 1e-9);
        EXPECT_NEAR(hi_y, 90, 1e-9);
        EXPECT_NE(toolkit.inq_glyph_for(s), nullptr);
        log.clear();
    }
}

TEST_F(CurveToolTest, ZeroSizeBoxMakesNoSegmentButClosesTheEdit) {
    for (int tool : {GlyphCurveToolkit::kRectangle, GlyphCurveToolkit::kEllipse}) {
        use(tool);
        drag(Vector2(40, 40), Vector2(40, 40));
        drag(Vector2(40, 40), Vector2(140, 40));  // no height
        EXPECT_EQ(set.inq_number_of_squidges(), 0);
        const std::string label = GlyphCurveToolkit::tool_label(tool);
        EXPECT_EQ(log, (Log{"started " + label, "finished " + label, "started " + label,
                            "finished " + label}));
        log.clear();
    }
}

TEST_F(CurveToolTest, AddKnotKeepsTheShape) {
    SetSquidge* s = add_wave();
    // The tool takes the segment out of the set and adds one under the same label, so the old
    // shape is kept as an independent copy. The qualified call bypasses virtual dispatch and runs
    // the base class's clone.
    std::unique_ptr<Squidge> before(static_cast<Squidge*>(s->Squidge::clone()));
    const unsigned long label = s->inq_label();
    use(GlyphCurveToolkit::kAddKnot);
    click(s->inq_knot(0)->calc_at_param(0.3));
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* after = set.inq_squidge(0);
    EXPECT_EQ(after->inq_label(), label);
    EXPECT_EQ(after->inq_number_of_knots(), 4);
    EXPECT_LT(shape_gap(*before, *toolkit.inq_glyph_for(after)), 1e-6);
    // The tolerance is relative to the length. Together with the one-way shape check it rules out
    // added detours.
    EXPECT_NEAR(after->calc_length(), before->calc_length(), 1e-6 * before->calc_length());
    // The segment's own cargo hears of the removal before the set's cargo does, and the old
    // segment leaves before its replacement enters, so the label is never in the set twice.
    EXPECT_EQ(log, (Log{"started Add Knot Tool", "segment told removed " + std::to_string(label),
                        n("removed ", label), n("added ", label), "finished Add Knot Tool"}));
}

TEST_F(CurveToolTest, AddKnotKeepsMarkersWhereTheyWere) {
    SetSquidge* s = add_wave();
    auto* bead = new Bead();
    ASSERT_TRUE(s->add_bead(bead, CurvePosition(s->inq_knot(0), 0.6)));
    // Position and label are read before the click, because afterwards the bead has to be looked
    // up again in the replacement segment.
    const Vector2 place = bead->calc_position();
    const unsigned long bead_label = bead->inq_label();
    use(GlyphCurveToolkit::kAddKnot);
    // Splitting at 0.3 puts the bead's place, 0.6 on the old piece, at (0.6 - 0.3) / 0.7, about
    // 0.43, on the second new piece. The bead therefore needs a new knot as well as a new param to
    // stay put.
    click(s->inq_knot(0)->calc_at_param(0.3));
    SetSquidge* after = set.inq_squidge(0);
    ASSERT_EQ(after->inq_number_of_beads(), 1);
    EXPECT_EQ(after->inq_bead(0)->inq_label(), bead_label);
    expect_near(after->inq_bead(0)->calc_position(), place, 1e-9);
}

TEST_F(CurveToolTest, RemoveKnotRemovesTheClickedKnot) {
    SetSquidge* s = add_wave();
    use(GlyphCurveToolkit::kRemoveKnot);
    // One unit above the middle knot, so the click has to be matched by nearness and not by equal
    // coordinates.
    click(Vector2(150, 51));
    SetSquidge* after = set.inq_squidge(0);
    ASSERT_EQ(after->inq_number_of_knots(), 2);
    expect_near(at(after, 0), Vector2(50, 50));
    expect_near(at(after, 1), Vector2(250, 50));
    (void)s;
}

TEST_F(CurveToolTest, RemovingTheLastKnotRemovesTheSegment) {
    auto* s = new SetSquidge();
    s->add_knot(new Knot(Vector2(60, 60)));
    set.add(s);
    toolkit.segments_changed();
    const unsigned long label = s->inq_label();
    // Drops the "added" line caused by putting the segment into the set by hand. This segment has
    // no cargo of its own, so the expected log has no "segment told removed" line.
    log.clear();
    use(GlyphCurveToolkit::kRemoveKnot);
    click(Vector2(60, 60));
    EXPECT_EQ(set.inq_number_of_squidges(), 0);
    EXPECT_EQ(toolkit.inq_number_of_glyphs(), 0);
    EXPECT_EQ(log,
              (Log{"started Remove Knot Tool", n("removed ", label), "finished Remove Knot Tool"}));
}

TEST_F(CurveToolTest, BreakKnotOpensAClosedSegmentAtTheKnot) {
    add_square(Vector2(100, 100), 80);
    use(GlyphCurveToolkit::kBreakKnot);
    // The corner diagonally opposite the start, knot 2, so the opened segment has to begin at a
    // different knot than before.
    click(Vector2(180, 180));
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* s = set.inq_squidge(0);
    EXPECT_FALSE(s->inq_closed());
    // The broken knot becomes both ends, so four knots turn into five, while the four sides of 80
    // still add up to 320.
    ASSERT_EQ(s->inq_number_of_knots(), 5);
    expect_near(at(s, 0), Vector2(180, 180));
    expect_near(at(s, 4), Vector2(180, 180));
    EXPECT_NEAR(s->calc_length(), 320, 1e-9);
}

TEST_F(CurveToolTest, BreakKnotSplitsAnOpenSegmentAtAnInnerKnot) {
    add_wave();
    use(GlyphCurveToolkit::kBreakKnot);
    click(Vector2(150, 50));
    ASSERT_EQ(set.inq_number_of_squidges(), 2);
    // The inner knot ends one part and starts the other: three knots become two and two.
    EXPECT_EQ(set.inq_squidge(0)->inq_number_of_knots(), 2);
    EXPECT_EQ(set.inq_squidge(1)->inq_number_of_knots(), 2);
    expect_near(at(set.inq_squidge(1), 0), Vector2(150, 50));
    EXPECT_EQ(toolkit.inq_number_of_glyphs(), 2);
}

TEST_F(CurveToolTest, JoinKnotsJoinsTwoSelectedEndKnots) {
    SetSquidge* a = add_wave();
    auto* b = new SetSquidge();
    b->add_knot(new Knot(Vector2(300, 150)));
    b->add_knot(new Knot(Vector2(300, 60)));
    set.add(b);
    toolkit.segments_changed();
    // The labels are saved because both segments leave the set during the join.
    const unsigned long la = a->inq_label(), lb = b->inq_label();
    log.clear();
    toolkit.select_knot(a, 2, true);
    toolkit.select_knot(b, 1, true);
    toolkit.execute_command(GlyphCurveToolkit::kJoinKnots);
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* j = set.inq_squidge(0);
    ASSERT_EQ(j->inq_number_of_knots(), 5);
    // b is walked backwards so that its selected end meets a's.
    expect_near(at(j, 2), Vector2(250, 50));
    expect_near(at(j, 3), Vector2(300, 60));
    expect_near(at(j, 4), Vector2(300, 150));
    // The result carries the first segment's label. Only that segment has a cargo of its own, so
    // just one "segment told removed" line appears.
    EXPECT_EQ(log, (Log{"started Join Knots", n("removed ", lb),
                        "segment told removed " + std::to_string(la), n("removed ", la),
                        n("added ", la), "finished Join Knots"}));
}

TEST_F(CurveToolTest, JoinKnotsClosesASegmentByItsEnds) {
    SetSquidge* a = add_wave();
    toolkit.select_knot(a, 0, true);
    toolkit.select_knot(a, 2, true);
    toolkit.execute_command(GlyphCurveToolkit::kJoinKnots);
    // Joining a segment to itself changes it in place. The pointer stays valid and the log has one
    // "changed" line instead of a removal and an addition.
    EXPECT_TRUE(a->inq_closed());
    EXPECT_EQ(log,
              (Log{"started Join Knots", n("changed ", a->inq_label()), "finished Join Knots"}));
}

TEST_F(CurveToolTest, JoinKnotsRefusesWhatCannotJoin) {
    SetSquidge* a = add_wave();
    struct Case {
        const char* what;
        std::vector<int> knots;
    } cases[] = {{"one knot", {2}}, {"an inner knot", {0, 1}}, {"nothing", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, knots selected in one case would still count in the next.
        toolkit.clear_selection();
        for (int k : c.knots) {
            toolkit.select_knot(a, k, true);
        }
        toolkit.execute_command(GlyphCurveToolkit::kJoinKnots);
        EXPECT_FALSE(a->inq_closed());
        // The same pointer shows that the segment was not replaced; the log below shows that a
        // refused join still opens and closes its edit.
        EXPECT_EQ(set.inq_squidge(0), a);
        EXPECT_EQ(log, (Log{"started Join Knots", "finished Join Knots"}));
        log.clear();
    }
}

TEST_F(CurveToolTest, MarkerToolsAddSlideAndRemoveAMarker) {
    SetSquidge* s = add_wave();
    const Vector2 click_at = s->inq_knot(0)->calc_at_param(0.5);
    use(GlyphCurveToolkit::kAddMarker);
    click(click_at);
    ASSERT_EQ(s->inq_number_of_beads(), 1);
    // This pointer is used again after the move, so the move tool has to slide the same bead and
    // not put a new one in its place.
    Bead* bead = s->inq_bead(0);
    expect_near(bead->calc_position(), click_at, 1e-6);
    EXPECT_EQ(log, (Log{"started Add Keyframe Marker Tool", "marker added",
                        "finished Add Keyframe Marker Tool"}));
    log.clear();

    // Dragged towards the middle knot, it slides along the curve.
    const double before = s->distance_along_curve(s->inq_knot(0), bead, 1);
    use(GlyphCurveToolkit::kMoveMarker);
    drag(click_at, Vector2(150, 50));
    EXPECT_EQ(bead->inq_squidge(), s);
    expect_near(bead->calc_position(), Vector2(150, 50), 1e-6);
    EXPECT_GT(s->distance_along_curve(s->inq_knot(0), bead, 1), before);
    // Only the outer lines are pinned down; how many notifications a drag causes in between is
    // left open.
    EXPECT_EQ(log.front(), "started Move Keyframe Marker Tool");
    EXPECT_EQ(log.back(), "finished Move Keyframe Marker Tool");
    log.clear();

    use(GlyphCurveToolkit::kRemoveMarker);
    click(bead->calc_position());
    EXPECT_EQ(s->inq_number_of_beads(), 0);
    EXPECT_EQ(log, (Log{"started Remove Keyframe Marker Tool", "marker removed",
                        "finished Remove Keyframe Marker Tool"}));
}

TEST_F(CurveToolTest, SelectDragsAKnotAndKeepsArcLengthsTrue) {
    SetSquidge* s = add_wave();
    use(GlyphCurveToolkit::kSelect);
    // Moves the knot by (10, 20). Its handles travel with it, so the first one goes from (120,
    // 100) to (130, 120), while the neighbouring knot stays.
    drag(Vector2(150, 50), Vector2(160, 70));
    expect_near(at(s, 1), Vector2(160, 70));
    expect_near(s->inq_knot(1)->inq_first_handle(), Vector2(130, 120));
    expect_near(at(s, 0), Vector2(50, 50));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "started Vector Edit");
    EXPECT_EQ(log.back(), "finished Vector Edit");
    EXPECT_EQ(log[1], n("changed ", s->inq_label()));
    // Distances along the curve against a fine polyline of the moved curve.
    double reference = 0;
    for (int i = 0; i < s->inq_number_of_segments(); ++i) {
        Vector2 prev = s->inq_knot(i)->calc_at_param(0);
        // With this many chords the polyline falls short of the true length by far less than the
        // 1e-6 allowed below.
        const int steps = 200000;
        for (int k = 1; k <= steps; ++k) {
            const Vector2 p = s->inq_knot(i)->calc_at_param(double(k) / steps);
            reference += prev.distance_to(p);
            prev = p;
        }
    }
    // Asked for after the drag, so lengths remembered from the old shape would miss the reference.
    const double d = s->distance_along_curve(s->inq_knot(0), s->inq_knot(2), 1);
    EXPECT_NEAR(d / reference, 1.0, 1e-6);
}

TEST_F(CurveToolTest, GesturesThatOnlySelectChangeNothing) {
    SetSquidge* s = add_wave();
    use(GlyphCurveToolkit::kSelect);
    struct Case {
        const char* what;
        Vector2 where;
    } cases[] = {{"a knot", Vector2(150, 50)},
                 {"the curve", s->inq_knot(0)->calc_at_param(0.5)},
                 {"nothing", Vector2(390, 290)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click sends no drag event, so even a press right on a knot must leave the curve alone.
        // The last case lies inside the canvas but far from the curve.
        click(c.where);
        EXPECT_EQ(log, (Log{"started Vector Edit", "finished Vector Edit"}));
        expect_near(at(s, 1), Vector2(150, 50));
        log.clear();
    }
}

TEST_F(CurveToolTest, ScaleAndRotateTurnSelectedKnotsAboutTheirCentre) {
    // The selected ends (50, 50) and (250, 50) have their centre at (150, 50). Scaling drags an
    // arm of 100 out to 150, a factor of 1.5, so the ends go to x = 0 and x = 300. Rotating takes
    // (250, 50) to (150, 150), a quarter turn, which carries the other end to (150, -50).
    struct Case {
        int tool;
        Vector2 to;
        Vector2 first, last;
    } cases[] = {
        {GlyphCurveToolkit::kScale, Vector2(300, 50), Vector2(0, 50), Vector2(300, 50)},
        {GlyphCurveToolkit::kRotate, Vector2(150, 150), Vector2(150, -50), Vector2(150, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GlyphCurveToolkit::tool_label(c.tool));
        // The cargo is detached while the previous case is cleared away, so that removal is not
        // logged.
        set.remove_cargo(&set_cargo);
        while (set.inq_number_of_squidges() > 0) {
            SetSquidge* old = set.inq_squidge(0);
            set.remove_squidge(old);
            // remove_squidge only detaches the segment; deleting it is left to the caller.
            delete old;
        }
        set.add_cargo(&set_cargo);
        SetSquidge* s = add_wave();
        toolkit.select_knot(s, 0, true);
        toolkit.select_knot(s, 2, true);
        use(c.tool);
        drag(Vector2(250, 50), c.to);
        expect_near(at(s, 0), c.first, 1e-9);
        expect_near(at(s, 2), c.last, 1e-9);
        expect_near(at(s, 1), Vector2(150, 50));
    }
}

TEST_F(CurveToolTest, ScaleAndRotateAboutAPointMoveNothing) {
    SetSquidge* s = add_wave();
    toolkit.select_knot(s, 1, true);
    for (int tool : {GlyphCurveToolkit::kScale, GlyphCurveToolkit::kRotate}) {
        use(tool);
        // With one knot selected the centre is the knot itself. This press lands on it, so the
        // starting arm has no length and gives neither a scale factor nor an angle.
        drag(Vector2(150, 50), Vector2(200, 120));
        // Here the arm shrinks to nothing at the end instead. The handle check below shows that
        // the handles are not pulled into the knot either.
        drag(Vector2(10, 10), Vector2(150, 50));
        const Knot* k = s->inq_knot(1);
        expect_near(k->inq_position(), Vector2(150, 50));
        expect_near(k->inq_first_handle(), Vector2(120, 100));
        EXPECT_TRUE(std::isfinite(k->inq_second_handle().x));
    }
}

TEST_F(CurveToolTest, PencilStrokeIsFittedToABoundedNumberOfKnots) {
    use(GlyphCurveToolkit::kPencil);
    send(KRVMouseEvent::MouseDown, Vector2(200, 150));
    // The stroke is a spiral of about 159 turns whose radius grows to about 100, so it stays
    // within the canvas around (200, 150).
    const int points = 100000;
    for (int i = 1; i < points; ++i) {
        const double a = i * 0.01;
        send(KRVMouseEvent::MouseDragged,
             Vector2(200 + (a / 10) * std::cos(a), 150 + (a / 10) * std::sin(a)));
    }
    send(KRVMouseEvent::MouseUp, Vector2(200, 150));
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    const int knots = set.inq_squidge(0)->inq_number_of_knots();
    EXPECT_GE(knots, 2);
    // The cap has to hold however many points the stroke has, here 100000 before the release.
    EXPECT_LE(knots, GlyphCurveToolkit::kMaxPencilKnots);
}

TEST_F(CurveToolTest, PencilFollowsAStraightStrokeAndIgnoresAClick) {
    use(GlyphCurveToolkit::kPencil);
    // A press and release at one point give no stroke to fit, so the set stays empty although the
    // edit is opened and closed.
    click(Vector2(30, 30));
    EXPECT_EQ(set.inq_number_of_squidges(), 0);
    EXPECT_EQ(log, (Log{"started Pencil Tool", "finished Pencil Tool"}));
    send(KRVMouseEvent::MouseDown, Vector2(30, 30));
    for (int x = 31; x <= 130; ++x) {
        send(KRVMouseEvent::MouseDragged, Vector2(x, 30));
    }
    send(KRVMouseEvent::MouseUp, Vector2(130, 30));
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* s = set.inq_squidge(0);
    expect_near(at(s, 0), Vector2(30, 30));
    expect_near(at(s, s->inq_number_of_knots() - 1), Vector2(130, 30));
    // The points all lie on y = 30 from x = 30 to x = 130, so a fitted curve that bulged or
    // doubled back would be longer than 100.
    EXPECT_NEAR(s->calc_length(), 100, 1e-6);
}

TEST_F(CurveToolTest, PenPlacesKnotsAndClosesOnTheFirst) {
    use(GlyphCurveToolkit::kPen);
    click(Vector2(50, 50));
    // The second handle follows the mouse to (170, 50) and the first is its mirror image through
    // the knot: 2 * 150 - 170 = 130.
    drag(Vector2(150, 50), Vector2(170, 50));  // a knot with handles pulled out
    click(Vector2(150, 150));
    // Lands on the first knot and so closes the path without adding to it: four gestures, three
    // knots.
    click(Vector2(50, 50));
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* s = set.inq_squidge(0);
    EXPECT_TRUE(s->inq_closed());
    ASSERT_EQ(s->inq_number_of_knots(), 3);
    expect_near(s->inq_knot(1)->inq_second_handle(), Vector2(170, 50));
    expect_near(s->inq_knot(1)->inq_first_handle(), Vector2(130, 50));
    EXPECT_EQ(log.front(), "started Pen Tool");
    // The segment enters the set with the first click, not when the path is closed.
    EXPECT_EQ(log[1], n("added ", s->inq_label()));
}

// A cargo that deletes its segment the first time it hears of a change.
class DeletingCargo : public SquidgeCargo {
  public:
    void segment_changed(SetSquidge* s) override {
        // The set is fetched first, while the segment still belongs to it. After the delete, the
        // code that sent the notification holds a dangling pointer and must not use it.
        SquidgeSet* set = s->inq_set();
        set->remove_squidge(s);
        delete s;
    }
};

TEST_F(CurveToolTest, SegmentDeletedInMidGestureDropsOutOfIt) {
    SetSquidge* s = add_wave();
    const unsigned long label = s->inq_label();
    DeletingCargo killer;
    // Takes the place of the logging cargo, so no line from the segment itself reaches the log in
    // this test.
    s->set_cargo(&killer);
    use(GlyphCurveToolkit::kSelect);
    send(KRVMouseEvent::MouseDown, Vector2(150, 50));
    // The first move changes the knot, which triggers the deletion while the mouse button is still
    // down.
    send(KRVMouseEvent::MouseDragged, Vector2(155, 55));
    EXPECT_EQ(set.inq_number_of_squidges(), 0);
    EXPECT_EQ(toolkit.inq_number_of_glyphs(), 0);  // nothing left to draw it
    log.clear();
    // The rest of the gesture has no segment to act on, yet the release still has to close the
    // edit that the press opened.
    send(KRVMouseEvent::MouseDragged, Vector2(160, 60));
    send(KRVMouseEvent::MouseUp, Vector2(160, 60));
    EXPECT_EQ(log, (Log{"finished Vector Edit"}));
    EXPECT_EQ(toolkit.inq_number_of_glyphs(), 0);
    (void)label;
}

TEST_F(CurveToolTest, GesturesOnAnEmptySetOnlyOpenAndCloseTheEdit) {
    // The tools that draw new segments are not in this list, since they would add to an empty set.
    for (int tool :
         {GlyphCurveToolkit::kSelect, GlyphCurveToolkit::kAddKnot, GlyphCurveToolkit::kRemoveKnot,
          GlyphCurveToolkit::kBreakKnot, GlyphCurveToolkit::kAddMarker,
          GlyphCurveToolkit::kMoveMarker, GlyphCurveToolkit::kRemoveMarker,
          GlyphCurveToolkit::kScale, GlyphCurveToolkit::kRotate}) {
        SCOPED_TRACE(tool);
        use(tool);
        drag(Vector2(100, 100), Vector2(120, 130));
        const std::string label = GlyphCurveToolkit::tool_label(tool);
        EXPECT_EQ(log, (Log{"started " + label, "finished " + label}));
        EXPECT_EQ(set.inq_number_of_squidges(), 0);
        log.clear();
    }
}

TEST_F(CurveToolTest, ViewToolsAndCommandsFallThroughToTheGlyphToolkit) {
    use(GlyphCurveToolkit::kZoomIn);
    // The zoom-in tool doubles the zoom from 1 to 2, and the zoom-out command halves it again. The
    // log stays empty because changing the view opens no edit.
    click(Vector2(100, 100));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2.0);
    toolkit.execute_command(GlyphCurveToolkit::kZoomOut);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 1.0);
    EXPECT_TRUE(log.empty());
}

// Adds nothing to its base; the type alone lets dynamic_cast tell which code created the glyph.
class MarkedGlyph : public GlyphCurve {
  public:
    using GlyphCurve::GlyphCurve;
};

class FactoryToolkit : public GlyphCurveToolkit {
  public:
    using GlyphCurveToolkit::GlyphCurveToolkit;

  protected:
    GlyphCurve* make_curve_glyph(SetSquidge* s) override { return new MarkedGlyph(s); }
};

TEST(CurveToolkitFactory, GlyphsComeFromTheFactoryHook) {
    GlyphCanvas canvas;
    SquidgeSet set;
    auto* s = new SetSquidge();
    s->add_knot(new Knot(Vector2(1, 1)));
    set.add(s);
    // The segment is already in the set at this point. A virtual call made inside the base
    // constructor would not reach the override, so the glyph has to be created later for its type
    // to be MarkedGlyph.
    FactoryToolkit toolkit(canvas.inq_camera(), nullptr, &set);
    EXPECT_NE(dynamic_cast<MarkedGlyph*>(toolkit.inq_glyph_for(s)), nullptr);
    // A single child shows that asking for the glyph did not add a second one for the same
    // segment.
    EXPECT_EQ(canvas.inq_camera()->inq_content()->inq_num_subs(), 1);
}

}  // namespace

namespace {

// A group that doubles its content, as a path shown inside a node's own
// space is.
class DoublingGroup : public GlyphGroup {
  public:
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override {
        Matrix44 m;
        m.set_scale(Vector3(2, 2, 1));
        return m;
    }
};

TEST(CurveToolkitSpaces, GesturesAreTakenIntoTheGroupsSpace) {
    GlyphCanvas canvas;
    canvas.resized(Vector2(400, 300));
    CameraGlyph* camera = canvas.inq_camera();
    auto* group = new DoublingGroup();
    camera->inq_content()->add_sub(group);
    // The instance describes the path from the camera through its content to the group, one edge
    // at a time, each with the parent's offset for that child.
    GlyphInstance instance(camera);
    ASSERT_TRUE(instance.push_edge(camera, camera->inq_offset_for(camera->inq_content())));
    ASSERT_TRUE(
        instance.push_edge(camera->inq_content(), camera->inq_content()->inq_offset_for(group)));
    SquidgeSet set;
    // Given an instance, the toolkit works in the space at the end of that path; the fixture
    // passes null and works in the camera's content.
    GlyphCurveToolkit toolkit(camera, &instance, &set);
    camera->set_master_toolkit(&toolkit);
    ASSERT_TRUE(toolkit.activate_tool(GlyphCurveToolkit::kRectangle));
    for (auto [kind, p] : {std::pair{KRVMouseEvent::MouseDown, Vector2(20, 20)},
                           std::pair{KRVMouseEvent::MouseDragged, Vector2(120, 80)},
                           std::pair{KRVMouseEvent::MouseUp, Vector2(120, 80)}}) {
        KRVMouseEvent e(kind, p, 0, 1, KRVMouseEvent::LeftButton, &canvas);
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }
    ASSERT_EQ(set.inq_number_of_squidges(), 1);
    SetSquidge* s = set.inq_squidge(0);
    // Canvas points are halved on their way into the doubled group: (20, 20) becomes (10, 10) and
    // (120, 80) becomes (60, 40). Halving is exact in floating point, so plain equality is enough.
    EXPECT_EQ(s->inq_knot(0)->inq_position(), Vector2(10, 10));
    EXPECT_EQ(s->inq_knot(2)->inq_position(), Vector2(60, 40));
    // The glyph sits in the group, not in the camera's content.
    EXPECT_EQ(group->inq_num_subs(), 1);
    // The toolkit is destroyed before the canvas, so the camera must not keep pointing at it.
    camera->set_master_toolkit(nullptr);
}

}  // namespace

namespace {

TEST_F(CurveToolTest, LeavingThePenEndsItsPathAndClosesAnOpenGesture) {
    use(GlyphCurveToolkit::kPen);
    click(Vector2(50, 50));
    click(Vector2(100, 50));
    send(KRVMouseEvent::MouseDown, Vector2(150, 50));
    // No release is ever sent for the third press, so changing the tool has to close the edit
    // itself.
    use(GlyphCurveToolkit::kSelect);  // in mid-press
    EXPECT_EQ(log.back(), "finished Pen Tool");
    use(GlyphCurveToolkit::kPen);
    // Starts a second segment instead of extending the first, because leaving the pen ended that
    // path.
    click(Vector2(50, 150));
    ASSERT_EQ(set.inq_number_of_squidges(), 2);
    // The interrupted press counts as well: the pen places its knot on the press, so the first
    // path has three.
    EXPECT_EQ(set.inq_squidge(0)->inq_number_of_knots(), 3);
    EXPECT_EQ(set.inq_squidge(1)->inq_number_of_knots(), 1);
}

}  // namespace

namespace {

TEST_F(CurveToolTest, SelectDragsAHandleOfTheActiveSegmentAlone) {
    SetSquidge* s = add_wave();
    use(GlyphCurveToolkit::kSelect);
    drag(Vector2(180, 0), Vector2(190, 10));  // inactive: the handle is not offered
    expect_near(s->inq_knot(1)->inq_second_handle(), Vector2(180, 0));
    click(Vector2(150, 50));  // makes the segment active
    drag(Vector2(180, 0), Vector2(190, 10));
    const Knot* k = s->inq_knot(1);
    expect_near(k->inq_second_handle(), Vector2(190, 10));
    // The opposite handle stays where it was instead of mirroring the move, unlike a handle pulled
    // out with the pen, so the knot's handles are no longer in one line.
    expect_near(k->inq_first_handle(), Vector2(120, 100));
    expect_near(k->inq_position(), Vector2(150, 50));
}

}  // namespace
