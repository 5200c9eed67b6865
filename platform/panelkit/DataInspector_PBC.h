#pragma once
// DataInspector_PBC: the portable part of an inspector, one tab's worth of
// the inspector window: it shows and edits what is selected.
//
// The inspector window calls update_when_selection_changed on the inspector
// of the current tab during an idle pass, when the window or the inspector
// was flagged for an update (set_need_update). An inspector's page tells
// its inspector when it is shown (inspector_activated); inspector_unselected
// runs when the inspector's tab stops being shown. An inspector that is
// deleted leaves the inspector window's tabs.

#include "platform/krvlib/KRVString.h"

class DataInspector_PBC {
  public:
    DataInspector_PBC() = default;
    DataInspector_PBC(const DataInspector_PBC&) = delete;
    DataInspector_PBC& operator=(const DataInspector_PBC&) = delete;

    // The inspector window shows its blank view instead of any page.
    virtual void show_blank_view();
    virtual ~DataInspector_PBC();
    // Refresh the page from the selection; nothing here.
    virtual void update_when_selection_changed();
    // The tab stopped being shown; nothing here.
    virtual void inspector_unselected();
    // Asks for update_when_selection_changed at the next idle pass.
    virtual void set_need_update();
    // The tab name the inspector suggests.
    virtual KRVString inq_name() const;

    // The inspector's page became the one shown.
    void inspector_activated();
    bool inq_need_update() const { return m_need_update; }
    void clear_need_update() { m_need_update = false; }

  private:
    bool m_need_update = false;
};
