#pragma once
// KRVDropHandler: what a window that accepts drops implements. The Qt drop
// target (KRVDropTarget) asks accepts_format while a drag passes over the
// window (the pointer shows a copy only when it answers true) and hands the
// payload to drop when the user lets go. The point is in the window's
// client coordinates, y growing downward, as the windowing system gives it.

#include "platform/krvlib/Vector2.h"

class KRVDragPayload;
class KRVString;

class KRVDropHandler {
  public:
    KRVDropHandler() = default;
    KRVDropHandler(const KRVDropHandler&) = delete;
    KRVDropHandler& operator=(const KRVDropHandler&) = delete;
    virtual ~KRVDropHandler();

    virtual bool accepts_format(const KRVString& format_name) const = 0;
    // True when the drop was handled (also when it was refused with a
    // message to the user).
    virtual bool drop(const KRVDragPayload& payload, const Vector2& point) = 0;
};
