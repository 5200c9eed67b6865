#pragma once
// DisplayBackgroundPixmap: a background image from a pixmap it owns, fitted
// into a rectangle of the canvas keeping its aspect ratio and centred
// there; not locked to the window at first. A pixmap without pixels (or
// none) shows nothing and has empty bounds.

#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "zteditdrawui/tools/DisplayBackground.h"

class DisplayBackgroundPixmap : public DisplayBackground {
  public:
    DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap, const KRVRectangle& fit_into);
    ~DisplayBackgroundPixmap() override;

    KRVPixmap* inq_pixmap() const override { return m_pixmap.get(); }
    // The canvas area the image covers.
    const KRVRectangle& inq_placement() const { return m_placement; }

    void set_bounds() override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    std::unique_ptr<KRVPixmap> m_pixmap;
    KRVRectangle m_placement;
};
