#pragma once
// ZtFreehandBrushTool: the base of the freehand brushes, which paint the
// current colour into the shown drawing with a circular brush.
//
// While the button is down the stroke is collected as a one-bit mask of
// drawing pixels: each drag adds the union of discs centred on the pixel
// line of its segment, minus the regions whose colours the safety toggle
// protects, and shows the added part as a highlight. The release colours
// the whole mask through the drawing store in one undo step (the brush's
// label); a stroke that painted nothing records nothing. Segments leaving
// the drawing are clipped to its edge; segments wholly outside add nothing.
//
// All brushes share one radius in screen pixels (8 at start), kept the same
// in drawing pixels when the zoom changes and shown as a circular outline
// that follows the pointer over the canvas and goes when it leaves. A drag
// with modifier flag 4 held resizes it: every event moves it by the sign of
// (dx + dy) / 8 times its magnitude rounded up, held to 1 ... 128 screen
// pixels.

#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "zteditdrawui/tools/ZtTool.h"

class Drawing;
class DrawOneBitRLERunArray;
class DrawableUpdate;
class IntZoom2;
class KRVPixmap;
class LCol2VisAtt;
class RegionLyrROInterface;

class ZtFreehandBrushTool : public ZtTool {
  public:
    static constexpr int min_size = 1;
    static constexpr int max_size = 128;
    static constexpr int no_size = -2147483647 - 1;
    static constexpr int resize_flag = 4;

    ZtFreehandBrushTool(ZtDrawToolkit* toolkit, int id);
    ~ZtFreehandBrushTool() override;

    // The shared brush: radius in screen pixels and the drawing pixels per
    // screen pixel at which it was set.
    static double inq_shared_radius();
    static double inq_shared_scale();
    static void set_shared_radius(double radius, double scale);

    // The radius shown (screen pixels), no_size without an outline.
    int inq_size() const { return m_size; }
    // Where the outline is drawn (screen pixels); (no_size, no_size) when
    // none is.
    const IntVector2& inq_cursor_point() const { return m_cursor_point; }
    bool inq_resizing() const { return m_resizing; }
    // The stroke so far (drawing-sized), null outside a stroke.
    const DrawOneBitRLERunArray* inq_stroke_mask() const { return m_stroke_mask.get(); }
    // The drawing pixels holding the stroke's set pixels; empty outside one.
    const IntRect& inq_stroke_area() const { return m_stroke_area; }
    // Segment highlights rendered since the tool was made.
    int inq_highlight_count() const { return m_highlight_count; }
    const KRVColour& inq_brush_colour() const { return m_brush_colour; }
    const KRVColour& inq_outline_colour() const { return m_outline_colour; }

    // The brush radius in drawing pixels on the current canvas and drawing
    // (the shared radius when neither is there).
    double inq_drawing_radius() const;

    // The mask of the segment a -> b (drawing pixels) of a brush of radius r
    // on a width x height drawing: discs of radius r centred on the pixels
    // of the line, clipped to the drawing. The mask covers *rect (the
    // segment's box widened by ceil(r + 1), clipped), its (0, 0) at rect's
    // lower-left corner; null when rect is empty.
    static std::unique_ptr<DrawOneBitRLERunArray> segment_mask(const IntVector2& a,
                                                               const IntVector2& b, double r,
                                                               int width, int height,
                                                               IntRect* rect);

    void mouse_moved(const KRVMouseEvent* event) override;
    // The pointer left the canvas: the outline goes from where it was.
    void mouse_left() override;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void zttool_unselected() override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;
    bool zttool_wants_overlay() const override { return true; }
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;

    // Colours mask (its (0, 0) at origin) in colour on the brush's layer;
    // answers the undo label, empty to leave the step open.
    virtual KRVString apply_stroke(Drawing* d, const IntVector2& origin,
                                   const DrawOneBitRLERunArray& mask,
                                   const TemplateColour& colour) = 0;
    // The colour map the brush's layer is shown with; null when the canvas
    // has none.
    virtual std::unique_ptr<LCol2VisAtt> new_stroke_colour_map() const = 0;
    virtual std::unique_ptr<RegionLyrROInterface> new_stroke_layer(const Drawing* d) const = 0;
    virtual bool inq_colour_protected(const TemplateColour& c) const = 0;
    // The highlight of mask (at origin) over the drawing at zoom, offset.
    virtual std::unique_ptr<DrawableUpdate> new_stroke_highlight(
        const Drawing* d, const IntZoom2& zoom, const IntVector2& offset, const LCol2VisAtt* map,
        const DrawOneBitRLERunArray* mask, const IntVector2& origin, const KRVColour& colour) = 0;

    // The drawing pixel of the press when it lay in the drawing.
    bool inq_press_pixel(IntVector2* px) const;
    // The colour map of layer ink_index (0 for paint) as the canvas shows
    // it, built on the shown drawing's map or else the canvas's own; null
    // when neither has one.
    std::unique_ptr<LCol2VisAtt> new_layer_colour_map(int ink_index) const;

  private:
    void add_segment(const IntVector2& a, const IntVector2& b);
    // Why a stroke on drawing d that changed nothing left it as it was,
    // for the status line; null when the stroke never reached the drawing.
    KRVString inq_unchanged_reason(const Drawing* d) const;
    void highlight(const Drawing* d, const IntRect& rect);
    void take_colour(const TemplateColour& c);
    // The canvas area the outline covers drawn at the screen point at.
    BoundingBox outline_area(const IntVector2& at) const;
    // Draws again, without the outline, where it was drawn.
    void wipe_outline();
    // The outline to the screen point at (no_size: none).
    void move_outline(const IntVector2& at);
    // Draws the outline no more, and again what it covered.
    void hide_outline();
    // Screen pixels per drawing pixel (0 without canvas and drawing).
    double screen_per_drawing() const;
    void rescale();

    bool m_resizing = false;
    // The stroke passed over colours the safety toggle protects.
    bool m_met_protected = false;
    std::unique_ptr<DrawOneBitRLERunArray> m_stroke_mask;
    IntRect m_stroke_area;
    TemplateColour m_stroke_colour;
    KRVColour m_brush_colour{0.0};
    KRVColour m_outline_colour{1, 0, 0};
    IntVector2 m_cursor_point{no_size, no_size};
    // Where the outline was drawn since it was last wiped (canvas units).
    BoundingBox m_outline_drawn;
    int m_size = no_size;
    // The stroke's highlights so far, each with the canvas box it covers.
    struct Highlight {
        std::unique_ptr<KRVPixmap> pixmap;
        BoundingBox box;
    };
    std::vector<Highlight> m_highlights;
    int m_highlight_count = 0;
};
