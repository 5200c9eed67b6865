#pragma once
// ImageSection: one scanned or loaded image placed in the output pixel space
// of a splice image (DisplaySpliceImage): turned by quarter turns, cropped
// at its edges, moved and locked.
//
// Coordinates are output pixels, x to the right and y upwards. The image
// (a TiledMipMap, owned) is w x h pixels at its own resolution r; its origin
// o is the bottom-left corner of its frame relative to its registration
// point (the field origin), in 1/60 inch, as rasterkit places images. The
// position is the bottom-left corner of the turned, uncropped image; the
// registration point is where the image's field origin lands:
//   registration point = position - t(k), t the origin turned by k quarter
//   turns anticlockwise: (ox, oy), (-(h + oy), ox), (-(ox + w), -(oy + h)),
//   (oy, -(ox + w)) for k = 0 .. 3, with (ox, oy) = o x r / 60.
// The crop rectangle is in the image's own pixels (x right, y up from its
// bottom-left corner), (0, 0)-(w, h) when the image is set; an edge dragged
// past its opposite edge turns the rectangle over, and the visible rectangle
// spans whatever the crop's corners give.

#include <memory>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvasPainter_PBC;
class KRVPixmap;
class PixTile;
class PixmapPainterImage;
class TiledMipMap;

class ImageSection : public KRVObject {
  public:
    // Edge flags of crops and hit tests.
    enum Edge { edge_top = 1, edge_left = 2, edge_bottom = 4, edge_right = 8 };

    // A section of an image (owned; may be null for a section whose image
    // comes later) with its bottom-left corner at position.
    ImageSection(TiledMipMap* image, const IntVector2& position);
    // The same for a pixmap or a tile set, wrapped in a tiled image that
    // owns it.
    ImageSection(KRVPixmap* pixmap, const IntVector2& position);
    ImageSection(PixTile* tiles, const IntVector2& position);
    ImageSection(const ImageSection&) = delete;
    ImageSection& operator=(const ImageSection&) = delete;
    ~ImageSection() override;

    virtual bool is_overlay() const { return false; }

    // The image; null only while a section has none.
    TiledMipMap* inq_image() const { return m_image; }
    // Replaces the image (deleting the old one) and resets the crop to the
    // whole of the new one.
    void set_image(TiledMipMap* image);
    // Hands the image to the caller and leaves the section without one.
    TiledMipMap* release_image();
    // Puts back an image taken with release_image, with the crop it had.
    void restore_image(TiledMipMap* image, const IntRect& crop);
    int inq_image_width() const;
    int inq_image_height() const;

    // The image origin in output pixels (o x r / 60) and turned by k.
    Vector2 inq_scaled_origin() const;
    Vector2 turned_origin(int k) const;

    Vector2 registration_point() const;
    // Moves the section so that its registration point is p (the position
    // rounded to whole pixels).
    void set_registration_point(const Vector2& p);
    const IntVector2& inq_position() const { return m_position; }
    void set_position(const IntVector2& position) { m_position = position; }

    int inq_orientation() const { return m_orientation; }
    // Turns the section about its registration point to k quarter turns
    // (taken modulo 4).
    void set_orientation(int k);

    // The turned, uncropped image, and the turned crop.
    IntRect full_rect() const;
    IntRect visible_rect() const;
    const IntRect& inq_crop() const { return m_crop; }
    void set_crop(const IntRect& crop) { m_crop = crop; }

    // An edge drag: begin_edge_drag records the grabbed edges (output
    // directions) and the crop at that moment; drag_edges moves them by the
    // movement since, and answers whether the crop changed.
    void begin_edge_drag(int edges);
    bool drag_edges(const IntVector2& movement);
    int inq_grabbed_edges() const { return m_grabbed; }

    bool inq_locked() const { return m_locked; }
    void set_locked(bool locked) { m_locked = locked; }

    // The edges of the visible rectangle within t of p (edge flags, 0 for
    // none; a corner gives two); p is moved onto them.
    int edge_test(Vector2& p, double t) const;

    // Draws the section (in canvas units, which are output pixels) when its
    // visible rectangle meets `damaged`, clipped to the visible rectangle,
    // half transparent with see_through. zoom (screen pixels per output
    // pixel) chooses the image level drawn.
    void draw(GraphicCanvasPainter_PBC* painter, const KRVRectangle& damaged, bool see_through,
              double zoom);
    // Forgets the turned pixmap kept for drawing.
    void drop_display_pixmap();

  private:
    int m_orientation = 0;
    IntVector2 m_position;
    IntRect m_crop;
    IntRect m_grab_crop;
    int m_grabbed = 0;
    bool m_locked = false;
    TiledMipMap* m_image = nullptr;
    // The drawn pixmap: image level m_display_level turned by
    // m_display_turns.
    std::unique_ptr<KRVPixmap> m_display;
    std::unique_ptr<PixmapPainterImage> m_display_image;
    int m_display_level = -1;
    int m_display_turns = -1;
};
