#pragma once
// GraphPrintLayout: the grid of printed pages laid over a scene graph. Pages
// are page_width x page_height canvas units (points at print zoom 1); their
// columns are centred on x = 0, +-W, +-2W, ... and their rows have edges at
// y = 60 + kH, so the first row sits just above the output node. Pages are
// numbered from 1, row by row from the top, left to right; each is printed
// with a header band below it naming the sheet ("Sheet 1A : scene : date :
// time").
//
// The page size is one for the whole program: set_page_width and
// set_page_height take the paper's size and keep what is left after the
// margins (40 on each side) and the header band (40). A paper size that
// leaves no printable area (0 or below) is ignored and the last good size
// kept. Until changed the paper is A4 portrait (printable 515.000008 x
// 722.00004).

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class SceneGraphWindow;

class GraphPrintLayout {
  public:
    static constexpr double margin = 40;
    static constexpr double header_height = 40;
    static constexpr double print_zoom = 1.0;
    static constexpr double corner_arm = 10;

    explicit GraphPrintLayout(SceneGraphWindow* window = nullptr);

    // Paper sizes in points; answer false (nothing changed) when ignored.
    static bool set_page_width(double paper_width);
    static bool set_page_height(double paper_height);
    static double inq_page_width();
    static double inq_page_height();

    // Works the grid out for the window's graph bounds; an empty graph keeps
    // the previous grid.
    void compute();
    void compute(const BoundingBox& graph_bounds);

    int inq_columns() const { return m_columns; }
    int inq_rows() const { return m_rows; }
    int inq_columns_left() const { return m_columns_left; }
    int inq_rows_up() const { return m_rows_up; }
    double inq_y_centre() const { return m_y_centre; }
    const Vector2& inq_origin() const { return m_origin; }

    int page_count() const { return m_rows * m_columns; }
    // Page p's row (0 the top) and column (0 the left).
    int page_row(int p) const;
    int page_column(int p) const;
    Vector2 page_centre(int p) const;
    KRVRectangle page_rect(int p) const;
    // The region printed for page p: its cell and the header band below
    // it (the paper holds both within its margins).
    KRVRectangle printed_rect(int p) const;
    Vector2 header_point(int p) const;
    // Every page with its header band.
    KRVRectangle print_area() const;
    // The first page whose centre lies inside r; 0 for none.
    int page_at(const KRVRectangle& r) const;
    // The header of page p, with the date and time of now.
    KRVString page_header(int p) const;
    KRVString page_header(int p, const KRVString& date, const KRVString& time) const;
    // "A" to "Z" for 1 to 26, then "AA", "AB", ... like spreadsheet columns;
    // empty for n below 1.
    static KRVString column_letter(int n);

  private:
    KRVString scene_path() const;

    SceneGraphWindow* m_window;
    int m_columns = 1;
    int m_rows = 1;
    int m_columns_left = 1;
    int m_rows_up = 1;
    double m_y_centre = 0;
    Vector2 m_origin;
};
