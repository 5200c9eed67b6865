#pragma once
// KRVCreateCursor: the framework's cursors by type number.
//
// inq_cursor answers the same shared cursor for the same number every time.
// Numbers the framework gives no shape of its own get the ordinary arrow
// (never null), so a caller never has to check.

#include "platform/panelkit/KRVCursor.h"

class KRVCreateCursor {
  public:
    static const KRVCursor* inq_cursor(int type);
    // The shape a type number gets (the arrow for numbers without a shape).
    static KRVCursor::Shape inq_shape_for(int type);
};
