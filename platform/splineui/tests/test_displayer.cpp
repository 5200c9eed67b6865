// The ease curve as the exposure sheet draws it inside a key's inbetween box.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingDisplayer.h"
#include "platform/splineui/tests/FairingTestSupport.h"

using splineui_test::preset;

namespace {

// Checks the ease curve drawn into a box of rows by recording the strokes and comparing them with
// the curve's own heights. A test builds a curve and a box with rows_box, draws through draw_rows
// or a ColumnCanvas, and cuts the recorded path with split_path into curve points and frame marks.
// value_x and row_y then give the expected place of a value and a row, so all three helpers have
// to agree on these constants and on y = 1000 as the top of row 1. Rows run down while y grows
// upwards, so a later row has a smaller y.
constexpr double kRow = 10;
constexpr double kLeft = 100;
constexpr double kWidth = 40;

// The box of inbetween rows first..last of a key whose first inbetween row
// starts at y = 1000 (rows run down).
KRVRectangle rows_box(int first, int last) {
    // Both row numbers are inclusive, hence the + 1 in the height. Rows 3 to 10 give a top of 1000
    // - 2 * 10 = 980 and a bottom of 980 - 8 * 10 = 900.
    const double top = 1000 - (first - 1) * kRow;
    return KRVRectangle(Vector2(kLeft, top - (last - first + 1) * kRow),
                        Vector2(kLeft + kWidth, top));
}

// A falling curve is mirrored across the box: height 0.25 lies at x = 110 when increasing and at x
// = 130 when not.
double value_x(double v, bool increasing) {
    return increasing ? kLeft + v * kWidth : kLeft + (1 - v) * kWidth;
}

// The middle of inbetween row d.
double row_y(int d) {
    // The half puts the result inside the row: row 1 covers y = 1000 to 990 and its middle is 995.
    return 1000 - (d - 0.5) * kRow;
}

// Curve and marks arrive in a single path, so split_path tells them apart by their order alone.
struct Drawn {
    std::vector<Vector2> curve_points;  // ends of the curve's elements, in order
    // The frame marks: left and right ends.
    std::vector<std::pair<Vector2, Vector2>> marks;
};

// The mark spans the value's place at the row's height.
void expect_mark_at(const std::pair<Vector2, Vector2>& mark, double x, double y, int row) {
    // The mark's length is left open: it has to be level, run left to right and contain x. The row
    // goes into the failure message and takes no part in the checks.
    EXPECT_LE(mark.first.x, x + 1e-9) << row;
    EXPECT_GE(mark.second.x, x - 1e-9) << row;
    EXPECT_LT(mark.first.x, mark.second.x) << row;
    EXPECT_NEAR(mark.first.y, y, 1e-9) << row;
    EXPECT_NEAR(mark.second.y, y, 1e-9) << row;
}

Drawn split_path(const PainterPath& path) {
    Drawn d;
    const auto& els = path.inq_elements();
    // Both loops share k: the first stops at the second MoveTo, and the second takes up the marks
    // from that element.
    size_t k = 0;
    for (; k < els.size(); ++k) {
        const auto& e = els[k];
        // k > 0 lets the path's opening MoveTo through as the curve's first point; the next one is
        // taken as the start of the first mark.
        if (k > 0 && e.type == PainterPath::MoveTo) {
            break;
        }
        // A cubic element holds two control points before its end, so its end is p[2]; a move or a
        // line has its point in p[0].
        d.curve_points.push_back(e.type == PainterPath::CurveTo ? e.p[2] : e.p[0]);
    }
    // A mark is a move and a line, two elements. Testing k + 1 keeps a lone last element from
    // causing a read past the end.
    for (; k + 1 < els.size(); k += 2) {
        d.marks.emplace_back(els[k].p[0], els[k + 1].p[0]);
    }
    return d;
}

class ColumnCanvas : public GraphicCanvas_PBC {
  public:
    const Fairing* curve = nullptr;
    KRVRectangle box;
    // At 0 the whole column is drawn. A positive offset is the first row to draw, and box must
    // then start at the top of that row.
    int offset = 0;
    void display_primitives(const KRVRectangle&) override {
        if (offset > 0) {
            FairingDisplayer::draw_last_part(curve, box, this, offset, true, true);
        } else {
            FairingDisplayer::draw_self(curve, box, this, true, true);
        }
    }
};

}  // namespace

TEST(FairingDisplayer, DrawsTheCurveDownTheRowsAcrossTheBoxAsOnePath) {
    // Ten inbetweens split the time from key to key into 11 steps, so row d stands at time d / 11.
    const int n = 10;
    for (int code :
         {FairingShapes::Linear, FairingShapes::Slowin, FairingShapes::SlowoutFlatSlowin}) {
        for (bool increasing : {true, false}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " increasing " << increasing);
            Fairing f = preset(code, n);
            const KRVRectangle box = rows_box(1, n);
            RecordingPainter painter;
            // Set before the drawing call, because the stroke is expected in the colour the
            // painter already holds.
            painter.setrgbcolor(0.2, 0.3, 0.4);
            FairingDisplayer::draw_rows(&f, box, &painter, 1, true, increasing);
            // An ASSERT, since the next line takes item 0. Curve and marks together must come to
            // one item.
            ASSERT_EQ(painter.inq_items().size(), 1u);
            const RecordingPainter::Item& item = painter.inq_items()[0];
            EXPECT_EQ(item.kind, RecordingPainter::Stroke);
            EXPECT_EQ(item.colour, KRVColour(0.2, 0.3, 0.4));
            EXPECT_TRUE(item.has_clip);
            EXPECT_EQ(item.clip, box);
            const BoundingBox b = item.path.inq_bounds();
            EXPECT_GE(b.inq_min().x, box.inq_left() - 1e-9);
            EXPECT_LE(b.inq_max().x, box.inq_right() + 1e-9);
            EXPECT_GE(b.inq_min().y, box.inq_bottom() - 1e-9);
            EXPECT_LE(b.inq_max().y, box.inq_top() + 1e-9);

            // The curve runs from the top edge (half a row after the key) to
            // the bottom edge (half a row before the next key), and every
            // point it passes through is the curve's height at that time.
            const Drawn d = split_path(item.path);
            ASSERT_GE(d.curve_points.size(), 2u);
            // The box covers whole rows and so reaches half a row beyond the first and last frame.
            // For n = 10 it shows the times 0.5 / 11, about 0.045, to 10.5 / 11, about 0.955, and
            // not 0 to 1.
            const double t0 = 0.5 / (n + 1);
            const double t1 = (n + 0.5) / (n + 1);
            EXPECT_NEAR(d.curve_points.front().y, box.inq_top(), 1e-9);
            EXPECT_NEAR(d.curve_points.front().x, value_x(f.get_height_double(t0), increasing),
                        1e-9);
            EXPECT_NEAR(d.curve_points.back().y, box.inq_bottom(), 1e-9);
            EXPECT_NEAR(d.curve_points.back().x, value_x(f.get_height_double(t1), increasing),
                        1e-9);
            for (const Vector2& p : d.curve_points) {
                // Turns a point's y back into time, linearly from top to bottom: y = 950 in the
                // box from 1000 to 900 gives 0.045 + 0.5 * 0.909 = 0.5.
                const double t = t0 + (box.inq_top() - p.y) / box.inq_height() * (t1 - t0);
                EXPECT_NEAR(p.x, value_x(f.get_height_double(t), increasing), 1e-7);
            }
            // One mark per row, at the row's middle and the frame's value.
            ASSERT_EQ(d.marks.size(), static_cast<size_t>(n));
            for (int row = 1; row <= n; ++row) {
                expect_mark_at(d.marks[row - 1], value_x(f.get_height(row), increasing), row_y(row),
                               row);
            }
        }
    }
}

// Draws one curve whole and again from row 3. The part must look cut out of the whole, not like
// the full curve squeezed into a smaller box.
TEST(FairingDisplayer, LastPartDrawsOnlyTheRowsFromTheOffsetOn) {
    const int n = 10;
    Fairing f = preset(FairingShapes::Slowout, n);
    ColumnCanvas whole_canvas;
    whole_canvas.curve = &f;
    whole_canvas.box = rows_box(1, n);
    RecordingPainter whole;
    // display calls back into display_primitives, and the area passed is large enough to hold the
    // whole box.
    whole_canvas.display(whole, KRVRectangle(Vector2(0, 0), Vector2(2000, 2000)));

    ColumnCanvas part_canvas;
    part_canvas.curve = &f;
    // The caller passes the box of the remaining rows, y = 980 down to 900, together with the
    // matching offset.
    part_canvas.box = rows_box(3, n);
    part_canvas.offset = 3;
    RecordingPainter part;
    part_canvas.display(part, KRVRectangle(Vector2(0, 0), Vector2(2000, 2000)));

    ASSERT_EQ(part.count(RecordingPainter::Stroke), 1);
    const RecordingPainter::Item* item = part.find_first(RecordingPainter::Stroke);
    const BoundingBox b = item->path.inq_bounds();
    EXPECT_LE(b.inq_max().y, part_canvas.box.inq_top() + 1e-9);
    EXPECT_GE(b.inq_min().y, part_canvas.box.inq_bottom() - 1e-9);

    const Drawn p = split_path(item->path);
    const Drawn w = split_path(whole.find_first(RecordingPainter::Stroke)->path);
    // Starts at the top of row 3 with the height the curve has there.
    EXPECT_NEAR(p.curve_points.front().y, row_y(3) + kRow / 2, 1e-9);
    // Row 3 is centred on time 3 / 11, so its top edge is half a step earlier, at 2.5 / 11 or
    // about 0.227.
    EXPECT_NEAR(p.curve_points.front().x, value_x(f.get_height_double(2.5 / (n + 1)), true), 1e-9);
    EXPECT_NEAR(p.curve_points.back().x, w.curve_points.back().x, 1e-9);
    // Rows 3 to 10 are marked where the whole curve marks them.
    ASSERT_EQ(p.marks.size(), 8u);
    for (size_t k = 0; k < p.marks.size(); ++k) {
        expect_mark_at(p.marks[k], value_x(f.get_height(static_cast<int>(k) + 3), true),
                       row_y(static_cast<int>(k) + 3), static_cast<int>(k) + 3);
        // Index 0 of the part is row 3, which is index 2 of the whole. The comparison is exact, so
        // both ways of drawing must arrive at the same coordinates.
        EXPECT_EQ(p.marks[k], w.marks[k + 2]) << k;
    }
}

// Each case spoils one input of draw_rows and keeps the others usable, so a failure points at a
// single check.
TEST(FairingDisplayer, DrawsNothingForMissingCurvesEmptyBoxesAndRowsBeyondTheEnd) {
    Fairing f = preset(FairingShapes::Slowin, 10);
    struct Case {
        const char* name;
        const Fairing* curve;
        KRVRectangle box;
        int first_row;
    };
    const Case cases[] = {
        {"no curve", nullptr, rows_box(1, 10), 1},
        {"no height", &f, KRVRectangle(Vector2(0, 5), Vector2(40, 5)), 1},
        {"no width", &f, KRVRectangle(Vector2(7, 0), Vector2(7, 100)), 1},
        {"upside down", &f,
         [] {
             KRVRectangle r;
             // The corner's y of 0 is below the origin's 100, which turns the height negative.
             r.set_origin_and_corner(Vector2(0, 100), Vector2(40, 0));
             return r;
         }(),
         1},
        {"offset past the last row", &f, rows_box(1, 10), 11},
    };
    for (const Case& c : cases) {
        RecordingPainter painter;
        FairingDisplayer::draw_rows(c.curve, c.box, &painter, c.first_row, true, true);
        EXPECT_TRUE(painter.inq_items().empty()) << c.name;
    }
    // No painter, and a canvas that is not drawing: nothing, and no crash.
    FairingDisplayer::draw_rows(&f, rows_box(1, 10), nullptr, 1, true, true);
    // No display call surrounds the drawing here, unlike in ColumnCanvas.
    GraphicCanvas_PBC idle;
    FairingDisplayer::draw_self(&f, rows_box(1, 10), &idle, true, true);
    FairingDisplayer::draw_last_part(&f, rows_box(1, 10), nullptr, 2, true, true);
}

TEST(FairingDisplayer, MarksShowHeldFramesAndACurveForSeveralKeysIsGreyed) {
    Fairing f = preset(FairingShapes::Linear, 6);
    f.set_sample_rate(2);
    f.set_multiple(true);
    RecordingPainter painter;
    painter.setrgbcolor(0, 0, 1);
    FairingDisplayer::draw_rows(&f, rows_box(1, 6), &painter, 1, true, true);
    ASSERT_EQ(painter.inq_items().size(), 1u);
    // Greying goes halfway to white: 0 becomes (0 + 1) / 2 = 0.5, and the blue that is already 1
    // stays 1.
    EXPECT_EQ(painter.inq_items()[0].colour, KRVColour(0.5, 0.5, 1));
    const Drawn d = split_path(painter.inq_items()[0].path);
    ASSERT_EQ(d.marks.size(), 6u);
    // On twos: row 1 still shows the key, rows 2 and 3 one drawing, 4 and 5 the next.
    expect_mark_at(d.marks[0], kLeft, row_y(1), 1);
    EXPECT_EQ(d.marks[1].first.x, d.marks[2].first.x);
    EXPECT_EQ(d.marks[3].first.x, d.marks[4].first.x);
    // A linear curve keeps rising, so the next held drawing must lie further right.
    EXPECT_GT(d.marks[3].first.x, d.marks[2].first.x);

    // Without marks, only the curve; a curve of one key is drawn in the
    // painter's colour.
    f.set_multiple(false);
    RecordingPainter plain;
    plain.setrgbcolor(0, 0, 1);
    FairingDisplayer::draw_rows(&f, rows_box(1, 6), &plain, 1, false, true);
    ASSERT_EQ(plain.inq_items().size(), 1u);
    EXPECT_EQ(plain.inq_items()[0].colour, KRVColour(0, 0, 1));
    EXPECT_TRUE(split_path(plain.inq_items()[0].path).marks.empty());
}

TEST(FairingDisplayer, ACurveWithoutInbetweensFillsTheBoxWhole) {
    // With no inbetweens, trimming half a row at each end would leave 0.5 / 1 to 0.5 / 1, a single
    // moment. The full time from 0 to 1 is expected instead, from the box's top left (0, 50) to
    // its bottom right (20, 0).
    Fairing f = preset(FairingShapes::Slowout, 0);
    const KRVRectangle box(Vector2(0, 0), Vector2(20, 50));
    RecordingPainter painter;
    FairingDisplayer::draw_rows(&f, box, &painter, 1, true, true);
    ASSERT_EQ(painter.inq_items().size(), 1u);
    const Drawn d = split_path(painter.inq_items()[0].path);
    EXPECT_TRUE(d.marks.empty());
    EXPECT_EQ(d.curve_points.front(), Vector2(0, 50));
    EXPECT_EQ(d.curve_points.back(), Vector2(20, 0));
}

TEST(FairingDisplayer, AVerticalStepOfTheCurveIsDrawnStraightAcross) {
    // A whole-column curve's change between two held keys: flat at 0.2 to
    // time 0.5, then flat at 0.8.
    Fairing f(9);
    f.create_empty_cps(4);
    // The middle two points share time 0.5, so the segment between them has no width in time and
    // one time stands for two heights.
    const Vector2 pts[] = {{0, 0.2}, {0.5, 0.2}, {0.5, 0.8}, {1, 0.8}};
    for (int i = 0; i < 4; ++i) {
        FairingCP* cp = f.inq_control_point(i);
        cp->set_position(pts[i]);
        cp->set_first_handle(pts[i]);
        cp->set_second_handle(i == 1 ? Vector2(0, 0) : pts[i]);  // a stray handle on the step
    }
    RecordingPainter painter;
    FairingDisplayer::draw_rows(&f, rows_box(1, 9), &painter, 1, false, true);
    ASSERT_EQ(painter.inq_items().size(), 1u);
    const BoundingBox b = painter.inq_items()[0].path.inq_bounds();
    // Drawn as a cubic, the step would be pulled by the stray handle towards height 0 and leave
    // the range x = 108 to 132.
    EXPECT_NEAR(b.inq_min().x, value_x(0.2, true), 1e-9);
    EXPECT_NEAR(b.inq_max().x, value_x(0.8, true), 1e-9);
    bool straight_across = false;
    for (const auto& e : painter.inq_items()[0].path.inq_elements()) {
        // Time 0.5 is the middle of the nine rows, y = 1000 - 45 = 955, and the line has to end
        // there at x = 132.
        straight_across = straight_across || (e.type == PainterPath::LineTo &&
                                              std::fabs(e.p[0].x - value_x(0.8, true)) < 1e-9 &&
                                              std::fabs(e.p[0].y - (1000 - 0.5 * 90)) < 1e-9);
    }
    EXPECT_TRUE(straight_across);
}
