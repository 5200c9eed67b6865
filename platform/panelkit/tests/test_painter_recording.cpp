// The painter's state and paths, seen through the recording painter, and
// what a canvas draws when it displays.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

TEST(PainterRecording, ShowsWhatADisplayDrewWithoutPixels) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(100, 100));
    canvas.set_clear_colour(KRVColour(0.5));
    canvas.add_graphic(new BoxGraphic(Vector2(10, 10), Vector2(20, 30), KRVColour(0, 0, 1)));
    canvas.add_graphic(new BoxGraphic(Vector2(500, 500), Vector2(510, 510)));  // off the area
    RecordingPainter painter;
    canvas.display(painter, canvas.inq_area());
    // One fill clears the area and one draws the visible box. The box at 500 lies outside the 100
    // by 100 area and leaves no item.
    ASSERT_EQ(painter.count(RecordingPainter::RectFill), 2);
    const auto& clear = painter.inq_items()[0];
    EXPECT_EQ(clear.colour, KRVColour(0.5));
    const auto& box = painter.inq_items()[1];
    EXPECT_EQ(box.colour, KRVColour(0, 0, 1));
    EXPECT_EQ(box.bounds, BoundingBox(Vector2(10, 10), Vector2(20, 30)));
    // The displayed area is the clip in force while the box is drawn.
    EXPECT_TRUE(box.has_clip);
    EXPECT_EQ(box.clip, canvas.inq_area());
}

TEST(PainterRecording, PathsAreRecordedInCanvasUnitsThroughTheTransform) {
    RecordingPainter painter;
    painter.setrgbcolor(1, 0, 0);
    painter.setlinewidth(2);
    painter.gsave();
    // The scale applies before the move, so p becomes 2 * p + (100, 50) and (10, 0) lands on (120,
    // 50). Calling scale first would put it on (220, 100).
    painter.translate(100, 50);
    painter.scale(2, 2);
    painter.moveto(0, 0);
    painter.lineto(10, 0);
    painter.curveto(10, 5, 5, 10, 0, 10);
    painter.closepath();
    painter.stroke();
    painter.grestore();
    painter.moveto(1, 1);
    painter.lineto(2, 2);
    painter.fill();
    ASSERT_EQ(painter.inq_items().size(), 2u);
    const auto& stroke = painter.inq_items()[0];
    EXPECT_EQ(stroke.kind, RecordingPainter::Stroke);
    EXPECT_EQ(stroke.colour, KRVColour(1, 0, 0));
    // The width is recorded as it was set; the scale of 2 does not change it.
    EXPECT_DOUBLE_EQ(stroke.line_width, 2);
    const auto& elements = stroke.path.inq_elements();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[1].p[0], Vector2(120, 50));
    EXPECT_EQ(elements[2].type, PainterPath::CurveTo);
    // A curve element holds two control points and then its end, so p[2] is the end (0, 10)
    // carried to (100, 70).
    EXPECT_EQ(elements[2].p[2], Vector2(100, 70));
    EXPECT_EQ(elements[3].type, PainterPath::Close);
    // gsave / grestore brought back the identity transform.
    EXPECT_EQ(painter.inq_items()[1].bounds, BoundingBox(Vector2(1, 1), Vector2(2, 2)));
    // Painting cleared the path; an empty path paints nothing.
    painter.stroke();
    EXPECT_EQ(painter.inq_items().size(), 2u);
}

TEST(PainterRecording, ArcFollowsTheCircle) {
    RecordingPainter painter;
    // The angles are in degrees. Three quarters of a turn from (10, 0) ends at (0, -10).
    painter.arc(0, 0, 10, 0, 270);
    painter.stroke();
    const auto& elements = painter.inq_items().at(0).path.inq_elements();
    ASSERT_EQ(elements.size(), 4u);  // a start and three quarter turns
    EXPECT_NEAR(elements[0].p[0].x, 10, 1e-12);
    EXPECT_NEAR(elements[3].p[2].x, 0, 1e-12);
    EXPECT_NEAR(elements[3].p[2].y, -10, 1e-12);
    // The midpoint of a quarter curve lies on the circle within a hair.
    const auto& q = elements[1];
    Vector2 p0 = elements[0].p[0];
    // This is a cubic curve evaluated halfway, where the four points weigh 1, 3, 3 and 1 eighths.
    Vector2 mid = (p0 + q.p[0] * 3 + q.p[1] * 3 + q.p[2]) * 0.125;
    EXPECT_NEAR(mid.length(), 10, 0.003);
}

TEST(PainterRecording, OpacityClipAndTextAreKeptWithEachItem) {
    RecordingPainter painter;
    painter.set_opacity(0.25);
    painter.clip_rect(KRVRectangle(Vector2(0, 0), Vector2(50, 50)));
    // A second clip narrows the first one instead of replacing it, leaving the overlap from (25,
    // 25) to (50, 50).
    painter.clip_rect(KRVRectangle(Vector2(25, 25), Vector2(100, 100)));
    painter.set_font(KRVFont(0, 10));
    // The last argument is an offset added to the position, so the text is recorded at (6, 7).
    painter.string_show("Label", Vector2(5, 6), Vector2(1, 1));
    const auto* text = painter.find_first(RecordingPainter::Text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, KRVString("Label"));
    EXPECT_EQ(text->at, Vector2(6, 7));
    EXPECT_DOUBLE_EQ(text->opacity, 0.25);
    EXPECT_EQ(text->clip, KRVRectangle(Vector2(25, 25), Vector2(50, 50)));
    EXPECT_DOUBLE_EQ(text->font.inq_size(), 10);
    // The painter's bounds are the clip seen in user units.
    painter.scale(5, 5);
    // The recorded clip stays in canvas units. Seen through the scale of 5, its 25 to 50 becomes 5
    // to 10.
    EXPECT_EQ(painter.inq_bounds(), BoundingBox(Vector2(5, 5), Vector2(10, 10)));
}

TEST(PainterRecording, ImagesNeedValidPixels) {
    RecordingPainter painter;
    std::uint8_t pixels[4] = {0, 64, 128, 255};
    // Two rows of two one-byte pixels, each row 2 bytes long, use exactly the 4 bytes above.
    PainterImage image{2, 2, 1, 2, pixels};
    Vector2 corners[4] = {Vector2(0, 10), Vector2(10, 10), Vector2(10, 0), Vector2(0, 0)};
    painter.draw_image(image, corners);
    PainterImage broken{2, 2, 1, 1, pixels};  // rows shorter than the width
    painter.draw_image(broken, corners);
    // The image with short rows is dropped without an item, so the count stays at 1.
    ASSERT_EQ(painter.count(RecordingPainter::Image), 1);
    EXPECT_EQ(painter.inq_items()[0].bounds, BoundingBox(Vector2(0, 0), Vector2(10, 10)));
}

TEST(PainterRecording, GrestoreWithoutGsaveChangesNothing) {
    RecordingPainter painter;
    painter.setgray(0.3);
    // With no saved state to go back to, the call must leave the current colour as it is.
    painter.grestore();
    EXPECT_EQ(painter.inq_colour(), KRVColour(0.3));
}

}  // namespace
