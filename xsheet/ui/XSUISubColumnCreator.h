#pragma once
// XSUISubColumnCreator: makes the display of one model sub-column class
// (a sub-column, a column or a whole sheet). One concrete subclass is
// registered with XSUIFactory per model class name and lives for the run.

#include "platform/krvlib/KRVObject.h"

class DisplayColumn;
class DisplaySubColumn;
class SubColumn;

class XSUISubColumnCreator : public KRVObject {
  public:
    XSUISubColumnCreator() = default;
    ~XSUISubColumnCreator() override = default;
    // A new display owned by the caller; null when it cannot be made.
    virtual DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) = 0;
};
