/*
 * Connects an inspector to the shared inspector window: it reports activation and deletion there
 * and keeps a flag that asks for a later refresh.
 */
#include "platform/panelkit/DataInspector_PBC.h"

#include "platform/panelkit/InspectorWindow_PBC.h"

DataInspector_PBC::~DataInspector_PBC() {
    // Asked first, so that deleting an inspector does not call on a window that does not exist.
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->forget_inspector(this);
    }
}

void DataInspector_PBC::show_blank_view() {
    InspectorWindow_PBC::inq_inspector_window()->show_blank_view();
}

void DataInspector_PBC::update_when_selection_changed() {}

void DataInspector_PBC::inspector_unselected() {}

// Only marks the inspector; repeated calls before the refresh merge into one.
void DataInspector_PBC::set_need_update() {
    m_need_update = true;
}

KRVString DataInspector_PBC::inq_name() const {
    return KRVString("Inspector");
}

void DataInspector_PBC::inspector_activated() {
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->set_active_inspector(this);
    }
}
