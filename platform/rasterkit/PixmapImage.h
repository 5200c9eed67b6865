#pragma once
// PixmapImage: a pixmap seen as an image to draw (RenderableImage) and as a
// target to draw into (DirectTarget).
//
// The image does not own the pixmap; the pixmap must outlive it. A null
// pixmap makes an image of size 0 x 0 that draws nothing and has no pixels
// to draw into. Drawing follows AffineRenderer: bilinear when fast; area
// averaging when shrinking and bicubic interpolation when high quality.
#include "platform/rasterkit/DirectTarget.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/RenderableImage.h"

class PixmapImage : public RenderableImage, public DirectTarget {
  public:
    explicit PixmapImage(KRVPixmap* pixmap);
    ~PixmapImage() override;

    KRVPixmap* inq_pixmap() const { return m_pixmap; }

    int inq_width() const override;
    int inq_height() const override;
    // One setting serves both sides: how this image draws and how images
    // draw into it.
    bool inq_high_quality() const override;

    bool compositeAffine(double x3, double y3, double x0, double y0, double x1, double y1,
                         DirectTarget& target, int flags) override;

    // Every pixel transparent black (black when the pixmap has no alpha).
    void clear() override;
    KRVPixmap* inq_target_pixmap() override { return m_pixmap; }

  private:
    KRVPixmap* m_pixmap;
};
