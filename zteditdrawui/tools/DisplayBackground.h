#pragma once
// DisplayBackground: an image shown behind the drawing on the painting
// canvas (a reference picture the painter works over). It either stays put
// on the canvas, moving and zooming with the drawing, or is locked to the
// window, keeping its place on screen whatever the view does.

#include "platform/panelkit/DisplayGraphic.h"

class KRVPixmap;

class DisplayBackground : public DisplayGraphic {
  public:
    DisplayBackground();
    ~DisplayBackground() override;

    // The image shown; null when there is none.
    virtual KRVPixmap* inq_pixmap() const = 0;
    bool inq_locked_to_window() const { return m_locked; }
    // Locks the graphic to the window or frees it. It keeps the place it
    // has on screen now: the canvas area it covers is taken as it is.
    virtual void set_locked_to_window(bool locked);
    // True while locked: the graphic is placed in the visible area.
    bool inq_follows_view() const override { return m_locked; }

  private:
    bool m_locked = false;
};
