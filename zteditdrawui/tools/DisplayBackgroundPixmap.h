#pragma once
// DisplayBackgroundPixmap: a background image from a pixmap, drawn over
// white (transparent parts of the picture show white).
//
// Made with a rectangle, the picture lies on the canvas covering that
// rectangle completely, its aspect kept and centred on it
// (fit_pixmap_to_rect). Made without one, it is locked to the window and
// fills the canvas's visible area the first time its bounds are needed.
// A pixmap without pixels (or none) shows nothing and has empty bounds.
//
// copy_detached gives a second graphic on the same pixmap (the pixmap lives
// while either does), so the canvas can put the user's background aside.

#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "zteditdrawui/tools/DisplayBackground.h"

class DisplayBackgroundPixmap : public DisplayBackground {
  public:
    explicit DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap);
    DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap, const KRVRectangle& fit_into);
    ~DisplayBackgroundPixmap() override;

    KRVPixmap* inq_pixmap() const override { return m_pixmap.get(); }
    // The canvas area the image covers now.
    KRVRectangle inq_placement() const;

    // A new graphic on the same pixmap: locked (with no screen box yet)
    // when this one is locked, else covering this one's bounds.
    std::unique_ptr<DisplayBackgroundPixmap> copy_detached() const;

    // The rectangle a w by h picture takes to cover r with its aspect kept,
    // centred on r; empty when the picture or r is empty.
    static KRVRectangle fit_pixmap_to_rect(int width, int height, const KRVRectangle& r);

    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  protected:
    void update_bounds() override;

  private:
    DisplayBackgroundPixmap(std::shared_ptr<KRVPixmap> pixmap, bool locked,
                            const KRVRectangle& bounds);

    std::shared_ptr<KRVPixmap> m_pixmap;
};
