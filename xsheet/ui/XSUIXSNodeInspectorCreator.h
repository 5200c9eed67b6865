#pragma once
// XSUIXSNodeInspectorCreator: gives the column inspector of one node class.
// The inspector is shared: the creator makes it on the first call, keeps it
// for the run and hands out the same object every time.

#include "platform/krvlib/KRVObject.h"

class ColumnSubInspector;

class XSUIXSNodeInspectorCreator : public KRVObject {
  public:
    XSUIXSNodeInspectorCreator() = default;
    ~XSUIXSNodeInspectorCreator() override = default;
    virtual ColumnSubInspector* create() = 0;
};
