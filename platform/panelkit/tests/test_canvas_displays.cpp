// The framework's display graphics: plain background and field chart.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/panelkit/FieldChart.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PlainBackground.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

// Checks the plain background and the field chart by drawing them into a RecordingPainter, which
// keeps each drawing call as an item with its kind, colour, bounds and path. The tests then count
// strokes, line segments and labels instead of comparing pixels. The two helpers do the counting:
// one finds exact label texts, the other the lines within a recorded path. Chart tests call
// draw_self directly, while the background is drawn through a canvas.
int count_texts(const RecordingPainter& p, const char* text) {
    auto texts = p.inq_texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), KRVString(text)));
}

// Only LineTo elements count, so a separate line made of a move and a line is one segment, and
// several lines in one stroke can be told apart.
int count_segments(const RecordingPainter::Item& item) {
    int n = 0;
    for (const auto& e : item.path.inq_elements()) {
        n += e.type == PainterPath::LineTo;
    }
    return n;
}

TEST(PlainBackground, FillsWhatIsDrawnAndIsNeverPicked) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(50, 40));
    canvas.set_background(new PlainBackground(KRVColour(0, 1, 0)));
    RecordingPainter painter;
    canvas.display(painter, canvas.inq_area());
    // The canvas records a fill of its own first; the background's is the second, which is why
    // index 1 is read below.
    ASSERT_EQ(painter.count(RecordingPainter::RectFill), 2);
    EXPECT_EQ(painter.inq_items()[1].colour, KRVColour(0, 1, 0));
    EXPECT_EQ(painter.inq_items()[1].bounds, BoundingBox(canvas.inq_area()));
    // The point lies within the 50 by 40 area that the background covers, so null shows that the
    // background is passed over.
    EXPECT_EQ(canvas.pick_graphic(Vector2(10, 10)), nullptr);
    // A new background replaces (and deletes) the old one.
    canvas.set_background(new PlainBackground(KRVColour(0.5)));
    EXPECT_EQ(static_cast<PlainBackground*>(canvas.inq_background())->inq_colour(), KRVColour(0.5));
}

TEST(FieldChart, ExtentsFollowStyleSizeAndRatio) {
    struct Case {
        int style, size;
        double aspect, width, height;
    };
    // Standard takes 60 units a step: 12 * 60 = 720 wide, and 720 / (4/3) = 540 high.
    // FiveThousandCenter rounds its rows up to an even number and uses 6 units for each: 120 /
    // 1.3756 is about 87.2, so 88 * 6 = 528. The Japanese chart at size 20 measures 120 by 87 with
    // 25.4 to 60 units, whatever the aspect passed in.
    const Case cases[] = {
        {FieldChart::Standard, 12, 4.0 / 3, 720, 540},
        {FieldChart::FiveThousandCenter, 12, 4.0 / 3, 720, 540},            // E = 90
        {FieldChart::FiveThousandCenter, 12, 1.375594294770206, 720, 528},  // ceil 87.2 = 88
        {FieldChart::Japanese, 20, 1.0, 60.0 * 120 / 25.4, 60.0 * 87 / 25.4},
    };
    for (const Case& c : cases) {
        FieldChart chart(c.size, c.aspect, c.style);
        KRVRectangle r = chart.inq_rect();
        EXPECT_NEAR(r.inq_width(), c.width, 1e-9) << c.style;
        EXPECT_NEAR(r.inq_height(), c.height, 1e-9) << c.style;
        EXPECT_EQ(r.inq_centre(), Vector2(0, 0));
    }
    FieldChart chart;
    // An unknown style is refused and the style already set stays.
    EXPECT_FALSE(chart.set_style(3));
    EXPECT_EQ(chart.inq_style(), FieldChart::Standard);
}

TEST(FieldChart, StandardChartNumbersHalfInchStepsFromTheCentre) {
    FieldChart chart(12, 4.0 / 3, FieldChart::Standard);
    RecordingPainter painter;
    chart.draw_self(&painter, KRVDrawNormal);
    // The grid: 25 vertical and 25 horizontal lines and two diagonals.
    const auto* grid = painter.find_first(RecordingPainter::Stroke);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(count_segments(*grid), 52);
    // The chart is centred on the origin, so the bounds are half of 720 and half of 540 on each
    // side.
    EXPECT_EQ(grid->bounds, BoundingBox(Vector2(-360, -270), Vector2(360, 270)));
    // 12 only at the top and bottom of the outer lines; 11 on all four
    // sides and both diagonals of both lines.
    EXPECT_EQ(count_texts(painter, "12"), 4);
    // Two lines numbered 11 each way, labelled at both ends, give 4 + 4, and the four diagonal
    // places bring it to 12.
    EXPECT_EQ(count_texts(painter, "11"), 12);
    for (const char* letter : {"N", "S", "E", "W"}) {
        EXPECT_EQ(count_texts(painter, letter), 1) << letter;
    }
    // The centre cross is drawn in black last.
    const auto& cross = painter.inq_items().back();
    EXPECT_EQ(cross.colour, KRVColour(0.0));
    EXPECT_EQ(count_segments(cross), 2);
}

TEST(FieldChart, FiveThousandCenterLabelsRunFrom4500To5500) {
    FieldChart chart(12, 4.0 / 3, FieldChart::FiveThousandCenter);
    RecordingPainter painter;
    chart.draw_self(&painter, KRVDrawNormal);
    // 121 vertical and 91 horizontal lines, each its own stroke.
    EXPECT_EQ(painter.count(RecordingPainter::Stroke), 121 + 91);
    // The end labels appear once, while 5000 is the middle of both axes and appears twice.
    EXPECT_EQ(count_texts(painter, "4500"), 1);
    EXPECT_EQ(count_texts(painter, "5500"), 1);
    EXPECT_EQ(count_texts(painter, "4400"), 0);
    EXPECT_EQ(count_texts(painter, "5000"), 2);  // one on each axis
}

TEST(FieldChart, JapaneseChartBelowTwentyDrawsOnlyDiagonalsAndCross) {
    FieldChart chart(12, 1.0, FieldChart::Japanese);
    RecordingPainter painter;
    chart.draw_self(&painter, KRVDrawNormal);
    // One stroke for the diagonals and one for the cross. At size 40 two more strokes are
    // expected, with the labels 20 and 40 once each.
    EXPECT_EQ(painter.count(RecordingPainter::Stroke), 2);
    EXPECT_TRUE(painter.inq_texts().empty());
    FieldChart big(40, 1.0, FieldChart::Japanese);
    RecordingPainter p2;
    big.draw_self(&p2, KRVDrawNormal);
    EXPECT_EQ(p2.count(RecordingPainter::Stroke), 4);
    EXPECT_EQ(count_texts(p2, "20"), 1);
    EXPECT_EQ(count_texts(p2, "40"), 1);
}

TEST(FieldChart, CornersCarryTheChartAnywhere) {
    FieldChart chart(12, 4.0 / 3, FieldChart::Standard);
    // Order of the corners with y upward: top left, top right, bottom right, bottom left.
    const Vector2 moved[4] = {Vector2(0, 540), Vector2(720, 540), Vector2(720, 0), Vector2(0, 0)};
    chart.set_corners(moved);
    EXPECT_EQ(chart.inq_rect(), KRVRectangle(Vector2(0, 0), Vector2(720, 540)));
    // The bounds reach beyond the chart's rectangle: (-10, -10) is outside the rectangle but
    // inside the bounds.
    EXPECT_TRUE(chart.inq_bounds().is_inside(Vector2(-10, -10)));
    chart.reset_to_alignment();
    EXPECT_EQ(chart.inq_rect().inq_centre(), Vector2(0, 0));
}

}  // namespace
