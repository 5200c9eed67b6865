// The field-chart glyph: its three styles drawn through panelkit's chart,
// attaching and hiding, and the refusal of unknown styles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "drawwindow/DWFieldChartGlyph.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

using Item = RecordingPainter::Item;

class ChartPainter : public RecordingPainter {
  public:
    // The view spans 4000 by 4000 units from (-2000, -2000), so the origin lies in its middle. The
    // charts drawn here are centred on the origin and at most 720 wide, so they fall well inside
    // it.
    ChartPainter() {
        set_view(Vector2(-2000, -2000), 1, KRVRectangle(Vector2(0, 0), Vector2(4000, 4000)));
    }
};

// Sets the style but leaves the visibility alone: the caller must have shown the chart first, or
// nothing reaches the painter.
void draw_chart(DWFieldChartGlyph& chart, int style, int size, double ratio,
                RecordingPainter& painter) {
    chart.set_style(style, size, ratio);
    chart.do_draw_self(&painter);
}

// A shown chart with no node behind it.
struct ShownChart {
    // On a new chart, attach(nullptr) shows it. On a chart that already has an instance attached,
    // the same call detaches and hides it, so this works only as the first attach.
    ShownChart() {
        chart.attach(nullptr);
        EXPECT_TRUE(chart.inq_chart_visible());
    }
    DWFieldChartGlyph chart;
};

// Straight segments (move then line) of every stroked path.
struct Segment {
    Vector2 a, b;
};
// Remembers the end of the last element and turns each LineTo into a segment from there. It reads
// p[0] as that end, which holds for paths made of moves and lines.
std::vector<Segment> segments(const RecordingPainter& painter) {
    std::vector<Segment> out;
    for (const Item& item : painter.inq_items()) {
        if (item.kind != RecordingPainter::Stroke) {
            continue;
        }
        // Declared anew for each stroke, so no segment can join the end of one path to the start
        // of the next.
        Vector2 at;
        for (const auto& e : item.path.inq_elements()) {
            if (e.type == PainterPath::LineTo) {
                out.push_back({at, e.p[0]});
            }
            at = e.p[0];
        }
    }
    return out;
}

// Strips leading spaces only. For a text of nothing but spaces find_first_not_of gives npos, and
// erase then empties the string.
std::string trimmed(const KRVString& text) {
    std::string s = text.c_str();
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

}  // namespace

TEST(FieldChartGlyph, ChartExtentsFollowStyleSizeAndRatio) {
    struct Case {
        int style, size;
        double ratio, width, height;
    };
    // A field is 60 units wide, so 12 fields give 720, and 720 / (4/3) gives 540. For size 11 the
    // height would be 495, or 82.5 rows of 6 units; 82 rows give 492. Style 2 is reckoned in
    // millimetres at 60 units to the inch: its width is 90 + 1.5 * size, which is 120 for size 20.
    const Case cases[] = {
        {0, 12, 4.0 / 3, 720, 540},
        {1, 12, 4.0 / 3, 720, 540},
        {1, 12, 1.0, 720, 720},
        {1, 11, 4.0 / 3, 660, 492},  // ceil(82.5) = 83, down to 82 rows
        {2, 0 + 20, 1.0, 60 * 120 / 25.4, 60 * 87 / 25.4},
        // A damaged file: size and ratio taken as 1.
        {0, 0, 0.0, 60, 60},
        {0, -3, -2.0, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.size << " " << c.ratio);
        DWFieldChartGlyph chart;
        chart.set_style(c.style, c.size, c.ratio);
        Vector2 corners[4];
        // Corner 1 lies to the right of corner 0, and corner 3 below it, since y grows upwards.
        // Swapping the order of the corners would turn the differences below negative.
        chart.inq_chart_corners(corners);
        EXPECT_NEAR(corners[1].x - corners[0].x, c.width, 1e-9);
        EXPECT_NEAR(corners[0].y - corners[3].y, c.height, 1e-9);
        // Opposite edges that add up to zero show that the chart is centred on the origin.
        EXPECT_NEAR(corners[0].x + corners[1].x, 0, 1e-9);
        EXPECT_NEAR(corners[0].y + corners[3].y, 0, 1e-9);
        // The bounds leave room for the outer labels.
        EXPECT_NEAR(chart.inq_bounds().inq_width(), 1.2 * c.width, 1e-9);
        EXPECT_NEAR(chart.inq_bounds().inq_height(), 1.2 * c.height, 1e-9);
    }
}

TEST(FieldChartGlyph, StandardChartIsLinedEveryHalfInchAndNumberedFromTheCentre) {
    ShownChart shown;
    ChartPainter painter;
    draw_chart(shown.chart, 0, 12, 4.0 / 3, painter);

    std::vector<double> vertical;
    for (const Segment& s : segments(painter)) {
        // Only lines over the full height of 540 count, which leaves out horizontal lines and any
        // shorter strokes.
        if (s.a.x == s.b.x && std::fabs(s.a.y - s.b.y) == 540) {
            vertical.push_back(s.a.x);
        }
    }
    // 25 grid lines and the black centre line.
    ASSERT_EQ(vertical.size(), 26u);
    // The lines are compared in the order drawn: the 25 grid lines must come first, from left to
    // right, and the centre line last, at index 25. So i = 0 is at -360, i = 12 at 0 and i = 24 at
    // 360.
    for (int i = 0; i <= 24; ++i) {
        EXPECT_NEAR(vertical[i], -360 + 30 * i, 1e-9);
    }

    // The labels under the bottom edge, left to right.
    std::vector<std::pair<double, std::string>> bottom;
    for (const Item& item : painter.inq_items()) {
        // The bottom edge is at -270, half of 540, so a text below it is one of the outer labels.
        if (item.kind == RecordingPainter::Text && item.at.y < -270) {
            bottom.push_back({item.at.x, trimmed(item.text)});
        }
    }
    // Pairs sort by their first member, here x, so the result does not depend on the order in
    // which the labels were drawn.
    std::sort(bottom.begin(), bottom.end());
    std::vector<std::string> read;
    for (const auto& b : bottom) {
        read.push_back(b.second);
    }
    std::vector<std::string> want;
    // The numbers count outwards from the centre, where the S takes the place of a zero: 12
    // labels, the letter and 12 more make 25, one for each grid line.
    for (int k = 12; k >= 1; --k) {
        want.push_back(std::to_string(k));
    }
    want.push_back("S");
    for (int k = 1; k <= 12; ++k) {
        want.push_back(std::to_string(k));
    }
    EXPECT_EQ(read, want);
    // "12" only at the ends of the outer lines: top and bottom, both sides.
    EXPECT_EQ(std::count_if(painter.inq_items().begin(), painter.inq_items().end(),
                            [](const Item& i) {
                                return i.kind == RecordingPainter::Text && trimmed(i.text) == "12";
                            }),
              4);
    const auto texts = painter.inq_texts();
    for (const char* letter : {"N", "S", "E", "W"}) {
        // The letters are compared without trimming, so unlike the numbers they must be drawn with
        // no padding.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), KRVString(letter)), 1) << letter;
    }
}

TEST(FieldChartGlyph, FiveThousandCenterLinesTenPerFieldAndLabelsTheWholeFields) {
    ShownChart shown;
    ChartPainter painter;
    draw_chart(shown.chart, 1, 12, 4.0 / 3, painter);
    int vertical = 0;
    int horizontal = 0;
    for (const Segment& s : segments(painter)) {
        if (s.a.x == s.b.x && std::fabs(s.a.y - s.b.y) == 540) {
            ++vertical;
        } else if (s.a.y == s.b.y && std::fabs(s.a.x - s.b.x) == 720) {
            ++horizontal;
        }
    }
    // Lines are 6 units apart, ten to a field of 60: 720 / 6 + 1 = 121 and 540 / 6 + 1 = 91. The
    // centre lines are within these counts, whereas the standard chart strokes its centre line on
    // top of the grid.
    EXPECT_EQ(vertical, 121);
    EXPECT_EQ(horizontal, 91);

    // The labels of the vertical lines lie on the horizontal centre line.
    std::vector<std::pair<double, std::string>> across;
    for (const Item& item : painter.inq_items()) {
        // The first test keeps to a strip along the horizontal centre line; the second drops
        // labels close to the vertical one, which belong to the horizontal lines.
        if (item.kind == RecordingPainter::Text && std::fabs(item.at.y) < 20 &&
            std::fabs(item.at.x) > 20) {
            across.push_back({item.at.x, trimmed(item.text)});
        }
    }
    std::sort(across.begin(), across.end());
    std::vector<std::string> read;
    for (const auto& a : across) {
        read.push_back(a.second);
    }
    std::vector<std::string> want;
    // Twelve fields have eleven boundaries between them, 4500 to 5500 in steps of 100. The middle
    // one, 5000, is left out, so ten labels remain and the chart's outer edges have none.
    for (int v = 4500; v <= 5500; v += 100) {
        if (v != 5000) {
            want.push_back(std::to_string(v));
        }
    }
    EXPECT_EQ(read, want);
}

TEST(FieldChartGlyph, JapaneseChartDrawsARectanglePerTwentyFields) {
    struct Case {
        int size;
        std::vector<KRVString> labels;
        int strokes;
    };
    // The strokes come to 2 + size / 20 in whole numbers: 19 gives 2, 20 gives 3 and 45 gives 4.
    // Each rectangle brings one label, its own multiple of twenty.
    const Case cases[] = {
        {12, {}, 2},  // diagonals and cross only
        {19, {}, 2},
        {20, {"20"}, 3},
        {45, {"20", "40"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh chart and painter for each case, so that strokes and texts do not add up from
        // one size to the next.
        ShownChart shown;
        ChartPainter painter;
        draw_chart(shown.chart, 2, c.size, 1.0, painter);
        EXPECT_EQ(painter.inq_texts(), c.labels);
        EXPECT_EQ(painter.count(RecordingPainter::Stroke), c.strokes);
    }
    // Below twenty fields the diagonals shrink to the chart of size 0.
    ShownChart shown;
    ChartPainter painter;
    draw_chart(shown.chart, 2, 12, 1.0, painter);
    // This relies on the diagonals being the first stroke drawn; drawing the cross before them
    // would make the width below meaningless.
    const Item* diagonals = painter.find_first(RecordingPainter::Stroke);
    ASSERT_NE(diagonals, nullptr);
    // The chart of size 12 is 90 + 18 = 108 wide and that of size 0 is 90, so the diagonals span
    // 90 / 108, or five sixths, of the chart's width.
    const double scale = 90.0 / (90.0 + 1.5 * 12);
    Vector2 corners[4];
    shown.chart.inq_chart_corners(corners);
    EXPECT_NEAR(diagonals->path.inq_bounds().inq_width(), scale * (corners[1].x - corners[0].x),
                1e-9);
}

TEST(FieldChartGlyph, AttachingTheSameInstanceAgainTogglesTheChart) {
    DWScene s;
    DWFieldChartGlyph chart;
    const GlyphInstance node = s.instance_of({s.camera_node});
    const GlyphInstance root = s.instance_of({});
    // A new object is passed each time and the test deletes none of them, so "the same instance"
    // here means one of equal value, not the same pointer.
    chart.attach(new GlyphInstance(node));
    EXPECT_TRUE(chart.inq_chart_visible());
    chart.attach(new GlyphInstance(node));
    EXPECT_FALSE(chart.inq_chart_visible());
    // Hiding by the toggle keeps the instance; only attach(nullptr) lets go of it.
    EXPECT_TRUE(chart.inq_is_attached());
    chart.attach(new GlyphInstance(node));
    EXPECT_TRUE(chart.inq_chart_visible());
    // Another instance is attached and shown whatever the state.
    chart.attach(new GlyphInstance(node));
    // The call before this one hid the chart, so it starts hidden here. A plain toggle and a real
    // change of instance would look alike if it started shown.
    chart.attach(new GlyphInstance(root));
    EXPECT_TRUE(chart.inq_chart_visible());
    EXPECT_EQ(*chart.inq_attached_instance(), root);
    // None detaches.
    chart.attach(nullptr);
    EXPECT_FALSE(chart.inq_chart_visible());
    EXPECT_FALSE(chart.inq_is_attached());

    ChartPainter painter;
    // The style is a valid one, so the empty painter can only come from the chart being hidden.
    draw_chart(chart, 0, 12, 1.0, painter);
    EXPECT_TRUE(painter.inq_items().empty());
}

TEST(FieldChartGlyph, ChartFollowsTheTransformOfItsNode) {
    DWScene s(false);
    auto* move = add_dw_node<TestTransform>(s.graph);
    move->transform = translation(40, 25);
    // The output's ready-made input must go before the transform is put between the camera node
    // and the output, or there would be two routes to the output.
    s.disconnect_inputs(s.output);
    connect(s.graph, s.camera_node, move);
    connect(s.graph, move, s.output);
    s.open();
    DWFieldChartGlyph chart;
    const GlyphInstance instance = s.instance_of({move});
    chart.attach(new GlyphInstance(instance));
    // The chart is compared with the instance's transform less its first three steps, not with the
    // whole of it.
    const Matrix44 want = instance.without_first_steps(3).inq_transform();
    EXPECT_EQ(chart.inq_transform() * Vector2(1, 2), want * Vector2(1, 2));
    EXPECT_TRUE(chart.inq_has_transform());
    chart.attach(nullptr);
    // With nothing attached the transform leaves points where they are, so the earlier move must
    // not linger.
    EXPECT_EQ(chart.inq_transform() * Vector2(1, 2), Vector2(1, 2));
}

TEST(FieldChartGlyph, UnknownStyleDrawsNothingAndReportsAProgramError) {
    ShownChart shown;
    ChartPainter painter;
    testing::internal::CaptureStderr();
    // The styles in use are 0 to 2, so 3 is the first unknown one. The chart is shown, so its
    // being hidden cannot explain the empty painter.
    draw_chart(shown.chart, 3, 12, 1.0, painter);
    // Reading the text also ends the capture, so it comes before the checks. regex_match needs the
    // whole text to fit, and "." does not match a newline, so exactly one line must have been
    // printed.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(painter.inq_items().empty());
    EXPECT_TRUE(
        std::regex_match(err, std::regex(".*DWFieldChartGlyph, line [0-9]+: Program error\\.\n")))
        << err;
}
