#pragma once
// DisplayPixmapImage: a display graphic that paints a pixel buffer of its
// own (an 8-bit colour pixmap it owns) into a parallelogram on the canvas,
// given by its bottom-left, top-left and top-right corners. Subclasses fill
// the buffer (for instance by rendering an image at screen resolution) and
// place it; the base only keeps and paints it. Its bounds are the box around
// the parallelogram.

#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/DisplayGraphic.h"

class KRVPixmap;

class DisplayPixmapImage : public DisplayGraphic {
  public:
    DisplayPixmapImage();
    ~DisplayPixmapImage() override;

    KRVPixmap* inq_buffer() const { return m_buffer.get(); }
    // A transparent buffer of the size (pixel type 0), kept when it already
    // has that size; null for a size below 1 or when memory cannot be had.
    KRVPixmap* allocate_buffer(int width, int height);
    // Takes the pixmap as the buffer (null drops it).
    void set_buffer(KRVPixmap* pixmap);

    void set_corners(const Vector2& bottom_left, const Vector2& top_left, const Vector2& top_right);
    // An axis-aligned place.
    void set_place(const KRVRectangle& place);
    const Vector2& inq_bottom_left() const { return m_bottom_left; }
    const Vector2& inq_top_left() const { return m_top_left; }
    const Vector2& inq_top_right() const { return m_top_right; }

    // The part of the graphic the painter shows, in screen pixels (empty
    // when none of it shows).
    KRVRectangle inq_visible_screen_area(const GraphicCanvasPainter_PBC* painter) const;

    void set_bounds() override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    std::unique_ptr<KRVPixmap> m_buffer;
    Vector2 m_bottom_left;
    Vector2 m_top_left;
    Vector2 m_top_right;
};
