#pragma once
// XSUIBaseDisplayCellCreator: makes the display of one model cell class.
// One concrete subclass is registered with XSUIFactory per class name.

#include "platform/krvlib/KRVObject.h"

class BaseCell;
class BaseDisplayCell;
class DisplaySubColumn;

class XSUIBaseDisplayCellCreator : public KRVObject {
  public:
    XSUIBaseDisplayCellCreator() = default;
    ~XSUIBaseDisplayCellCreator() override = default;
    // A new display of cell at row, owned by the caller; the display
    // sub-column may be null. Null when it cannot be made.
    virtual BaseDisplayCell* create(BaseCell* cell, DisplaySubColumn* display, int row) = 0;
};
