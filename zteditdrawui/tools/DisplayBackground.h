#pragma once
// DisplayBackground: an image shown behind the drawing on the painting
// canvas (a reference picture the painter works over). It either lies on the
// canvas, moving and zooming with the drawing, or is locked to the window,
// keeping its place on screen (a screen box) whatever the view does.
//
// While locked, the bounds follow the screen box: update_bounds (called by
// inq_bounds and set_bounds) turns it into canvas units for the current
// view. Off a canvas there is no view, and the bounds stay as they are.

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/DisplayGraphic.h"

class KRVPixmap;

class DisplayBackground : public DisplayGraphic {
  public:
    DisplayBackground();
    ~DisplayBackground() override;

    // The image shown; null when there is none.
    virtual KRVPixmap* inq_pixmap() const = 0;
    bool inq_locked_to_window() const { return m_locked; }
    // Locks the graphic to the window or frees it; nothing when the state
    // does not change. Either way it keeps the place it has on screen now:
    // locking takes the screen rectangle of the current bounds, unlocking
    // takes the canvas area the screen box covers in the current view.
    virtual void set_locked_to_window(bool locked);
    // True while locked: the canvas repaints it whole when the view moves.
    bool inq_follows_view() const override { return m_locked; }
    // The screen rectangle a locked graphic keeps; empty until first needed.
    const BoundingBox& inq_screen_box() const { return m_screen_box; }

    void set_bounds() override;
    BoundingBox inq_bounds() const override;

  protected:
    // Brings the bounds up to date with the screen box (only while locked).
    virtual void update_bounds() = 0;
    void set_locked_state(bool locked) { m_locked = locked; }

    bool m_locked = false;
    BoundingBox m_screen_box;
};
