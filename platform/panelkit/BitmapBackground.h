#pragma once
// BitmapBackground: a canvas background that shows one pixmap, which it
// owns, as large as fits the visible area with its proportions kept, centred
// on a black ground. set_pixmap takes the new pixmap and deletes the old.

#include <memory>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/DisplayGraphic.h"

class KRVPixmap;

class BitmapBackground : public DisplayGraphic {
  public:
    BitmapBackground();
    ~BitmapBackground() override;

    void set_pixmap(KRVPixmap* pixmap);
    KRVPixmap* inq_pixmap() const { return m_pixmap.get(); }
    void set_ground_colour(const KRVColour& colour) { m_ground = colour; }

    // Where the pixmap is drawn within a visible area (empty without one).
    KRVRectangle inq_image_rect(const KRVRectangle& visible) const;

    void draw_self(const KRVRectangle& area, GraphicTool* tool, KRVDrawState state) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    // Fitted to the visible area: true.
    bool inq_follows_view() const override;

  private:
    std::unique_ptr<KRVPixmap> m_pixmap;
    KRVColour m_ground{0.0};
};
