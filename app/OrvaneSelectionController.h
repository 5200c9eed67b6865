#pragma once
// OrvaneSelectionController: fills the inspector window with the tabs that
// fit what is selected in the current scene's exposure sheet: "Timing" and
// "Key" for selected keys, "Column", "Path" and "Node" for the tracks and
// columns that are selected or hold the selected keys. It remembers, for
// each combination of tab kinds (the tab mask), which tab the user last
// chose, and shows that tab again when the combination comes back.
//
// The selection lists flag it (set_need_update); the rebuild runs at the
// next automatic update (update), but never during a drag: it then waits
// for the first update after the drag. A rebuild that finds the same
// inspectors in the same order leaves the window's tabs alone.
//
// The drawing window comes first: while a node glyph's own toolkit is
// active there, the inspectors its selected glyphs offer are the tabs (and
// the key tabs of the key cell that toolkit edits, if any). No glyph of
// the drawing window offers one yet, so the sheet's tabs show.
//
// Tab-mask bits: 1 drawing-window inspectors, 2 "Key" with a key
// inspector or the mixed-types message, 4 "Timing", 8 "Column" (not for
// "No column inspector defined"), 16 "Path", 32 "Node".

#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/InspectorTabWatcher.h"

class DataInspector_PBC;
class DisplayColumn;
class DisplaySubColumn;
class DisplayXSheet;
class UIKRVScene;

class OrvaneSelectionController : public InspectorTabWatcher {
  public:
    static constexpr int mask_drawing = 1;
    static constexpr int mask_key = 2;
    static constexpr int mask_timing = 4;
    static constexpr int mask_column = 8;
    static constexpr int mask_path = 16;
    static constexpr int mask_node = 32;

    // Registers with the automatic updater and the inspector window.
    explicit OrvaneSelectionController(UIKRVScene* ui_scene);
    OrvaneSelectionController(const OrvaneSelectionController&) = delete;
    OrvaneSelectionController& operator=(const OrvaneSelectionController&) = delete;
    ~OrvaneSelectionController() override;

    void set_need_update() { m_need_update = true; }
    bool inq_need_update() const { return m_need_update; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }

    // The user chose the tab at index: remembered for the current mask.
    void tab_selected(int index) override;
    // The rebuild (see the class comment).
    void update() override;

    // What the last rebuild took: the selected keys, the selected tracks
    // that are no columns, the path columns and the top-level columns
    // (displays, not owned).
    const KRVLinkedList& inq_key_list() const { return m_key_list; }
    const KRVLinkedList& inq_col_list() const { return m_col_list; }
    const KRVLinkedList& inq_extra_list() const { return m_path_list; }
    const KRVLinkedList& inq_node_list() const { return m_node_list; }
    int inq_tab_mask() const { return m_tab_mask; }
    // The drawing-window glyph instances the last rebuild took.
    const std::vector<GlyphInstance>& inq_glyph_instances() const { return m_glyph_instances; }
    int inq_remembered_tab(int mask) const;
    // The inspectors shown, in tab order.
    const std::vector<DataInspector_PBC*>& inq_shown() const { return m_shown; }

    // The process's message inspectors, made on first use.
    static DataInspector_PBC* no_key_inspector();
    static DataInspector_PBC* multiple_key_types();
    static DataInspector_PBC* no_column_inspector();
    static DataInspector_PBC* multiple_column_types();
    static DataInspector_PBC* multiple_path_types();
    static DataInspector_PBC* multiple_node_types();

  protected:
    // The drawing-window case: appends the inspectors of the glyphs
    // selected in the drawing window (bit 1) and answers whether it
    // applies (some glyph offered one).
    virtual bool drawing_window_tabs();
    void add_pending(DataInspector_PBC* inspector, const KRVString& name);
    void add_to_mask(int bits) { m_tab_mask |= bits; }

  private:
    struct PendingTab {
        DataInspector_PBC* inspector;
        KRVString name;
    };

    DisplayXSheet* inq_display_xsheet() const;
    // The key tabs for keys (the sheet's key selection, or one key).
    void key_tabs(DisplayXSheet* sheet, const KRVLinkedList& keys);
    void sub_column_tabs(DisplayXSheet* sheet, const std::vector<DisplaySubColumn*>& selected);
    void node_tabs(const std::vector<DisplayColumn*>& columns);
    void hand_lists_to_inspectors();
    void apply_pending_tabs();
    void show_remembered_tab();

    UIKRVScene* m_ui_scene;
    bool m_need_update = false;
    // A growable list: any number of tabs may be pending.
    std::vector<PendingTab> m_pending;
    std::vector<DataInspector_PBC*> m_shown;
    KRVLinkedList m_key_list{false};
    KRVLinkedList m_col_list{false};
    KRVLinkedList m_path_list{false};
    KRVLinkedList m_node_list{false};
    std::vector<GlyphInstance> m_glyph_instances;
    int m_remembered_tab[65];
    int m_tab_mask = -1;
};
