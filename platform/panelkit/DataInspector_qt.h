#pragma once
// DataInspector: an inspector with a page on screen: the widget the
// inspector window shows while the inspector's tab is current. The
// inspector makes its page on the first request and keeps it; the window
// only borrows it.

#include "platform/panelkit/DataInspector_PBC.h"

class QWidget;

class DataInspector : public DataInspector_PBC {
  public:
    DataInspector() = default;
    ~DataInspector() override;

    // The page (owned by the inspector); made on the first request.
    virtual QWidget* inq_property_page() = 0;
};
