/*
 * Keeps a count beside the list of selected objects and, after each reported change, flags the
 * scene's selection controller and any existing inspector window.
 */
#include "xsheet/ui/BaseXSheetSelectionList.h"

#include "app/OrvaneApp_PBC.h"
#include "app/OrvaneSelectionController.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/InspectorWindow_PBC.h"

BaseXSheetSelectionList::BaseXSheetSelectionList(DisplayXSheet* display) : m_display(display) {}

BaseXSheetSelectionList::~BaseXSheetSelectionList() = default;

void BaseXSheetSelectionList::object_selected(KRVObject* object) {
    m_list.add(object);
    // Duplicates are not checked: an object reported twice counts as 2, and one unselect report
    // brings that down to 1.
    ++m_count;
    selection_changed();
}

void BaseXSheetSelectionList::object_unselected(KRVObject* object) {
    // An object that is not listed leaves the count unchanged.
    if (m_list.remove(object)) {
        --m_count;
    }
    selection_changed();
}

void BaseXSheetSelectionList::flag_selection_controller() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    // With no app, current scene or controller, flagging is skipped.
    UIKRVScene* scene = app ? app->inq_current_ui_scene() : nullptr;
    if (scene && scene->inq_sel_contl()) {
        scene->inq_sel_contl()->set_need_update();
    }
}

void BaseXSheetSelectionList::selection_changed() {
    flag_selection_controller();
    // Only a window that exists is flagged; none is made for this.
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->set_need_update();
    }
}

DataInspector_PBC* BaseXSheetSelectionList::inq_inspector() {
    // Callers must handle null unless a subclass supplies an inspector.
    return nullptr;
}
