#pragma once
// ABWindow: the base of the airbrush windows, which retouch a drawing's
// greyscale (trace) layer by hand. It holds an edit pixmap (an 8-bit grey
// copy of the layer, with the drawing's origin and dots per inch), the
// rectangle of its pixels changed since it was set, and a round soft brush
// that darkens toward black. Images can be laid under the edit pixmap
// (background images, e.g. neighbouring drawings in a tint); the window's
// canvas shows both in field units.
//
// Pixels of the edit pixmap are addressed with y upward (row 0 of the
// pixmap is its top). Everything runs on the user-interface thread.
//
// Failures: brush sizes and pressures out of range are held at their
// limits; painting outside the pixmap changes nothing and the edit
// rectangle never reaches outside it; without an edit pixmap nothing is
// painted and get_edit_pixmap answers null.

#include <memory>
#include <vector>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GraphicWindow.h"

class DisplayPixmap;
class KRVPixmap;
class RenderableImage;

class ABWindow : public GraphicWindow {
  public:
    static constexpr int min_brush_size = 1;
    static constexpr int max_brush_size = 256;

    // One image laid under the edit pixmap: its bottom-left corner at the
    // rectangle's, its size the rectangle's, turned by angle degrees
    // (anticlockwise) about that corner.
    struct Background {
        RenderableImage* image = nullptr;
        KRVRectangle rect;
        bool owned = false;
        double angle = 0;
    };

    ABWindow();
    ~ABWindow() override;

    GraphicCanvas_PBC* get_canvas() override;

    // --- Edit pixmap --------------------------------------------------------
    // Edits a copy of pixmap (take false) or the pixmap itself (take true,
    // owned from here on); the window's dots per inch become the pixmap's.
    // An empty edit rectangle starts. A pixmap that is not 8-bit grey is
    // refused (taken ones deleted) and clears the edit pixmap. Null clears.
    void set_edit_pixmap(KRVPixmap* pixmap, bool take);
    void clear_edit_pixmap();
    bool inq_has_edit_pixmap() const { return m_edit != nullptr; }
    // With copy true a new copy the caller owns; with false the window's
    // own (not owned by the caller). Null without an edit pixmap.
    KRVPixmap* get_edit_pixmap(bool copy);
    // The pixels changed since the edit pixmap was set or the rectangle
    // cleared (half-open, inside the pixmap).
    const IntRect& inq_edit_rectangle() const { return m_edit_rect; }
    void clear_edit_rectangle();
    // Dots per inch of the edit pixmap (that of the last one set).
    double inq_dpi() const { return m_dpi; }
    // The edit pixmap's frame in field units (1/60 inch); empty without one.
    KRVRectangle inq_edit_frame() const;

    // --- Brush --------------------------------------------------------------
    // Diameter in pixels, held within min_brush_size ... max_brush_size.
    void set_brush_size(int size);
    int inq_brush_size() const { return m_brush_size; }
    // How much one dab darkens at the brush's centre, held within 0 ... 1.
    void set_brush_pressure(double pressure);
    double inq_brush_pressure() const { return m_pressure; }
    // One dab centred on the pixel point (x, y): every pixel within the
    // brush's radius is darkened toward black by the pressure, softening to
    // nothing at the rim. Answers whether a pixel changed.
    bool airbrush(double x, double y);

    // Set when the edits were written back to the drawing, cleared by the
    // next dab: whether the drawing holds what the window shows.
    void set_edits_written(bool written) { m_edits_written = written; }
    bool inq_edits_written() const { return m_edits_written; }

    // --- Background images ----------------------------------------------------
    // Lays an image under the edit pixmap (see Background); an owned image
    // is deleted with the list. Null is ignored.
    void add_background_image(RenderableImage* image, const KRVRectangle& rect, bool owned,
                              double angle);
    // Forgets every background image (deleting the owned ones).
    void clear_background_mipmaps();
    const std::vector<Background>& inq_backgrounds() const { return m_backgrounds; }

    // --- Display --------------------------------------------------------------
    // Draws the background images and then the edit pixmap's darkness
    // (black, alpha (255 - grey) / 255) of the field area into an RGBA
    // 8-bit target, over what it holds. False for a target of another kind
    // or an empty area.
    bool compose(KRVPixmap& target, const KRVRectangle& area) const;
    // Fits the edit pixmap's frame to the canvas and shows it.
    void zoom_to_fit_and_display();
    // Shows the edit pixmap and the backgrounds as they are now.
    void redisplay();
    // The picture the canvas shows (null before the first display).
    const KRVPixmap* inq_view_pixmap() const { return m_view.get(); }

  private:
    std::unique_ptr<GraphicCanvas_PBC> m_canvas;
    DisplayPixmap* m_view_graphic = nullptr;  // on the canvas
    std::unique_ptr<KRVPixmap> m_view;
    std::unique_ptr<KRVPixmap> m_edit;
    IntRect m_edit_rect;
    double m_dpi = 0;
    int m_brush_size = 16;
    double m_pressure = 0.25;
    bool m_edits_written = false;
    std::vector<Background> m_backgrounds;
};
