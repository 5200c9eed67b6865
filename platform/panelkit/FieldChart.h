#pragma once
// FieldChart: a field chart on a canvas: the grid by which artwork is placed
// in fields, in one of three styles: 0 "Standard", 1 "5000 Center",
// 2 "Japanese".
//
// The chart has a field size n, an aspect ratio a (width to height) and a
// style; reset_to_alignment puts its four corners on the chart's rectangle
// centred on the origin, in units of 60 per inch:
//   style 0: 60 n wide, 60 n / a high;
//   style 1: 60 n wide, 6 E high, E being ceil(10 n / a) rounded down to an
//            even number;
//   style 2: 60 (90 + 1.5 n) / 25.4 wide, 60 (65 + 1.1 n) / 25.4 high.
// set_corners may then put the corners anywhere (the chart is drawn between
// them, so it can be scaled, moved or sheared). An aspect ratio of 0 or
// less is taken as 1 and a size below 1 as 1.
//
// Drawing: "Standard" draws 2n divisions across and down with the
// diagonals, numbered in half-inch steps from the centre and lettered N, S,
// E, W on the centre lines, and a black centre cross; "5000 Center" draws a
// line per tenth of a field, whole fields lighter than the outline and
// labelled 5000 at the centre changing by 100 per field; "Japanese" draws a
// rectangle every 20 fields, labelled, with the diagonals and the centre
// cross. Labels keep their screen size; their offsets from the lines are
// measured in screen pixels, so they sit right at every zoom.

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/DisplayGraphic.h"

class FieldChart : public DisplayGraphic {
  public:
    enum Style { Standard = 0, FiveThousandCenter = 1, Japanese = 2 };

    FieldChart(int size = 12, double aspect_ratio = 1.0, int style = Standard);
    ~FieldChart() override;

    void set_size(int size);
    int inq_size() const { return m_size; }
    void set_aspect_ratio(double aspect_ratio);
    double inq_aspect_ratio() const { return m_aspect; }
    // An unknown style is refused (false) and changes nothing.
    bool set_style(int style);
    int inq_style() const { return m_style; }
    void set_colour(const KRVColour& colour);
    const KRVColour& inq_colour() const { return m_colour; }

    // The chart's width and height for a style, size and aspect ratio.
    static double chart_width(int style, int size, double aspect_ratio);
    static double chart_height(int style, int size, double aspect_ratio);

    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    void set_corners(const Vector2 corners[4]);
    const Vector2* inq_corners() const { return m_corners; }
    // The box around the corners.
    KRVRectangle inq_rect() const;
    void reset_to_alignment();
    // Recomputes the bounds from the corners and repaints.
    void update() override;

    void set_bounds() override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

    // Draws a chart between four corners in a colour (the drawing shared by
    // the chart graphics).
    static void draw_chart(GraphicCanvasPainter_PBC* painter, int style, int size,
                           const Vector2 corners[4], const KRVColour& colour);

  private:
    int m_size;
    double m_aspect;
    int m_style;
    KRVColour m_colour{1.0 / 3, 1.0 / 3, 1.0 / 3};
    Vector2 m_corners[4];
};
