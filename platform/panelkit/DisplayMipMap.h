#pragma once
// DisplayMipMap: a rasterkit mipmap shown on four corners of the canvas (a
// parallelogram given like DisplayPixmapImage's). Each paint renders only
// the part the painter shows, at screen resolution, through the mipmap's own
// resampling (the level nearest the shown size, smoothed), so a large tiled
// image reads few pixels however far the view is zoomed out.
//
// The last screen render is kept and reused while the view, the corners and
// the image stay the same; forget_render drops it. An image
// that is not loaded, or a place with no area, draws nothing.

#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/DisplayPixmapImage.h"

class KRVPixmap;
class MipMap;

class DisplayMipMap : public DisplayPixmapImage {
  public:
    // The image is not owned unless take is true; a borrowed one must
    // outlive the graphic. The place starts as the image's own frame.
    DisplayMipMap(MipMap* image, bool take);
    ~DisplayMipMap() override;

    MipMap* inq_mipmap() const { return m_image; }

    // The last screen render (the image's pixels at screen size over the
    // shown part, rows from the top) and the screen rectangle it covers;
    // null before the first paint or after forget_render.
    const KRVPixmap* inq_screen_render() const { return m_render.get(); }
    const KRVRectangle& inq_screen_render_area() const { return m_render_area; }
    void forget_render();

    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    // Renders the shown part for the painter's view into m_render; false
    // when nothing of the image shows or it cannot be had.
    bool render_for(const GraphicCanvasPainter_PBC* painter);

    MipMap* m_image;
    std::unique_ptr<MipMap> m_owned;
    std::unique_ptr<KRVPixmap> m_render;
    KRVRectangle m_render_area;
    // The view and place the render was made for.
    Vector2 m_render_origin;
    double m_render_zoom = 0;
    Vector2 m_render_corners[3];
};
