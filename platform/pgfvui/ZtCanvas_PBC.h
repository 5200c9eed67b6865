#pragma once
// ZtCanvas_PBC: the portable base of the canvases that show drawings
// (DisplayDraw graphics): the display mode, the zoom within the drawing
// limits, the pick guard, the last mouse position, the current colour, and
// the lookups from canvas points to drawings.
//
// Display modes are those of ZtCanvasMode; a canvas starts in mode 6 and
// remembers the modes set since it was made, most recent last.
//
// Zoom: the canvas's uniform zoom (screen pixels per canvas unit), always
// within ZTCAN_MAX_ZOOM_OUT ... ZTCAN_MAX_ZOOM_IN; no call leaves it zero,
// infinite or NaN. inq_zoom answers it as a ScaleVector2 with equal x and y
// (GraphicCanvas_PBC::inq_zoom() answers the double); set_zoom takes a
// Zoom2 whose scale is the zoom and whose origin is the canvas point at the
// bottom-left of the view.
//
// Pick guard: set whenever the view's origin or zoom changes (a keyboard
// zoom, a pan), so that a click made before the pointer moved does not pick
// what happens to lie under it now; cleared once the pointer has travelled
// 12 screen pixels.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/pgfvui/ClearableTarget.h"

class DisplayDraw;
class DrawableUpdate;
class Drawing;
class LCol2VisAtt;

constexpr double ZTCAN_MAX_ZOOM_IN = 64.0;
constexpr double ZTCAN_MAX_ZOOM_OUT = 1.0 / 64;

class ZtCanvas_PBC : public GraphicCanvas_PBC, public ClearableTarget {
  public:
    // Screen pixels of pointer travel that clear the pick guard.
    static constexpr double pick_guard_travel = 12.0;

    ZtCanvas_PBC();
    ~ZtCanvas_PBC() override;

    // --- Display modes ----------------------------------------------------
    int inq_display_mode() const { return m_mode; }
    // Shows the drawings in the mode; a mode outside 1-9 or one the canvas
    // does not support changes nothing.
    virtual void set_display_mode(int mode);
    // The most recently set mode that the tool class accepts and the canvas
    // supports; without one, 5 for ink, 4 for line, 6 for paint and markup
    // tools (in that order of the flags), else the first supported mode the
    // class accepts, else the current mode.
    int previous_display_mode_matching(bool ink, bool line, bool paint, bool markup) const;
    // Every mode in the base.
    virtual bool inq_display_mode_supported(int mode) const;
    const std::vector<int>& inq_mode_history() const { return m_history; }

    // --- Zoom ---------------------------------------------------------------
    using GraphicCanvas_PBC::set_zoom;
    ScaleVector2 inq_zoom() const;
    // The zoom is the scale's x (clamped); a scale that is not a positive
    // finite number, or an origin that is not finite, changes nothing.
    virtual void set_zoom(const Zoom2& z);
    virtual void set_zoom(const Zoom2& z, bool push);
    // The zoom as a Zoom2 (scale and the canvas point at the view's
    // bottom-left).
    Zoom2 inq_view_zoom() const;
    // Sets the zoom to scale.x, within max_out ... max_in (and the canvas
    // limits), keeping canvas point `about` where it is on screen.
    void zoom_abs(const ScaleVector2& scale, const Vector2& about, double max_in, double max_out);
    // Fits the rectangle to the visible area, centred, pushing the view;
    // the zoom is the largest power of two that fits unless fit_exactly.
    // False, changing nothing, for an empty, inverted or non-finite
    // rectangle.
    bool zoom_rect_to_win(const KRVRectangle& r, double max_in, double max_out,
                          bool fit_exactly = false);

    // --- Pointer and pick guard ---------------------------------------------
    void set_c_current_mouse_pos(const Vector2& p);
    Vector2 inq_c_current_mouse_pos() const { return m_mouse; }
    bool inq_pick_guard() const { return m_pick_guard; }
    void set_pick_guard();
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;
    void mouse_left() override;
    // Whether the pointer is over the view: from a move, press or drag on
    // it until it leaves; false before it first comes. The current mouse
    // position stays where the pointer was last seen either way.
    bool inq_pointer_in_view() const { return m_pointer_in_view; }
    void view_changed() override;

    // --- Drawings -----------------------------------------------------------
    // The first DisplayDraw of the display list (backgrounds included).
    DisplayDraw* inq_first_displaydraw() const;
    // The topmost drawing (not a background) holding the point, and its
    // pixel; null, leaving px alone, outside every drawing.
    DisplayDraw* canvas2displaydraw(const Vector2& p, IntVector2* px) const;
    // The topmost drawing the box meets, and the pixels of it the box
    // touches (clipped to the drawing); null when it meets none.
    DisplayDraw* canvas2displaydraw(const BoundingBox& b, IntRect* r) const;
    // The same as the point form, among the background drawings.
    DisplayDraw* canvas2bgdisplaydraw(const Vector2& p, IntVector2* px) const;
    bool background_exists() const;
    // Takes every DisplayDraw off the canvas (deleting it).
    void clear() override;
    // Tells the window the canvas changed what it shows; nothing in the base.
    virtual void set_win_characteristics();

    // --- Looks --------------------------------------------------------------
    // After the colour changed on the drawing: the canvas area showing it
    // (empty when the mode does not show the colour's regions), redrawn
    // when redraw is true.
    virtual BoundingBox mode_update(const DisplayDraw* dd, const TemplateColour& c, bool redraw);
    // The renderer of a drawing with the canvas's look, owned by the caller.
    virtual std::unique_ptr<DrawableUpdate> new_DrawableUpdate(const Drawing* d,
                                                               const IntZoom2& zoom,
                                                               const IntVector2& offset,
                                                               const LCol2VisAtt* map, bool markup,
                                                               int ink_layer);
    // The renderer of the drawing graphic dd (d is its drawing, lent for the
    // render), owned by the caller. The base gives new_DrawableUpdate with
    // dd's colour map, the markup setting and the ink layer; a canvas that
    // draws its background drawing, or a mode, its own way chooses here.
    virtual std::unique_ptr<DrawableUpdate> new_DrawableUpdate_for(const DisplayDraw& dd,
                                                                   const Drawing* d,
                                                                   const IntZoom2& zoom,
                                                                   const IntVector2& offset);
    // Whether the canvas's tools act on ink (modes 4 and 5).
    virtual bool inq_ink_not_paint() const;
    // Whether notes and markup are drawn; the display mode decides in the base.
    virtual bool inq_display_markup() const;
    void set_display_extra_drawings(bool on);
    bool inq_display_extra_drawings() const { return m_extra_drawings; }
    void set_reg_layers_enabled(bool on);
    bool inq_reg_layers_enabled() const { return m_reg_layers; }
    // The ink layer drawn full in ink mode (0 the line layer, i + 1 reg i).
    void set_ink_layer(int layer);
    int inq_ink_layer() const { return m_ink_layer; }
    // What a DisplayDraw's render depends on besides the drawing and zoom.
    virtual long inq_look_key(const DisplayDraw* dd) const;

    // --- Current colour ------------------------------------------------------
    TemplateColour inq_current_lcolour() const { return m_colour; }
    virtual void set_current_lcolour(const TemplateColour& c);

    // Ends the editing of a note's text; nothing while none is edited.
    void end_text_editing();
    void set_text_editing(bool on) { m_text_editing = on; }
    bool inq_text_editing() const { return m_text_editing; }

  private:
    void refresh_drawings();
    void note_pointer(const Vector2& p);

    int m_mode = 6;
    std::vector<int> m_history;
    Vector2 m_mouse;
    bool m_pick_guard = false;
    double m_guard_travel = 0;
    bool m_has_screen_mouse = false;
    bool m_pointer_in_view = false;
    Vector2 m_screen_mouse;
    Vector2 m_seen_origin;
    double m_seen_zoom = 1;
    bool m_extra_drawings = true;
    bool m_reg_layers = true;
    int m_ink_layer = 0;
    TemplateColour m_colour;
    bool m_text_editing = false;
};
