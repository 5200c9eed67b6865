#pragma once
// NumericKeyCellSubInspector_PBC: the portable part of the "Key" tab of
// numeric keys: the value of the one selected key as text, typing a new
// value, ratioing the key to another track (with the ratio panel) and the
// parameter graph.
//
// Only keys that can be ratioed count (NumericSubColumn::
// inq_valid_for_ratioing); the calls below that speak of "the key" need
// exactly one such key selected and do nothing otherwise.

#include <functional>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/ui/KeyCellSubInspector.h"

class NumericColumnSubInspector_PBC;
class NumericKeyCell;
class RatioKeyCellData;

class NumericKeyCellSubInspector_PBC : public KeyCellSubInspector {
  public:
    NumericKeyCellSubInspector_PBC() = default;
    ~NumericKeyCellSubInspector_PBC() override;

    // The inspected keys that can be ratioed (rebuilt on every call).
    virtual KRVLinkedList* inq_ratio_key_list();

    // The column inspector of the first inspected key shown by a display
    // that answers this inspector; null when none.
    NumericColumnSubInspector_PBC* find_column_inspector();
    // Ratios (on) or un-ratios the key, one step "SetKey Ratio'd" or
    // "Set Key UnRatio'd". Asking for what the key already is records
    // nothing.
    void set_ratioed(bool on);
    // Runs the ratio panel on the key's ratio data, when it has any.
    void open_ratio_panel();
    void open_parameter_graph();
    void refresh_parameter_graph();
    bool inq_is_ratioed();
    // Element 0 in the track's units, and element 1 after one blank on a
    // two-element key; empty unless there is the key.
    KRVString inq_value_text();
    // The key with fewer than 3 elements, not on a path track and not
    // ratioed.
    bool inq_value_editable();
    // Applies text to the key as typed values (each element one step
    // "number edit"). Two elements need two numbers with a blank between;
    // anything else, and a key whose value is not editable, changes nothing.
    void set_value_text(const KRVString& text);

    // The ratio panel registers how it runs on a key's ratio data (modal,
    // recording its own undo step); until then open_ratio_panel does
    // nothing.
    using RatioPanelRunner = std::function<void(RatioKeyCellData* data)>;
    static void set_ratio_panel_runner(RatioPanelRunner runner);

  private:
    NumericKeyCell* the_key();

    KRVLinkedList m_ratio_keys{false};
};
