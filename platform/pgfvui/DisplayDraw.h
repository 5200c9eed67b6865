#pragma once
// DisplayDraw: the display graphic of one drawing of the store (DG type 31),
// placed on its frame in canvas (field) units.
//
// Geometry: drawing pixel (0, 0) has its bottom-left corner at the frame's
// bottom-left; one pixel is frame width / drawing width canvas units across
// (1 / dpcasi for the drawing's own frame) and the same up. canvas2draw
// answers the pixel holding a canvas point (rounded down), draw2canvas the
// bottom-left corner of a pixel.
//
// Borrowing: the drawing is lent from DrawingProvider only while it is used
// (a render, a query), through a guard that gives it back on every path;
// inq_draw4read / inq_draw4readwrite lend it to callers, who give it back
// with finished_with_draw.
//
// A DisplayDraw of an id the store does not have draws nothing, converts
// nothing into the drawing and has empty bounds.
//
// Rendering: the shown part is rendered at the view's IntZoom2 (whole
// magnifications, whole reductions) with the look of its canvas's display
// mode, and kept; the render is reused while the view's IntZoom2, the
// canvas's look and inq_display_time stay the same and it covers what is
// asked for.
#include <memory>
#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Timestamp.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/DisplayGraphic.h"

class Drawing;
class DrawableUpdate;
class KRVPixmap;
class LCol2VisAtt;
class TemplateColour;

class DisplayDraw : public DisplayGraphic {
  public:
    static constexpr int dg_type = 31;

    // frame: where the drawing lies (field units); an empty frame takes the
    // drawing's own. The colour map is not owned and may be null (system
    // colours only).
    DisplayDraw(int id, const KRVRectangle& frame, const LCol2VisAtt* map, bool is_background);
    ~DisplayDraw() override;

    int inq_id() const { return m_id; }
    bool inq_is_background() const { return m_is_background; }
    // Whether the store had the drawing when the graphic was made.
    bool inq_is_valid() const { return m_valid; }

    // Lends the drawing (null for an id the store does not have); every
    // non-null answer is given back with finished_with_draw, which also
    // clears the caller's pointer.
    const Drawing* inq_draw4read();
    Drawing* inq_draw4readwrite();
    void finished_with_draw(const Drawing** d);
    void finished_with_draw(Drawing** d);

    // Changes with the drawing's modification counter and with clear_cache,
    // never with a query.
    Timestamp inq_display_time() const;

    IntVector2 canvas2draw(const Vector2& p) const;
    // The pixels a canvas box touches (not clipped to the drawing).
    IntRect canvas2draw(const BoundingBox& b) const;
    KRVRectangle draw2canvas(const IntRect& r) const;
    Vector2 draw2canvas(const IntVector2& p) const;
    bool canvasindraw(const Vector2& p) const;
    // Drawing pixels to canvas units.
    Zoom2 inq_zoom_d2c() const;

    // For showing the part of the drawing under a canvas area at the
    // canvas's zoom (or at screen_zoom when given, screen pixels per canvas
    // unit): the IntZoom2 to render at, the drawing pixel at the render's
    // bottom-left, the map from render pixels to canvas units and the canvas
    // point of the render's bottom-left. Answers the canvas box the render
    // covers (empty when the area misses the drawing).
    BoundingBox inq_drawable_update_parameters(const BoundingBox& area, IntZoom2* zoom,
                                               IntVector2* offset, Zoom2* render2canvas,
                                               Vector2* position, double screen_zoom = 0) const;

    // The frame (empty for an unknown id).
    KRVRectangle inq_frame() const;
    BoundingBox inq_c_actual_drawing_bounds() const;
    // The box of the regions of the colour on every layer, in canvas units
    // (empty when none has it).
    BoundingBox inq_c_colour_redraw_area(const TemplateColour& c) const;

    void set_lcol2visatt(const LCol2VisAtt* map);
    const LCol2VisAtt* inq_lcol2visatt() const { return m_map; }
    // Drops the kept render and moves the display time on.
    void clear_cache();
    // The kept render and the drawing pixels it covers (null when none).
    const KRVPixmap* inq_cached_render() const { return m_render.get(); }
    const IntRect& inq_cached_area() const { return m_render_area; }

    int inq_DG_type() const override { return dg_type; }
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

    // Makes the renders that drawing these graphics with the painter would
    // make, several at once on the pixel threads, so that their draw_self
    // finds them kept; the pixels are the same as draw_self's own. Left to
    // draw_self: graphics with a render of this view and look (kept, or
    // stale after an edit), that show nothing there, whose drawing the
    // store does not have or whose drawing an earlier graphic of the list
    // shows too. Every borrow is given back.
    static void render_together(const std::vector<DisplayDraw*>& graphics,
                                const GraphicCanvasPainter_PBC& painter);

  private:
    // Renders (or reuses) the drawing pixels of area at the zoom; false
    // when nothing can be rendered.
    bool render(const IntRect& area, const IntZoom2& zoom);
    // The drawing pixels and IntZoom2 a painter's view shows; false when
    // it shows none of the drawing.
    bool view_render_area(const GraphicCanvasPainter_PBC& painter, IntRect* area,
                          IntZoom2* zoom) const;
    // The canvas's look of this graphic (its display mode and settings).
    long inq_look() const;
    bool render_is_kept(const IntRect& area, const IntZoom2& zoom, long look,
                        const Timestamp& time) const;
    // The update that renders area of the lent drawing d; null when the
    // canvas makes none.
    std::unique_ptr<DrawableUpdate> new_update(Drawing* d, const IntRect& area,
                                               const IntZoom2& zoom);
    bool keep_render(DrawableUpdate& update, const IntZoom2& zoom, long look,
                     const Timestamp& time);

    int m_id;
    bool m_is_background;
    bool m_valid = false;
    const LCol2VisAtt* m_map;
    KRVRectangle m_frame;
    int m_width = 0;
    int m_height = 0;
    double m_px_w = 1;
    double m_px_h = 1;
    int m_lent = 0;

    mutable unsigned m_seen_count = 0;
    mutable Timestamp m_time;

    std::unique_ptr<KRVPixmap> m_render;
    // The buffer of a render clear_cache dropped, reused when the next
    // render has its size.
    std::unique_ptr<KRVPixmap> m_spare;
    IntRect m_render_area;
    IntZoom2 m_render_zoom;
    Timestamp m_render_time;
    long m_render_look = -1;
};
