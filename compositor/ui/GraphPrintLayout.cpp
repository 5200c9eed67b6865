/*
 * Lays a grid of printed pages over a graph and answers where page p lies, what region it prints
 * and how its header reads. compute turns the graph's bounds into row and column counts, and the
 * page functions combine those counts with the page size. That size is shared by the whole program
 * while the counts belong to one layout, so compute has to run again after the size changes.
 */
#include "compositor/ui/GraphPrintLayout.h"

#include <string>

#include "app/UIKRVScene.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVTime.h"
#include "scene/KRVScene.h"

namespace {

double& page_width() {
    static double width = 595.000008 - 2 * GraphPrintLayout::margin;
    return width;
}

double& page_height() {
    static double height =
        842.00004 - 2 * GraphPrintLayout::margin - GraphPrintLayout::header_height;
    return height;
}

// The grid is walked edge by edge; a graph far out on a tiny page would
// otherwise make a loop of billions of steps.
constexpr int max_pages_per_side = 10000;

}  // namespace

GraphPrintLayout::GraphPrintLayout(SceneGraphWindow* window) : m_window(window) {}

// The form !(x > 0) refuses a NaN size too. Paper 612 wide keeps 532; paper 80 wide leaves 0 and
// is refused.
bool GraphPrintLayout::set_page_width(double paper_width) {
    const double printable = paper_width - 2 * margin;
    if (!(paper_width > 0) || !(printable > 0)) {
        return false;
    }
    page_width() = printable;
    return true;
}

bool GraphPrintLayout::set_page_height(double paper_height) {
    const double printable = paper_height - 2 * margin - header_height;
    if (!(paper_height > 0) || !(printable > 0)) {
        return false;
    }
    page_height() = printable;
    return true;
}

double GraphPrintLayout::inq_page_width() {
    return page_width();
}

double GraphPrintLayout::inq_page_height() {
    return page_height();
}

void GraphPrintLayout::compute() {
    if (m_window != nullptr) {
        compute(m_window->graph_bounds());
    }
}

// Counts page edges outward from the page centred on x = 0 with its top at y = 60. With w = 515
// and bounds from x = -300 to 300, the left loop counts the edges 257.5 and -257.5, so
// m_columns_left is 2, and the right loop adds 257.5 for 3 columns in all. Rows go the same way
// from y = 60 - h, upward and then downward.
void GraphPrintLayout::compute(const BoundingBox& bounds) {
    if (bounds.is_empty()) {
        return;
    }
    const double w = page_width();
    const double h = page_height();
    const KRVRectangle b = bounds.inq_rectangle();
    m_y_centre = 60 - h / 2;
    int columns = 0;
    for (double e = w / 2; e >= b.inq_left() && columns < max_pages_per_side; e -= w) {
        ++columns;
    }
    m_columns_left = columns;
    for (double e = w / 2; e < b.inq_right() && columns < 2 * max_pages_per_side; e += w) {
        ++columns;
    }
    m_columns = columns;
    int rows = 0;
    for (double e = m_y_centre - h / 2; e <= b.inq_top() && rows < max_pages_per_side; e += h) {
        ++rows;
    }
    m_rows_up = rows;
    for (double e = m_y_centre - h / 2; e > b.inq_bottom() && rows < 2 * max_pages_per_side;
         e -= h) {
        ++rows;
    }
    m_rows = rows;
    // x is the grid's left edge, but y is its bottom edge measured from m_y_centre, which
    // print_area adds back.
    m_origin = Vector2(-((m_columns_left - 0.5) * w), -((m_rows - m_rows_up + 0.5) * h));
}

// With 3 columns, page 5 has row 4 / 3 = 1 and column 4 - 3 = 1, both counted from 0.
int GraphPrintLayout::page_row(int p) const {
    return m_columns > 0 ? (p - 1) / m_columns : 0;
}

int GraphPrintLayout::page_column(int p) const {
    return (p - 1) - page_row(p) * m_columns;
}

// Column m_columns_left - 1 is centred on x = 0 and row m_rows_up - 1 on m_y_centre. With
// m_columns_left = 2, column 0 is centred one page width to the left of 0.
Vector2 GraphPrintLayout::page_centre(int p) const {
    const int r = page_row(p);
    const int c = page_column(p);
    return Vector2((c - m_columns_left + 1) * page_width(),
                   (m_rows_up - r - 1) * page_height() + m_y_centre);
}

KRVRectangle GraphPrintLayout::page_rect(int p) const {
    const Vector2 centre = page_centre(p);
    const Vector2 half(page_width() / 2, page_height() / 2);
    return KRVRectangle(centre - half, centre + half);
}

KRVRectangle GraphPrintLayout::printed_rect(int p) const {
    // The whole cell and the header band below it: a cell shifted down by
    // the band instead would lose its top strip from every printed page.
    const KRVRectangle r = page_rect(p);
    return KRVRectangle(Vector2(r.inq_left(), r.inq_bottom() - header_height), r.inq_top_right());
}

Vector2 GraphPrintLayout::header_point(int p) const {
    const Vector2 centre = page_centre(p);
    return Vector2(centre.x, centre.y - page_height() / 2 - header_height / 2);
}

// One header band is added, for the bottom row; the bands of the rows above lie over the cells
// below them.
KRVRectangle GraphPrintLayout::print_area() const {
    const Vector2 bottom_left(m_origin.x, m_y_centre + m_origin.y - header_height);
    return KRVRectangle(bottom_left, bottom_left + Vector2(m_columns * page_width(),
                                                           header_height + m_rows * page_height()));
}

int GraphPrintLayout::page_at(const KRVRectangle& r) const {
    const BoundingBox area(r);
    for (int p = 1; p <= page_count(); ++p) {
        if (area.is_inside(page_centre(p))) {
            return p;
        }
    }
    return 0;
}

// Base 26 without a zero digit, hence the decrement before each letter: 28 becomes 27, which gives
// 'B' and leaves 1, which gives 'A', making "AB".
KRVString GraphPrintLayout::column_letter(int n) {
    std::string letters;
    while (n > 0) {
        --n;
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return KRVString(letters.c_str());
}

KRVString GraphPrintLayout::scene_path() const {
    UIKRVScene* ui = m_window != nullptr ? m_window->inq_ui_scene() : nullptr;
    KRVScene* scene = ui != nullptr ? ui->inq_scene() : nullptr;
    return scene != nullptr ? scene->inq_current_file() : KRVString();
}

KRVString GraphPrintLayout::page_header(int p) const {
    return page_header(p, KRVDate().inq_date_string(2), KRVTime().inq_time_string(1));
}

// Page 5 of a 3-column grid is sheet 2B. PrintFullPath picks the form: 0 shows the file name
// alone, other values the whole path.
KRVString GraphPrintLayout::page_header(int p, const KRVString& date, const KRVString& time) const {
    const std::string row = std::to_string(page_row(p) + 1);
    const KRVString sheet = KRVString(row.c_str()) + column_letter(page_column(p) + 1);
    const KRVString path = scene_path();
    if (KRVDefaults::inq_default("PrintFullPath", 0) == 0) {
        KRVString name = path.get_file();
        if (name.is_null()) {
            name = KRVString("Untitled");
        }
        return KRVString("Sheet ") + sheet + KRVString(" : ") + name + KRVString(" : ") + date +
               KRVString(" : ") + time;
    }
    return KRVString("             ") + sheet + KRVString(":") +
           (path.is_null() ? KRVString("Untitled") : path) + KRVString(":") + date +
           KRVString(":") + time;
}
