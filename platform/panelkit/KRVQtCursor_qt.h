#pragma once
// KRVQtCursor: the Qt pointer for each framework cursor shape.

#include <QCursor>

#include "platform/panelkit/KRVCursor.h"

class KRVQtCursor {
  public:
    static Qt::CursorShape qt_shape(KRVCursor::Shape shape);
    // The arrow for a null cursor.
    static QCursor qt_cursor(const KRVCursor* cursor);
};
