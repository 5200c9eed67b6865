#pragma once
// DisplayGrid: the grid of a canvas: spacing, origin, mode and colour, with
// the snap operation tools use to place things on it.
//
// The mode is a set of bits: 1 draws grid lines, 2 draws a dot at every grid
// point, 4 makes snap move points onto the grid. The default grid is 8 x 8
// units from the origin with mode 0 (neither shown nor snapping). Lines and
// dots are left out while grid points would be closer than 4 screen pixels,
// so the grid thins out rather than filling the view when zoomed out.

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvasPainter_PBC;

class DisplayGrid : public KRVObject {
  public:
    enum Mode { ShowLines = 1, ShowDots = 2, Snap = 4 };

    DisplayGrid();
    ~DisplayGrid() override;

    // A spacing of 0 or less in either direction is taken as 1.
    void set_spacing(const Vector2& spacing);
    void set_spacing(double x, double y) { set_spacing(Vector2(x, y)); }
    const Vector2& inq_spacing() const { return m_spacing; }
    void set_origin(const Vector2& origin) { m_origin = origin; }
    const Vector2& inq_origin() const { return m_origin; }
    void set_mode(int mode) { m_mode = mode; }
    int inq_mode() const { return m_mode; }
    bool inq_snaps() const { return (m_mode & Snap) != 0; }
    void set_colour(const KRVColour& c) { m_colour = c; }
    const KRVColour& inq_colour() const { return m_colour; }

    // p moved to the nearest grid point when the mode snaps; p otherwise.
    Vector2 snap(const Vector2& p) const;
    // The nearest grid point, whatever the mode.
    Vector2 nearest_grid_point(const Vector2& p) const;
    // Draws the lines or dots the mode asks for over the area (canvas units).
    void draw_self(GraphicCanvasPainter_PBC* painter, const KRVRectangle& area) const;

  private:
    Vector2 m_spacing{8, 8};
    Vector2 m_origin;
    int m_mode = 0;
    KRVColour m_colour{0.8, 0.8, 0.85};
};
