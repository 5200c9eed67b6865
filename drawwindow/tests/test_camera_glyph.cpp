// The camera glyph's frame marks: corner marks, safe areas and crosshair,
// checked through the recording painter.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/OrvaneColourPrefs.h"
#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

using Item = RecordingPainter::Item;

// A painter whose view holds the origin in the middle of a wide area.
class CentredPainter : public RecordingPainter {
  public:
    // A view origin of -1000, -1000 at zoom 1 with 2000 by 2000 of room shows -1000 to 1000 both
    // ways, so rectangles a few hundred units wide lie wholly inside the painter's bounds and none
    // of their marks is skipped.
    CentredPainter() {
        set_view(Vector2(-1000, -1000), 1, KRVRectangle(Vector2(0, 0), Vector2(2000, 2000)));
    }
};

// One curve is enough to tell a safe area, with its rounded corners, from the corner marks and the
// crosshair, which are made of straight lines.
bool has_curve(const Item& item) {
    for (const auto& e : item.path.inq_elements()) {
        if (e.type == PainterPath::CurveTo) {
            return true;
        }
    }
    return false;
}

// Keeps the order of painting, because the tests find marks by position: with curved false the
// corner marks come first, then the crosshair's strokes; with curved true action safe comes before
// title safe.
std::vector<Item> strokes(const RecordingPainter& painter, bool curved) {
    std::vector<Item> out;
    for (const Item& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Stroke && has_curve(item) == curved) {
            out.push_back(item);
        }
    }
    return out;
}

// Half the size on either side of the origin, so an expected coordinate is simply plus or minus
// half a side: 400 by 300 runs from -200, -150 to 200, 150.
KRVRectangle centred(double w, double h) {
    return KRVRectangle(Vector2(-w / 2, -h / 2), Vector2(w / 2, h / 2));
}

// Draws a camera glyph of the scene's frame editor with the three options.
void draw_with(DWScene& s, const KRVRectangle& rect, bool crosshair, bool action, bool title,
               RecordingPainter& painter) {
    // The options belong to the scene editor, not to the glyph, and stay set after the call. All
    // three are therefore written each time, before drawing, so that a case never inherits one
    // from the case before it.
    DWSceneEditor* e = s.editor();
    e->set_show_crosshair(crosshair);
    e->set_show_action_safe(action);
    e->set_show_title_safe(title);
    DWCameraGlyph* glyph = s.frames()->inq_dw_camera_glyph();
    glyph->set_camera_rect(rect);
    painter.set_view(Vector2(-1000, -1000), 1, KRVRectangle(Vector2(0, 0), Vector2(2000, 2000)));
    glyph->do_draw_self(&painter);
}

// Reads the first point of each element, which is the end point for a move or a line. For a curve
// it would be a control point, so this serves straight strokes only.
double length(const PainterPath::Element& a, const PainterPath::Element& b) {
    return (b.p[0] - a.p[0]).length();
}

}  // namespace

TEST(CameraGlyph, SafeAreasAreTheLargestFourByThreeAreaScaledAndCentred) {
    DWScene s;
    struct Case {
        double w, h;
        double action_w, action_h, title_w, title_h;
    };
    // For 720 by 405 the largest 4:3 area is 540 by 405; 90 % of it is 486 by 364.5 and 80 % is
    // 432 by 324. For 300 by 600 it is 300 by 225, which gives 270 by 202.5 and 240 by 180.
    const Case cases[] = {
        {720, 405, 486, 364.5, 432, 324},  // 16:9: the height limits
        {400, 300, 360, 270, 320, 240},    // 4:3: exactly 90 % and 80 %
        {300, 600, 270, 202.5, 240, 180},  // tall: the width limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        RecordingPainter painter;
        draw_with(s, centred(c.w, c.h), false, true, true, painter);
        std::vector<Item> areas = strokes(painter, true);
        ASSERT_EQ(areas.size(), 2u);
        const BoundingBox action = areas[0].path.inq_bounds();
        const BoundingBox title = areas[1].path.inq_bounds();
        EXPECT_NEAR(action.inq_width(), c.action_w, 1e-9);
        EXPECT_NEAR(action.inq_height(), c.action_h, 1e-9);
        EXPECT_NEAR(title.inq_width(), c.title_w, 1e-9);
        EXPECT_NEAR(title.inq_height(), c.title_h, 1e-9);
        // A minimum and a maximum that add up to 0 lie equally far from the origin, which is the
        // middle of the rectangle passed in.
        for (const BoundingBox& b : {action, title}) {
            EXPECT_NEAR(b.inq_min().x + b.inq_max().x, 0, 1e-9);
            EXPECT_NEAR(b.inq_min().y + b.inq_max().y, 0, 1e-9);
        }
    }
}

TEST(CameraGlyph, SafeAreaIsARoundedRectangleKeepingTheMiddleOfEachSide) {
    DWScene s;
    RecordingPainter painter;
    draw_with(s, centred(400, 300), false, true, false, painter);
    std::vector<Item> areas = strokes(painter, true);
    ASSERT_EQ(areas.size(), 1u);
    // The path starts on the top side at the left. Element 1 is the end of that side and element 2
    // the top-right corner; the other three sides and corners follow in the same way, up to
    // element 8.
    const auto& el = areas[0].path.inq_elements();
    // move, then four times a side and a corner curve.
    ASSERT_EQ(el.size(), 9u);
    // Action safe: x1 = 180, y1 = 135.
    EXPECT_NEAR(el[0].p[0].x, -0.9 * 180, 1e-9);
    EXPECT_NEAR(el[0].p[0].y, 135, 1e-9);
    EXPECT_NEAR(el[1].p[0].x, 0.9 * 180, 1e-9);
    ASSERT_EQ(el[2].type, PainterPath::CurveTo);
    // The corner runs from 162, 135 to 180, 121.5. Its first control point stays on the top side
    // at x = 171.918 and its second on the right side at y = 128.9385, so the curve meets both
    // sides without a kink.
    EXPECT_NEAR(el[2].p[0].x, 0.9551 * 180, 1e-9);
    EXPECT_NEAR(el[2].p[1].y, 0.9551 * 135, 1e-9);
    EXPECT_NEAR(el[2].p[2].x, 180, 1e-9);
    EXPECT_NEAR(el[2].p[2].y, 0.9 * 135, 1e-9);
    // The last corner closes back on the first point.
    EXPECT_NEAR(el[8].p[2].x, el[0].p[0].x, 1e-9);
    EXPECT_NEAR(el[8].p[2].y, el[0].p[0].y, 1e-9);
}

TEST(CameraGlyph, WithTheOptionsOffOnlyTheTwelveCornerSegmentsAreDrawn) {
    DWScene s;
    RecordingPainter painter;
    draw_with(s, centred(300, 150), false, false, false, painter);
    const auto& items = painter.inq_items();
    ASSERT_EQ(items.size(), 4u);
    // Four marks of twelve path elements in all: each a move and two arms.
    int elements = 0;
    int lines = 0;
    for (const Item& item : items) {
        ASSERT_EQ(item.kind, RecordingPainter::Stroke);
        for (const auto& e : item.path.inq_elements()) {
            ++elements;
            lines += e.type == PainterPath::LineTo ? 1 : 0;
        }
    }
    EXPECT_EQ(elements, 12);
    EXPECT_EQ(lines, 8);
    // The top-left mark: from a third down the left side to the corner and a
    // third along the top.
    const auto& tl = items[0].path.inq_elements();
    // The y axis points up, so the top-left corner is -150, 75. The arm down the side starts at y
    // = 25.005 and the arm along the top ends at x = -50.01: each arm is measured by its own side,
    // not by a shared length.
    ASSERT_EQ(tl.size(), 3u);
    EXPECT_NEAR(tl[0].p[0].x, -150, 1e-9);
    EXPECT_NEAR(tl[0].p[0].y, 75 - 0.3333 * 150, 1e-9);
    EXPECT_NEAR(tl[1].p[0].x, -150, 1e-9);
    EXPECT_NEAR(tl[1].p[0].y, 75, 1e-9);
    EXPECT_NEAR(tl[2].p[0].x, -150 + 0.3333 * 300, 1e-9);
    EXPECT_NEAR(tl[2].p[0].y, 75, 1e-9);
    // Every corner gets its mark, in the colour of the preferences.
    const KRVColour colour =
        OrvaneColourPrefs::inq_global_prefs()->inq_camera_rect_display_colour();
    const Vector2 expected[4] = {{-150, 75}, {150, 75}, {150, -75}, {-150, -75}};
    // Element 1 of a mark is the corner itself, since the path goes arm end, corner, arm end. The
    // marks come clockwise from the top left.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].path.inq_elements()[1].p[0], expected[i]) << i;
        EXPECT_EQ(items[i].colour, colour);
    }
}

TEST(CameraGlyph, CrosshairArmsAreEquallyLongAndTheArrowPointsUp) {
    DWScene s;
    // The arm depends on the width alone: 30 for both rectangles 400 wide and 15 for the one 200
    // wide. The differing heights would show up a vertical arm measured by the height.
    for (const KRVRectangle& rect : {centred(400, 200), centred(400, 300), centred(200, 400)}) {
        SCOPED_TRACE(rect.inq_width() / rect.inq_height());
        RecordingPainter painter;
        draw_with(s, rect, true, false, false, painter);
        std::vector<Item> lines = strokes(painter, false);
        // Four corner marks, the horizontal pair, the vertical pair, the arrow.
        ASSERT_EQ(lines.size(), 7u);
        // Items 0 to 3 are the corner marks. Each pair is a single stroke of move, line, move,
        // line, so elements 0 and 1 form one arm and 2 and 3 the other.
        const auto& h = lines[4].path.inq_elements();
        const auto& v = lines[5].path.inq_elements();
        ASSERT_EQ(h.size(), 4u);
        ASSERT_EQ(v.size(), 4u);
        const double arm = 0.075 * rect.inq_width();
        EXPECT_NEAR(length(h[0], h[1]), arm, 1e-9);
        EXPECT_NEAR(length(h[2], h[3]), arm, 1e-9);
        EXPECT_NEAR(length(v[0], v[1]), arm, 1e-9);
        EXPECT_NEAR(length(v[2], v[3]), arm, 1e-9);
        // The upper arm ends at the arrow's tip; the barbs lie below it.
        const auto& arrow = lines[6].path.inq_elements();
        ASSERT_EQ(arrow.size(), 3u);
        const Vector2 tip = v[1].p[0];
        EXPECT_GT(tip.y, 0);
        EXPECT_EQ(arrow[1].p[0], tip);
        EXPECT_LT(arrow[0].p[0].y, tip.y);
        EXPECT_LT(arrow[2].p[0].y, tip.y);
        EXPECT_LT(arrow[0].p[0].x, tip.x);
        EXPECT_GT(arrow[2].p[0].x, tip.x);
    }
}

TEST(CameraGlyph, RectangleWithoutWidthOrHeightGetsOnlyItsCornerMarks) {
    DWScene s;
    const KRVRectangle flat[] = {KRVRectangle(Vector2(-100, 0), Vector2(100, 0)),
                                 KRVRectangle(Vector2(0, -100), Vector2(0, 100))};
    // With one side 0, a ratio of the sides may become infinite or NaN. Both safe areas are
    // switched on to provoke that; still only four strokes may appear, with finite points.
    for (const KRVRectangle& rect : flat) {
        DWCameraGlyph glyph(s.frames());
        glyph.set_camera_rect(rect);
        s.editor()->set_show_action_safe(true);
        s.editor()->set_show_title_safe(true);
        CentredPainter painter;
        glyph.draw_camera(&painter, nullptr);
        EXPECT_EQ(painter.count(RecordingPainter::Stroke), 4);
        for (const Item& item : painter.inq_items()) {
            for (const auto& e : item.path.inq_elements()) {
                EXPECT_TRUE(std::isfinite(e.p[0].x) && std::isfinite(e.p[0].y));
            }
        }
    }
}

TEST(CameraGlyph, DragMatrixMovesEveryPoint) {
    DWScene s;
    s.editor()->set_show_action_safe(true);
    DWCameraGlyph glyph(s.frames());
    glyph.set_camera_rect(centred(400, 300));
    CentredPainter plain;
    glyph.draw_camera(&plain, nullptr);
    CentredPainter moved;
    // A move and a scale together, so that applying just one of them, or neither, gives points
    // that differ from the expected ones.
    const Matrix44 m = translation(30, -20) * scaling(2);
    glyph.draw_camera(&moved, &m);
    ASSERT_EQ(plain.inq_items().size(), moved.inq_items().size());
    for (std::size_t i = 0; i < plain.inq_items().size(); ++i) {
        const auto& a = plain.inq_items()[i].path.inq_elements();
        const auto& b = moved.inq_items()[i].path.inq_elements();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t j = 0; j < a.size(); ++j) {
            // Only the first point of each element is compared; the two further points of a corner
            // curve are not covered here.
            const Vector2 want = m * a[j].p[0];
            EXPECT_NEAR(b[j].p[0].x, want.x, 1e-9);
            EXPECT_NEAR(b[j].p[0].y, want.y, 1e-9);
        }
    }
}

TEST(CameraGlyph, LightBoxFrameDrawsOnlyWithTheCameraAsLightBoxNodeAndFaded) {
    DWScene s;
    // A second frame editor for frame 1, faded to 0.5, stands in for a light-box frame beside the
    // scene's current one.
    DWFrameEditor faded(s.editor(), 1, 0.5f);
    DWCameraGlyph* glyph = faded.inq_dw_camera_glyph();
    ASSERT_NE(glyph, nullptr);
    ASSERT_FALSE(s.editor()->inq_have_camera_as_light_box_node());
    CentredPainter painter;
    glyph->do_draw_self(&painter);
    EXPECT_TRUE(painter.inq_items().empty());

    // The light-box condition is tested by do_draw_self; draw_camera draws regardless, which lets
    // the test see the faded colour without making the camera a light-box node.
    glyph->draw_camera(&painter, nullptr);
    ASSERT_FALSE(painter.inq_items().empty());
    KRVColour want = OrvaneColourPrefs::inq_global_prefs()->inq_camera_rect_display_colour();
    faded.fade_colour(want);
    EXPECT_EQ(painter.inq_items()[0].colour, want);
}

TEST(CameraGlyph, NothingIsDrawnOutsideThePainterBounds) {
    // The glyph has no frame editor here, and the view covers only 5000 to 5100 both ways, far
    // from the origin. The call must come back without drawing and without needing an editor.
    DWCameraGlyph glyph(nullptr);
    RecordingPainter painter;
    painter.set_view(Vector2(5000, 5000), 1, KRVRectangle(Vector2(0, 0), Vector2(100, 100)));
    glyph.do_draw_self(&painter);
    EXPECT_TRUE(painter.inq_items().empty());
}

// The marks are drawn, never picked: a press anywhere inside the camera's
// rectangle (its middle, beside a corner mark, the middle of a side) is for
// the boxes there, and with none there it picks nothing.
TEST(CameraGlyph, APressInsideTheCameraRectangleNeverPicksTheMarks) {
    DWScene s;
    DWCameraGlyph* marks = s.frames()->inq_dw_camera_glyph();
    ASSERT_NE(marks, nullptr);
    // With no nodes named, the instance ends at the root glyph. Its transform carries a point of
    // the camera's rectangle to the place in the canvas that pick() is given.
    GlyphInstance at = s.instance_of({});
    const KRVRectangle rect = marks->inq_camera_rect();
    ASSERT_FALSE(rect.is_empty());
    const Vector2 c = rect.inq_centre();
    const Vector2 half(rect.inq_width() / 2, rect.inq_height() / 2);
    for (const Vector2& p : {c, c + Vector2(half.x - 2, half.y - 2), c + Vector2(0, half.y - 1)}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        std::unique_ptr<GlyphInstance> picked = s.canvas->pick(at.inq_transform() * p, 0, false);
        // Either nothing or some other glyph may be picked; only the marks themselves would be
        // wrong.
        EXPECT_TRUE(picked == nullptr || picked->inq_glyph() != marks);
    }
}
