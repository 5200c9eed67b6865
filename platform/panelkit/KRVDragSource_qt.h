#pragma once
// KRVDragSource: starts a drag carrying a payload (KRVDragPayload) under its
// private MIME type. The drag runs its own event loop until the user drops
// or gives up; afterwards the application's drag state is reset.

#include <QString>

class KRVDragPayload;
class QMimeData;
class QWidget;

class KRVDragSource {
  public:
    // Runs the drag from source; true when the payload was dropped somewhere
    // that took a copy. The drag takes the release of the button pressed to
    // start it: a canvas view as source has that press ended afterwards.
    static bool run_drag(QWidget* source, const KRVDragPayload& payload);
    // The MIME data of a payload (caller owns it).
    static QMimeData* make_mime_data(const KRVDragPayload& payload);
};
