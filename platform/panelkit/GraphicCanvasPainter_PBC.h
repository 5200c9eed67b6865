#pragma once
// GraphicCanvasPainter_PBC: the drawing interface of canvases, display
// graphics, glyphs and tools, in the PostScript manner.
//
// Coordinates are user units: canvas units (y upward) transformed by the
// painter's current transform (concat, translate, scale, rotate; identity at
// the start). Paths are built with moveto / lineto / curveto / arc /
// closepath and painted by stroke or fill, which also clear them. Colours
// are red, green, blue (and alpha) from 0 to 1; the opacity multiplies the
// alpha of everything drawn. A line width of 0 is the thinnest line the
// device shows (one pixel); other widths are in user units. Text is drawn
// upright at its font's pixel size whatever the zoom (see KRVFontEngine);
// only its anchor point is transformed. gsave / grestore save and restore
// the whole state: colour, opacity, line width, transform, clip and font.
//
// The canvas tells the painter its view (origin, zoom, screen area) before
// it draws; a concrete painter renders the primitives on a device. A
// grestore without a matching gsave does nothing.

#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/PainterImage.h"
#include "platform/panelkit/PainterPath.h"

class GraphicCanvasPainter_PBC {
  public:
    // What a primitive is asked to paint.
    enum PaintOp { OpStroke, OpFill, OpRectStroke, OpRectFill };

    // The graphics state.
    struct State {
        KRVColour colour;
        double opacity = 1.0;
        double line_width = 0.0;
        // User units to canvas units.
        Matrix44 transform;
        // The clip in canvas units; unclipped when has_clip is false.
        bool has_clip = false;
        KRVRectangle clip;
        KRVFont font;
    };

    GraphicCanvasPainter_PBC();
    GraphicCanvasPainter_PBC(const GraphicCanvasPainter_PBC&) = delete;
    GraphicCanvasPainter_PBC& operator=(const GraphicCanvasPainter_PBC&) = delete;
    virtual ~GraphicCanvasPainter_PBC();

    // The view: canvas point `origin` at the bottom-left of the screen area,
    // `zoom` screen pixels per canvas unit (a zoom of 0 or less is taken as
    // 1), and the screen area in pixels (y upward from the bottom-left).
    void set_view(const Vector2& origin, double zoom, const KRVRectangle& screen_area);
    const Vector2& inq_view_origin() const { return m_origin; }
    double inq_zoom() const { return m_zoom; }
    // The visible screen area, in screen pixels.
    const KRVRectangle& inq_visible_screen_area() const { return m_screen_area; }
    Vector2 canvas2screen(const Vector2& p) const { return (p - m_origin) * m_zoom; }
    Vector2 screen2canvas(const Vector2& p) const { return p / m_zoom + m_origin; }
    // The visible area in user units: the screen area (narrowed by the clip)
    // mapped back through the current transform.
    BoundingBox inq_bounds() const;

    // Colour.
    void setgray(double grey);
    void setrgbcolor(double r, double g, double b);
    void setrgbacolor(double r, double g, double b, double a);
    void setcolour(const KRVColour& c);
    const KRVColour& inq_colour() const { return m_state.colour; }
    void set_opacity(double opacity);
    double inq_opacity() const { return m_state.opacity; }
    void setlinewidth(double width);
    double inq_linewidth() const { return m_state.line_width; }
    // The line width in device pixels (at least 1).
    double inq_device_line_width() const;

    // Paths.
    void newpath();
    void moveto(double x, double y) { moveto(Vector2(x, y)); }
    void moveto(const Vector2& p);
    void lineto(double x, double y) { lineto(Vector2(x, y)); }
    void lineto(const Vector2& p);
    void curveto(double x1, double y1, double x2, double y2, double x3, double y3) {
        curveto(Vector2(x1, y1), Vector2(x2, y2), Vector2(x3, y3));
    }
    void curveto(const Vector2& c1, const Vector2& c2, const Vector2& end);
    // A circular arc about (cx, cy) of radius r from angle a1 to a2 (degrees,
    // anticlockwise), joined to the current point by a line as in PostScript.
    void arc(double cx, double cy, double r, double a1, double a2);
    void closepath();
    // The path built so far, in canvas units.
    const PainterPath& inq_path() const { return m_path; }

    // Painting; stroke and fill clear the path.
    void stroke();
    void fill();
    // Hands anything buffered to the device; nothing for most painters.
    virtual void flush();
    void rectfill(double x, double y, double w, double h);
    void rectfill(const KRVRectangle& r);
    // A w by h rectangle with its bottom-left corner at `at`.
    void rectfill(const Vector2& at, double w, double h) { rectfill(at.x, at.y, w, h); }
    void rectstroke(double x, double y, double w, double h);
    void rectstroke(const KRVRectangle& r);

    // Clipping: narrows the clip to the rectangle (user units; under a
    // rotation the clip is the box around the turned rectangle).
    void clip_rect(const KRVRectangle& r);
    void gsave();
    void grestore();

    // Transform.
    void concat(const Matrix44& m);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double degrees);
    void set_transform(const Matrix44& m);
    const Matrix44& inq_transform() const { return m_state.transform; }

    // Text.
    void set_font(const KRVFont& font);
    const KRVFont& inq_font() const { return m_state.font; }
    // Shows text with its baseline starting at (x, y).
    void string_show(const KRVString& text, double x, double y) {
        string_show(text, Vector2(x, y));
    }
    void string_show(const KRVString& text, const Vector2& at,
                     const Vector2& offset = Vector2(0, 0));

    // Draws an image into the four corners, given in the order of the image's
    // top-left, top-right, bottom-right and bottom-left (user units). An
    // invalid image draws nothing.
    void draw_image(const PainterImage& image, const Vector2 corners[4]);

    const State& inq_state() const { return m_state; }

  protected:
    // The primitives a concrete painter renders; geometry is in canvas units.
    virtual void render_path(PaintOp op, const PainterPath& path, const State& state) = 0;
    virtual void render_text(const KRVString& text, const Vector2& at, const State& state) = 0;
    virtual void render_image(const PainterImage& image, const Vector2 corners[4],
                              const State& state) = 0;

  private:
    Vector2 to_canvas(const Vector2& p) const { return m_state.transform * p; }

    Vector2 m_origin;
    double m_zoom = 1.0;
    KRVRectangle m_screen_area;
    State m_state;
    std::vector<State> m_saved;
    PainterPath m_path;
};

// The name the glyph classes draw through.
using Painter = GraphicCanvasPainter_PBC;
