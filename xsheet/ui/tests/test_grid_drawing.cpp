// The sheet's drawing passes, read back from a recording painter: the
// horizontal grid's colours, the vertical borders, the column backgrounds
// and highlight, blank runs, hold arrows and end marks, the selected cell,
// the current row, the dimmed greys, and what printing leaves out.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

using Item = RecordingPainter::Item;

const KRVColour red(1.0, 0.0, 0.0);
const KRVColour black(0.0);
const KRVColour dark(0.23, 0.23, 0.38);
const KRVColour medium(0.66, 0.66, 0.8);
const KRVColour light(0.8, 0.86, 0.93);
const KRVColour dimmed_grid(0.5);

bool same(const KRVColour& a, const KRVColour& b) {
    return std::fabs(a.inq_red() - b.inq_red()) < 1e-6 &&
           std::fabs(a.inq_green() - b.inq_green()) < 1e-6 &&
           std::fabs(a.inq_blue() - b.inq_blue()) < 1e-6;
}

bool is_horizontal(const Item& i) {
    return i.kind == RecordingPainter::Stroke && i.bounds.inq_min().y == i.bounds.inq_max().y &&
           i.bounds.inq_max().x > i.bounds.inq_min().x;
}

bool is_vertical(const Item& i) {
    return i.kind == RecordingPainter::Stroke && i.bounds.inq_min().x == i.bounds.inq_max().x &&
           i.bounds.inq_max().y > i.bounds.inq_min().y;
}

// The horizontal strokes at height y.
std::vector<const Item*> strokes_at(const RecordingPainter& p, double y) {
    std::vector<const Item*> out;
    for (const Item& i : p.inq_items()) {
        if (is_horizontal(i) && i.bounds.inq_min().y == y) {
            out.push_back(&i);
        }
    }
    return out;
}

std::vector<const Item*> fills_in(const RecordingPainter& p, const KRVColour& colour) {
    std::vector<const Item*> out;
    for (const Item& i : p.inq_items()) {
        if (i.kind == RecordingPainter::RectFill && same(i.colour, colour)) {
            out.push_back(&i);
        }
    }
    return out;
}

// Where grid line `line` lies: header lines count from the top edge, frame
// lines from the top of the first shown frame.
double line_y(const DisplayXSheet* d, int line) {
    const double top = d->inq_top_point().y;
    const double rh = d->inq_row_height();
    const int h = d->inq_header_lines();
    if (line < 0 || line < d->inq_first_shown_row() - 1) {
        return top - (line + h) * rh;
    }
    return top - (line - d->inq_first_shown_row() + 1 + h) * rh;
}

// A node type for columns with a node.
class PlainNode : public DWNode {
  public:
    const char* class_name() const override { return "PlainNode"; }
    KRVObject* clone() const override { return nullptr; }
    int inq_type() const override { return 0; }
    CNodeOp* new_nodeop(int) override { return nullptr; }
};

}  // namespace

// Sheet: 40 frames, 4 header lines, 2 footer lines. Lines 0 and L are red,
// the top of the first shown frame and both outer edges black, and frame
// lines darken every 8 and 16.
TEST(GridDrawing, HorizontalLinesTakeTheirColourFromTheLine) {
    struct Case {
        int first_shown;
        int line;
        KRVColour colour;
        int second;  // the doubled line: +1 above, -1 below, 0 none
    };
    const Case cases[] = {
        {1, -4, black, 0}, {1, -3, dark, 0},   {1, -2, light, 0}, {1, -1, dark, 0},
        {1, 0, red, +1},   {1, 1, light, 0},   {1, 7, light, 0},  {1, 8, medium, 0},
        {1, 16, dark, 0},  {1, 24, medium, 0}, {1, 32, dark, 0},  {1, 39, light, 0},
        {1, 40, red, -1},  {1, 41, light, 0},  {1, 42, black, 0}, {10, -4, black, 0},
        {10, -1, dark, 0}, {10, 9, black, +1}, {10, 16, dark, 0}, {10, 24, medium, 0},
        {10, 40, red, -1}, {10, 42, black, 0},
    };
    for (int first_shown : {1, 10}) {
        ShownSheet s(40, 2, 1, 4, 2);
        s.display->vertical_scroll_to_line(first_shown);
        ASSERT_EQ(s.display->inq_first_shown_row(), first_shown);
        RecordingPainter painter;
        s.display->draw_horizontal_grid(&painter, KRVDrawNormal, nullptr);
        for (const Case& c : cases) {
            if (c.first_shown != first_shown) {
                continue;
            }
            const double y = line_y(s.display, c.line);
            auto at = strokes_at(painter, y);
            ASSERT_EQ(at.size(), 1u) << "first " << first_shown << " line " << c.line;
            EXPECT_TRUE(same(at[0]->colour, c.colour))
                << "first " << first_shown << " line " << c.line;
            // Lines run across the whole sheet.
            EXPECT_DOUBLE_EQ(at[0]->bounds.inq_min().x, s.display->inq_top_point().x);
            EXPECT_DOUBLE_EQ(at[0]->bounds.inq_max().x,
                             s.display->inq_top_point().x + s.display->inq_width());
            if (c.second != 0) {
                auto twin = strokes_at(painter, y + c.second);
                ASSERT_EQ(twin.size(), 1u) << "line " << c.line;
                EXPECT_TRUE(same(twin[0]->colour, c.colour)) << "line " << c.line;
            }
        }
        // Every line once from the header's top to the footer's bottom, the
        // scrolled-out frame lines left out, two lines doubled.
        const int expected_strokes = 4 + (42 - (first_shown - 1) + 1) + 2;
        EXPECT_EQ(painter.count(RecordingPainter::Stroke), expected_strokes) << first_shown;
    }
}

// A redraw band gets only its own lines, cut to its width.
TEST(GridDrawing, HorizontalLinesStayInsideTheClip) {
    ShownSheet s(40, 2, 1, 4, 2);
    const double y8 = line_y(s.display, 8);
    const double left = s.display->inq_top_point().x + 5.0;
    const double right = s.display->inq_top_point().x + s.display->inq_width() - 5.0;
    ASSERT_LT(left, right);
    RecordingPainter painter;
    painter.clip_rect(KRVRectangle(Vector2(left, y8 - 5.0), Vector2(right, y8 + 5.0)));
    s.display->draw_horizontal_grid(&painter, KRVDrawNormal, nullptr);
    ASSERT_EQ(painter.count(RecordingPainter::Stroke), 1);
    const Item& line = painter.inq_items()[0];
    EXPECT_DOUBLE_EQ(line.bounds.inq_min().y, y8);
    EXPECT_DOUBLE_EQ(line.bounds.inq_min().x, left);
    EXPECT_DOUBLE_EQ(line.bounds.inq_max().x, right);
    EXPECT_TRUE(same(line.colour, medium));
}

TEST(GridDrawing, DimmedPassesDrawInGreys) {
    ShownSheet s(40, 1, 2, 3, 1);
    s.track_display(0, 1)->set_selected(true);
    s.column_display(0)->set_selected(true);
    RecordingPainter painter;
    s.display->draw_horizontal_grid(&painter, KRVDrawDimmed, nullptr);
    ASSERT_GT(painter.count(RecordingPainter::Stroke), 40);
    for (const Item& i : painter.inq_items()) {
        EXPECT_TRUE(same(i.colour, dimmed_grid));
    }

    struct Case {
        DisplaySubColumn* display;
        KRVColour border;
        KRVColour highlight;
    };
    const Case cases[] = {
        {s.track_display(0, 1), KRVColour(0.3), KRVColour(0.5)},
        {s.column_display(0), KRVColour(0.5), KRVColour(0.5)},
    };
    for (const Case& c : cases) {
        painter.clear();
        c.display->draw_vertical_grid(&painter, KRVDrawDimmed, nullptr);
        ASSERT_GT(painter.count(RecordingPainter::Stroke), 0);
        for (const Item& i : painter.inq_items()) {
            EXPECT_TRUE(same(i.colour, c.border));
        }
        painter.clear();
        c.display->draw_lower_background(&painter, KRVDrawDimmed, nullptr);
        ASSERT_GT(painter.count(RecordingPainter::RectFill), 0);
        for (const Item& i : painter.inq_items()) {
            EXPECT_TRUE(same(i.colour, c.highlight));
        }
    }
    // Undimmed, the same displays use their own colours.
    painter.clear();
    s.track_display(0, 1)->draw_vertical_grid(&painter, KRVDrawNormal, nullptr);
    ASSERT_GT(painter.count(RecordingPainter::Stroke), 0);
    EXPECT_TRUE(same(painter.inq_items()[0].colour, KRVColour(0.18, 0.246, 0.246)));
}

// Column borders are black and reach the header's top, drawn over the
// borders of their tracks; track borders are grey-green and stop above the
// last header line; a track sharing its column's left edge leaves that
// border to the column.
TEST(GridDrawing, VerticalBordersOfColumnsAndSubColumns) {
    ShownSheet s(30, 2, 2);
    RecordingPainter painter;
    s.canvas->display(painter, s.canvas->inq_area());
    const double top = s.display->inq_top_point().y;
    const double rh = s.display->inq_row_height();
    const KRVColour sub_border(0.18, 0.246, 0.246);
    auto borders_at = [&](double x) {
        std::vector<const Item*> out;
        for (const Item& i : painter.inq_items()) {
            if (is_vertical(i) && i.bounds.inq_min().x == x) {
                out.push_back(&i);
            }
        }
        return out;
    };
    auto has = [&](double x, const KRVColour& colour, double upper) {
        for (const Item* i : borders_at(x)) {
            if (same(i->colour, colour) && i->bounds.inq_max().y == upper) {
                return true;
            }
        }
        return false;
    };
    const double column1 = s.column_display(1)->inq_top_point().x;
    ASSERT_FALSE(borders_at(column1).empty());
    EXPECT_TRUE(same(borders_at(column1).back()->colour, black)) << "column's left border";
    EXPECT_TRUE(has(column1, black, top)) << "column's left border";
    const double second_track = s.track_display(1, 1)->inq_top_point().x;
    const int h = s.display->inq_header_lines();
    EXPECT_TRUE(has(second_track, sub_border, top - (h - 1) * rh)) << "a track's border";
    for (const Item* i : borders_at(s.column_display(0)->inq_top_point().x)) {
        EXPECT_FALSE(same(i->colour, sub_border)) << "the first track's left edge";
    }
    const double sheet_right = s.display->inq_top_point().x + s.display->inq_width();
    EXPECT_TRUE(has(sheet_right, black, top)) << "the sheet's right border";
}

// The first column is drawn again over a white strip; the borders between
// its tracks come back with it.
TEST(GridDrawing, TheFirstColumnKeepsItsTrackBordersOnTop) {
    ShownSheet s(30, 2, 2);
    RecordingPainter painter;
    s.canvas->display(painter, s.canvas->inq_area());
    const auto& items = painter.inq_items();
    size_t strip = items.size();
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].kind == RecordingPainter::RectFill && same(items[k].colour, KRVColour(1.0))) {
            strip = k;  // the last white fill
        }
    }
    ASSERT_LT(strip, items.size());
    const double border = s.track_display(0, 1)->inq_top_point().x;
    bool redrawn = false;
    for (size_t k = strip + 1; k < items.size(); ++k) {
        redrawn = redrawn || (is_vertical(items[k]) && items[k].bounds.inq_min().x == border &&
                              same(items[k].colour, KRVColour(0.18, 0.246, 0.246)));
    }
    EXPECT_TRUE(redrawn);
}

// A redraw band that does not reach a column's left edge still gets its
// right border.
TEST(GridDrawing, ANarrowBandKeepsTheRightBorder) {
    ShownSheet s(30, 2, 1, 3, 2);
    DisplayColumn* column = s.column_display(1);
    const double right = column->inq_top_point().x + column->inq_width();
    RecordingPainter painter;
    painter.clip_rect(KRVRectangle(Vector2(right - 3.0, -1000.0), Vector2(right + 3.0, 1000.0)));
    column->draw_vertical_grid(&painter, KRVDrawNormal, nullptr);
    ASSERT_EQ(painter.count(RecordingPainter::Stroke), 1);
    EXPECT_DOUBLE_EQ(painter.inq_items()[0].bounds.inq_min().x, right);
}

TEST(GridDrawing, ColumnBackgroundsFollowTheColumnAndItsNode) {
    enum NodeState { NoNode, Disabled, TempDisabled, Inchoate };
    struct Case {
        const char* what;
        int colour_type;
        bool own_colour;
        NodeState node;
        bool collapsed;
        bool selected;
        bool filled;
        KRVColour colour;
    };
    const KRVColour own(0.1, 0.2, 0.3);
    const KRVColour type3 = xsui::category_colour(3, true);
    const KRVColour highlight = xsui::selected_column_colour();
    const Case cases[] = {
        {"plain column", -1, false, NoNode, false, false, false, {}},
        {"colour type", 3, false, NoNode, false, false, true, type3},
        {"own colour wins", 3, true, NoNode, false, false, true, own},
        {"disabled node", 3, false, Disabled, false, false, false, {}},
        {"temporarily disabled", 3, true, TempDisabled, false, false, true, KRVColour(0.7)},
        {"selected, disabled", 3, false, Disabled, false, true, true, highlight},
        {"selected, temporarily disabled", 3, true, TempDisabled, false, true, true, highlight},
        {"selected, no colour", -1, false, NoNode, false, true, true, highlight},
        {"inchoate, shown", 3, false, Inchoate, false, false, true, type3},
        {"inchoate, collapsed", 3, false, Inchoate, true, false, false, {}},
    };
    for (const Case& c : cases) {
        ShownSheet s(30, 0, 1);
        // Gone before the sheet, the node leaves its column to it.
        auto node = std::make_unique<PlainNode>();
        Column* column = node->inq_column();
        auto* sub = new SubColumn();
        sub->init_after_construction();
        column->add_sub_column(sub, nullptr);
        s.sheet->add_column(column, nullptr);
        s.display->update_display_columns();
        s.display->recalc_column_positions_and_width();
        if (c.colour_type >= 0) {
            column->set_colour_type(c.colour_type);
        }
        if (c.own_colour) {
            column->set_bg_colour(own);
        }
        node->set_is_disabled(c.node == Disabled);
        node->set_is_temp_disabled(c.node == TempDisabled);
        node->set_inchoate_flag(c.node == Inchoate);
        DisplayColumn* display = static_cast<DisplayColumn*>(column->inq_display_graphic());
        ASSERT_NE(display, nullptr) << c.what;
        if (c.collapsed) {
            display->set_collapsed();
        }
        display->set_selected(c.selected);
        RecordingPainter painter;
        display->draw_lower_background(&painter, KRVDrawNormal, nullptr);
        ASSERT_EQ(painter.count(RecordingPainter::RectFill), c.filled ? 1 : 0) << c.what;
        if (c.filled) {
            const Item& fill = painter.inq_items()[0];
            EXPECT_TRUE(same(fill.colour, c.colour)) << c.what;
            // The whole column, header included (a column's borders reach the
            // header's top).
            KRVRectangle b = display->inq_bounds().inq_rectangle();
            EXPECT_DOUBLE_EQ(fill.bounds.inq_max().y, display->inq_top_point().y) << c.what;
            EXPECT_DOUBLE_EQ(fill.bounds.inq_min().y, b.inq_bottom()) << c.what;
        }
        display->set_selected(false);
    }
}

// A selected track is highlighted over its frames and the last header line
// only, and only where the clip reaches.
TEST(GridDrawing, ASelectedTrackIsHighlightedBelowItsHeader) {
    ShownSheet s(30, 1, 2);
    DisplaySubColumn* track = s.track_display(0, 1);
    track->set_selected(true);
    const int h = track->inq_header_lines();
    const double top = track->inq_top_point().y;
    const double rh = track->inq_row_height();
    RecordingPainter painter;
    track->draw_lower_background(&painter, KRVDrawNormal, nullptr);
    ASSERT_EQ(painter.count(RecordingPainter::RectFill), 1);
    const Item& fill = painter.inq_items()[0];
    EXPECT_TRUE(same(fill.colour, xsui::selected_column_colour()));
    EXPECT_DOUBLE_EQ(fill.bounds.inq_max().y, top - (h - 1) * rh);
    EXPECT_DOUBLE_EQ(fill.bounds.inq_min().x, track->inq_top_point().x);
    EXPECT_DOUBLE_EQ(fill.bounds.inq_max().x, track->inq_top_point().x + track->inq_width());

    painter.clear();
    painter.clip_rect(
        KRVRectangle(Vector2(-1000.0, top - (h + 4) * rh), Vector2(5000.0, top - (h + 2) * rh)));
    track->draw_lower_background(&painter, KRVDrawNormal, nullptr);
    ASSERT_EQ(painter.count(RecordingPainter::RectFill), 1);
    EXPECT_DOUBLE_EQ(painter.inq_items()[0].bounds.inq_max().y, top - (h + 2) * rh);
    EXPECT_DOUBLE_EQ(painter.inq_items()[0].bounds.inq_min().y, top - (h + 4) * rh);

    painter.clear();
    painter.clip_rect(KRVRectangle(Vector2(-1000.0, top + 10.0), Vector2(5000.0, top + 50.0)));
    track->draw_lower_background(&painter, KRVDrawNormal, nullptr);
    EXPECT_EQ(painter.count(RecordingPainter::Stroke) + painter.count(RecordingPainter::RectFill),
              0);
    track->set_selected(false);
}

// A blank run of one row is a cross, of two rows two crosses, of three or
// more two crosses joined by a line; rows scrolled out are left out.
TEST(GridDrawing, BlankRunsAreCrossesJoinedByALine) {
    struct Case {
        int first_shown;
        int from;
        int to;
        int strokes;
        int first_cross;  // the row of the first cross
    };
    const Case cases[] = {
        {1, 5, 5, 2, 5},  {1, 5, 6, 4, 5},    {1, 5, 7, 5, 5},    {1, 5, 12, 5, 5},
        {10, 3, 8, 0, 0}, {10, 3, 10, 2, 10}, {10, 8, 12, 5, 10},
    };
    for (const Case& c : cases) {
        ShownSheet s(40, 1, 1, 3, 2);
        s.display->vertical_scroll_to_line(c.first_shown);
        DisplaySubColumn* track = s.track_display(0);
        RecordingPainter painter;
        track->draw_blanking(&painter, KRVRectangle(Vector2(-1e6, -1e6), Vector2(1e6, 1e6)), c.from,
                             c.to, KRVDrawNormal);
        ASSERT_EQ(painter.count(RecordingPainter::Stroke), c.strokes)
            << c.from << ".." << c.to << " from " << c.first_shown;
        if (c.strokes == 0) {
            continue;
        }
        for (const Item& i : painter.inq_items()) {
            EXPECT_TRUE(same(i.colour, KRVColour(0.15)));
        }
        // The first cross spans its row less one unit on each side, and one
        // more on the right.
        KRVRectangle row = track->inq_bounds_for_row(c.first_cross);
        const Item& cross = painter.inq_items()[0];
        EXPECT_DOUBLE_EQ(cross.bounds.inq_min().x, row.inq_left() + 1.0);
        EXPECT_DOUBLE_EQ(cross.bounds.inq_max().x, row.inq_right() - 2.0);
        EXPECT_DOUBLE_EQ(cross.bounds.inq_min().y, row.inq_bottom() + 1.0);
        EXPECT_DOUBLE_EQ(cross.bounds.inq_max().y, row.inq_top() - 1.0);
        if (c.strokes == 5) {
            // The joining line runs from the first row's bottom to just
            // above the last row's top, down the middle.
            const Item& join = painter.inq_items()[4];
            KRVRectangle last = track->inq_bounds_for_row(c.to);
            EXPECT_TRUE(is_vertical(join));
            EXPECT_DOUBLE_EQ(join.bounds.inq_min().x, (row.inq_left() + row.inq_right()) / 2.0);
            EXPECT_DOUBLE_EQ(join.bounds.inq_max().y, row.inq_bottom());
            EXPECT_DOUBLE_EQ(join.bounds.inq_min().y, last.inq_top() + 2.0);
        }
    }
}

namespace {

class NoBlanksDisplay : public DisplaySubColumn {
  public:
    using DisplaySubColumn::DisplaySubColumn;
    bool inq_draw_blanks() const override { return false; }
};

}  // namespace

TEST(GridDrawing, BlanksAreLeftOutWhereTheyCannotShow) {
    ShownSheet s(40, 1, 1, 3, 2);
    DisplaySubColumn* track = s.track_display(0);
    const KRVRectangle everywhere(Vector2(-1e6, -1e6), Vector2(1e6, 1e6));
    RecordingPainter painter;
    // Dimmed blanks are light grey.
    track->draw_blanking(&painter, everywhere, 5, 5, KRVDrawDimmed);
    ASSERT_EQ(painter.count(RecordingPainter::Stroke), 2);
    EXPECT_TRUE(same(painter.inq_items()[0].colour, KRVColour(0.7)));
    // A clip that misses the run draws nothing.
    painter.clear();
    KRVRectangle far = track->inq_bounds_for_row(30);
    track->draw_blanking(&painter, far, 5, 8, KRVDrawNormal);
    EXPECT_EQ(painter.count(RecordingPainter::Stroke), 0);
    // A display that shows no blanks draws none.
    NoBlanksDisplay plain(nullptr, nullptr);
    plain.draw_blanking(&painter, everywhere, 5, 8, KRVDrawNormal);
    EXPECT_EQ(painter.count(RecordingPainter::Stroke), 0);
}

TEST(GridDrawing, HoldArrowsAndEndMarks) {
    DisplaySubColumn display(nullptr, nullptr);
    struct Case {
        bool arrow;
        Vector2 to;
        std::vector<Vector2> head;  // the second stroke's points
    };
    const Case cases[] = {
        {true, Vector2(10.7, 20.2), {{7, 26}, {10, 20}, {11, 20}, {14, 26}}},
        {true, Vector2(-3.5, 4.9), {{-6, 10}, {-3, 4}, {-2, 4}, {1, 10}}},
        {false, Vector2(10.5, 20.0), {{6.5, 20}, {14.5, 20}}},
    };
    for (const Case& c : cases) {
        RecordingPainter painter;
        const Vector2 from(c.to.x, c.to.y + 50.0);
        if (c.arrow) {
            display.draw_arrow_line(&painter, from, c.to);
        } else {
            display.draw_end_line(&painter, from, c.to);
        }
        ASSERT_EQ(painter.count(RecordingPainter::Stroke), 2);
        const auto& line = painter.inq_items()[0].path.inq_elements();
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].p[0], from);
        EXPECT_EQ(line[1].p[0], c.to);
        const auto& head = painter.inq_items()[1].path.inq_elements();
        ASSERT_EQ(head.size(), c.head.size());
        for (size_t k = 0; k < head.size(); ++k) {
            EXPECT_EQ(head[k].p[0], c.head[k]) << k;
        }
    }
}

TEST(GridDrawing, ASelectedCellIsFilledInTheStateColour) {
    ShownSheet s(30, 1, 1, 3, 2);
    KeyCell* key = s.track(0)->make_key(4);
    s.display->install_contents();
    s.display->set_bounds();
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_NE(cell, nullptr);
    struct Case {
        KRVDrawState state;
        KRVColour colour;
    };
    const Case cases[] = {
        {KRVDrawNormal, KRVColour(221.0 / 255.0, 133.0 / 255.0, 155.0 / 255.0)},
        {KRVDrawDimmed, KRVColour(0.86, 0.8, 0.8)},
    };
    KRVRectangle b = cell->inq_bounds().inq_rectangle();
    for (const Case& c : cases) {
        RecordingPainter painter;
        cell->draw_background(&painter, c.state, nullptr);
        EXPECT_EQ(painter.count(RecordingPainter::RectFill), 0) << "not selected";
        cell->set_selected(true);
        cell->draw_background(&painter, c.state, nullptr);
        cell->set_selected(false);
        ASSERT_EQ(painter.count(RecordingPainter::RectFill), 1);
        const Item& fill = painter.inq_items()[0];
        EXPECT_TRUE(same(fill.colour, c.colour)) << c.state;
        EXPECT_DOUBLE_EQ(fill.bounds.inq_max().x, b.inq_right() - 1.0);
        EXPECT_DOUBLE_EQ(fill.bounds.inq_min().y, b.inq_bottom());
    }
}

// The whole canvas: the current row's band and outline, the selected cell
// and the column fills are left out while printing; the grid is not.
TEST(GridDrawing, PrintingLeavesOutBackgroundsAndTheCurrentRow) {
    for (bool printing : {false, true}) {
        ShownSheet s(30, 2, 1, 3, 2);
        s.column(1)->set_colour_type(2);
        KeyCell* key = s.track(1)->make_key(6);
        s.display->install_contents();
        s.display->set_bounds();
        key->inq_display_cell()->set_selected(true);
        s.display->set_current_row(4, false);
        s.display->set_is_printing(printing);
        RecordingPainter painter;
        s.canvas->display(painter, s.canvas->inq_area());

        auto band = fills_in(painter, xsui::selected_frame_colour());
        auto cells = fills_in(painter, KRVColour(221.0 / 255.0, 133.0 / 255.0, 155.0 / 255.0));
        auto columns = fills_in(painter, xsui::category_colour(2, true));
        int outlines = 0;
        for (const Item& i : painter.inq_items()) {
            outlines += i.kind == RecordingPainter::RectStroke && same(i.colour, red);
        }
        const size_t shown = printing ? 0 : 1;
        EXPECT_EQ(band.size(), shown) << printing;
        EXPECT_EQ(cells.size(), shown) << printing;
        EXPECT_EQ(columns.size(), shown) << printing;
        EXPECT_EQ(outlines, printing ? 0 : 1) << printing;
        // The grid's red line above frame 1 is drawn either way.
        EXPECT_FALSE(strokes_at(painter, line_y(s.display, 0)).empty()) << printing;
        if (!printing) {
            // The band spans the row across the sheet, from 2 left of it.
            KRVRectangle row = s.display->inq_bounds_for_row(4);
            EXPECT_DOUBLE_EQ(band[0]->bounds.inq_min().y, row.inq_bottom());
            EXPECT_DOUBLE_EQ(band[0]->bounds.inq_max().y, row.inq_top());
            EXPECT_DOUBLE_EQ(band[0]->bounds.inq_min().x, row.inq_left() - 2.0);
        }
        key->inq_display_cell()->set_selected(false);
    }
}
