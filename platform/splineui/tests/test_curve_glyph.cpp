// The curve glyph: what it draws (through the knot hook and the painter),
// what it picks, and the shared knot colours and marks.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/OffScreenBitmap_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splineui/CurveControlPoints.h"
#include "platform/splineui/CurveDrawControl.h"
#include "platform/splineui/GlyphCurve.h"

namespace {

// The arguments of one draw_knot call; the first test below expects a for selected, b for inactive
// and c for a corner.
struct KnotCall {
    Vector2 p;
    bool a, b, c;
};

// Records each call and then forwards it to the base class, so the painter still receives the
// ordinary drawing and one pass can be checked from both sides.
class HookGlyph : public GlyphCurve {
  public:
    using GlyphCurve::GlyphCurve;
    std::vector<KnotCall> calls;

  protected:
    void draw_knot(GraphicCanvasPainter_PBC* painter, const Vector2& p, bool a, bool b,
                   bool c) override {
        calls.push_back({p, a, b, c});
        GlyphCurve::draw_knot(painter, p, a, b, c);
    }
};

// Knot 0 a corner (handle on the knot), knot 1 smooth, knot 2 a corner
// (handles at an angle); one marker.
SetSquidge* make_segment() {
    // The caller owns the result; the tests hold it in a unique_ptr.
    auto* s = new SetSquidge(7);
    s->add_knot(new Knot(Vector2(10, 10), Vector2(10, 10), Vector2(30, 40)));
    s->add_knot(new Knot(Vector2(60, 40), Vector2(40, 40), Vector2(80, 40)));
    s->add_knot(new Knot(Vector2(110, 10), Vector2(90, 30), Vector2(130, 30)));
    s->add_bead(new Bead(), CurvePosition(s->inq_knot(0), 0.5));
    return s;
}

TEST(CurveGlyph, KnotHookGetsSelectedInactiveAndCornerFlags) {
    std::unique_ptr<SetSquidge> s(make_segment());
    struct Case {
        bool active;
        int selected;
    } cases[] = {{true, 1}, {false, 0}, {true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        HookGlyph g(s.get());
        g.set_active(c.active);
        // A selected value of -1 stands for no selection. It equals no knot index, so the
        // comparison below then expects a false flag for all three knots.
        if (c.selected >= 0) {
            g.select_knot(c.selected, true);
        }
        RecordingPainter painter;
        g.do_draw_self(&painter);
        ASSERT_EQ(g.calls.size(), 3u);
        // Knot 1 has its handles at (-20, 0) and (20, 0) from the knot, in one line, so it is
        // smooth. Those of knot 2 are at (-20, 20) and (20, 20), a right angle, which makes it a
        // corner.
        const bool corners[] = {true, false, true};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.calls[i].p, s->inq_knot(i)->inq_position());
            EXPECT_EQ(g.calls[i].a, i == c.selected) << i;
            EXPECT_EQ(g.calls[i].b, !c.active) << i;
            EXPECT_EQ(g.calls[i].c, corners[i]) << i;
        }
        EXPECT_GT(painter.count(RecordingPainter::Stroke), 0);
    }
}

TEST(CurveGlyph, DisplayFlagOffDrawsAndPicksNothing) {
    std::unique_ptr<SetSquidge> s(make_segment());
    s->set_visible(false);
    HookGlyph g(s.get());
    // Active, and probed below exactly on knot 0, so only the visible flag can account for the
    // misses.
    g.set_active(true);
    RecordingPainter painter;
    g.do_draw_self(&painter);
    EXPECT_TRUE(painter.inq_items().empty());
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(g.pick_knot(Vector2(10, 10), 16), -1);
    EXPECT_EQ(g.get_selection_distance(Vector2(10, 10), 0, false), -1);
}

TEST(CurveGlyph, WithoutASegmentNothingIsDrawn) {
    HookGlyph g(nullptr);
    RecordingPainter painter;
    g.do_draw_self(&painter);
    EXPECT_TRUE(painter.inq_items().empty());
    EXPECT_EQ(g.get_selection_distance(Vector2(0, 0), 0, false), -1);
}

TEST(CurveGlyph, KnotColoursComeFromTheDrawControllerFadedWhenInactive) {
    std::unique_ptr<SetSquidge> s(make_segment());
    const CurveDrawControl& control = curve_draw_control();
    // If the two colours were equal, the search below could be satisfied by the smooth knot alone.
    EXPECT_NE(control.inq_smooth_colour(), control.inq_corner_colour());
    for (bool active : {true, false}) {
        GlyphCurve g(s.get());
        g.set_active(active);
        RecordingPainter painter;
        g.do_draw_self(&painter);
        // A fresh copy for each pass, because fading changes the colour in place.
        KRVColour corner = control.inq_corner_colour();
        if (!active) {
            corner.fade_to_white(0.5);
        }
        bool found = false;
        for (const auto& item : painter.inq_items()) {
            found = found || item.colour == corner;
        }
        EXPECT_TRUE(found) << active;
    }
}

TEST(CurveGlyph, PicksKnotsHandlesMarkersAndTheCurve) {
    std::unique_ptr<SetSquidge> s(make_segment());
    GlyphCurve g(s.get());
    // The limit is a squared distance: (61, 41) is 1 + 1 = 2 from knot 1 and within 16, while (61,
    // 60) is 1 + 400 = 401 and is refused.
    EXPECT_EQ(g.pick_knot(Vector2(61, 41), 16), 1);
    EXPECT_EQ(g.pick_knot(Vector2(61, 60), 16), -1);
    int knot = -1, which = -1;
    EXPECT_FALSE(g.pick_handle(Vector2(80, 40), 16, &knot, &which));  // inactive
    g.set_active(true);
    ASSERT_TRUE(g.pick_handle(Vector2(80, 41), 16, &knot, &which));
    EXPECT_EQ(knot, 1);
    // Index 1 is the knot's second handle, the one at (80, 40).
    EXPECT_EQ(which, 1);
    EXPECT_EQ(g.pick_marker(s->inq_bead(0)->calc_position(), 1), s->inq_bead(0));
    CurvePosition where;
    const Vector2 on = s->inq_knot(1)->calc_at_param(0.25);
    ASSERT_TRUE(g.pick_curve(on + Vector2(0, 1), 16, &where));
    EXPECT_EQ(where.inq_knot(), s->inq_knot(1));
    // The nearest place is no further than the point the click was offset from.
    EXPECT_LE(s->calc_position(where).distance_to(on + Vector2(0, 1)), 1 + 1e-9);
    // Ten units off is refused, although 10 is less than 16, because the limit of 16 reaches only
    // 4 units.
    EXPECT_FALSE(g.pick_curve(on + Vector2(0, 10), 16, &where));
}

TEST(CurveGlyph, CrossHairIsOneSharedRingWithACross) {
    const ControlPoint* cp = CurveControlPoints::get_cross_hair_cp();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp, CurveControlPoints::get_cross_hair_cp());
    EXPECT_EQ(cp->inq_shape(), ControlPoint::CrossRing);
}

TEST(CurveGlyph, RendersOffscreen) {
    canvas_test_app();
    std::unique_ptr<SetSquidge> s(make_segment());
    GlyphCurve g(s.get());
    g.set_active(true);
    g.select_knot(1, true);
    // At two pixels per unit this shows x from 0 to 140 and y from -10 to 50, with y pointing up.
    OffScreenBitmap bitmap(280, 120, 2, 0, -10);
    ASSERT_TRUE(bitmap.inq_is_valid());
    bitmap.clear(KRVColour(1));
    g.do_draw_self(bitmap.inq_painter());
    // The middle knot's mark is drawn in the smooth colour around its centre.
    const KRVColour smooth = curve_draw_control().inq_smooth_colour();
    int hits = 0;
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            // Knot 1 at (60, 40) falls on pixel (60 * 2, (50 - 40) * 2) = (120, 20), since pixel
            // rows count down from the top edge at y = 50.
            const KRVColour c = bitmap.inq_pixel(120 + dx, 20 + dy);
            // The tolerance lets slightly blended edge pixels count, and asking for more than four
            // hits among the 289 pixels keeps a stray match from passing.
            hits += std::abs(c.inq_red() - smooth.inq_red()) < 0.1 &&
                    std::abs(c.inq_blue() - smooth.inq_blue()) < 0.1;
        }
    }
    EXPECT_GT(hits, 4);
    // Without the environment variable no file is written, and the result of saving is not
    // checked, so this branch cannot fail the test.
    if (const char* out = std::getenv("CELVAN_CURVE_PNG")) {
        // For looking at the drawing by eye.
        std::vector<std::uint8_t> rgba = bitmap.extract_rgba();
        // QImage uses this buffer without copying it, so rgba has to stay alive until the save is
        // done.
        QImage(rgba.data(), bitmap.inq_width(), bitmap.inq_height(),
               QImage::Format_RGBA8888_Premultiplied)
            .save(out);
    }
}

}  // namespace
