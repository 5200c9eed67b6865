#pragma once
// PixmapPainterImage: a rasterkit pixmap as an image a painter can draw.
//
// 8-bit colour (types 0 and 1) and grey (type 2) pixmaps are drawn straight
// from their pixels; the other types (grey with alpha, 16 bits) are
// converted once into an 8-bit colour copy held by this object. The pixmap
// must stay unchanged and alive while the image is used. A null, invalid or
// empty pixmap gives an image that draws nothing.

#include <memory>

#include "platform/panelkit/PainterImage.h"

class KRVPixmap;

class PixmapPainterImage {
  public:
    explicit PixmapPainterImage(const KRVPixmap* pixmap);
    ~PixmapPainterImage();

    const PainterImage& inq_image() const { return m_image; }
    bool is_valid() const { return m_image.is_valid(); }

  private:
    PainterImage m_image;
    std::unique_ptr<KRVPixmap> m_converted;
};
