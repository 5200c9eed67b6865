#pragma once
// WindowLayoutShotbox: the stored window layouts (slot -1 the default, 1
// to 9 the user's). No layout is stored yet: every slot is empty, so the
// main frame stays where the framework put it and recalling slot 0 or
// below gives the default arrangement (the windows tiled side by side).

#include "platform/krvlib/KRVRectangle.h"

class WindowLayoutShotbox {
  public:
    WindowLayoutShotbox() = default;

    // The main-frame rectangle of slot -1; (0, 0)-(1, 1) while it is empty.
    KRVRectangle inq_main_frame_rect() const;
    // Slot 0 or below: the default arrangement of the main frame's windows;
    // other slots: nothing (they are empty).
    void recall_layout(int slot);
};
