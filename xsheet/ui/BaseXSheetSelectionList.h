#pragma once
// BaseXSheetSelectionList: a list of the model objects selected in an
// exposure-sheet window (keys or sub-columns), kept beside the canvas's own
// selection of display graphics. Displays report their selection changes
// here; the list tells the inspector machinery. It does not own its
// entries.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"

class DataInspector_PBC;
class DisplayXSheet;

class BaseXSheetSelectionList : public KRVObject {
  public:
    explicit BaseXSheetSelectionList(DisplayXSheet* display);
    ~BaseXSheetSelectionList() override;

    // Appends object, then selection_changed.
    virtual void object_selected(KRVObject* object);
    // Removes the first entry that is object (when there is one), then
    // selection_changed in every case.
    virtual void object_unselected(KRVObject* object);
    // Flags the current scene's selection controller and the inspector
    // window for an update.
    virtual void selection_changed();
    virtual DataInspector_PBC* inq_inspector();

    const KRVLinkedList& inq_list() const { return m_list; }
    KRVLinkedList& inq_list() { return m_list; }
    DisplayXSheet* inq_disp_xsheet() const { return m_display; }
    int count() const { return m_count; }

  protected:
    void flag_selection_controller();

    KRVLinkedList m_list{false};
    int m_count = 0;
    DisplayXSheet* m_display;
};
