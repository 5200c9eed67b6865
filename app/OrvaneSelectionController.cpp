/*
 * Turns what is selected into the tabs of the inspector window. update takes the first source that
 * has something to show: glyphs in an open drawing window, then keys of the exposure sheet, then
 * its columns. The tab methods collect pending tabs, selection lists and mask bits; key_tabs leads
 * on to sub_column_tabs, and that to node_tabs. Then the lists go to the inspectors, the window's
 * tabs are rebuilt if they differ from m_shown, and the tab last chosen for this mask is brought
 * back.
 */
#include "app/OrvaneSelectionController.h"

#include <algorithm>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphToolkit.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/MsgDataInspector.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/ColumnSubInspector.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/KeyCellSubInspector.h"

namespace {

DataInspector_PBC* message(const char* text) {
    return new MsgDataInspector(text);
}

// The inspector all entries share: the entries are walked in order; until
// one gives an inspector each becomes the reference, after that an entry
// with another inspector (null included) makes them differ.
template <typename T, typename F>
DataInspector_PBC* common_inspector(const std::vector<T*>& entries, F inspector_of, bool* same) {
    *same = true;
    // Entries without an inspector are passed over only while they come first: null, A, A gives A
    // with same true, but A, null gives A with same false. When no entry has one, the result is
    // null with same still true, so callers must test for null as well.
    DataInspector_PBC* reference = nullptr;
    for (T* entry : entries) {
        DataInspector_PBC* inspector = inspector_of(entry);
        if (reference == nullptr) {
            reference = inspector;
        } else if (inspector != reference) {
            *same = false;
            break;
        }
    }
    return reference;
}

template <typename T>
void add_distinct(std::vector<T*>& list, T* item) {
    // Drops null and repeats, and keeps the order in which items were first seen.
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

DataInspector_PBC* column_inspector_of(DisplaySubColumn* display) {
    return display ? display->inq_column_sub_inspector() : nullptr;
}

}  // namespace

// Each message inspector is made once and kept, so the same message gives the same pointer and
// apply_pending_tabs does not take it for a new tab.
DataInspector_PBC* OrvaneSelectionController::no_key_inspector() {
    static DataInspector_PBC* inspector = message("No key inspector available");
    return inspector;
}
DataInspector_PBC* OrvaneSelectionController::multiple_key_types() {
    static DataInspector_PBC* inspector = message("Multiple Key types selected");
    return inspector;
}
DataInspector_PBC* OrvaneSelectionController::no_column_inspector() {
    static DataInspector_PBC* inspector = message("No column inspector defined");
    return inspector;
}
DataInspector_PBC* OrvaneSelectionController::multiple_column_types() {
    static DataInspector_PBC* inspector = message("Multiple Column types selected");
    return inspector;
}
DataInspector_PBC* OrvaneSelectionController::multiple_path_types() {
    static DataInspector_PBC* inspector = message("Multiple Column types selected");
    return inspector;
}
DataInspector_PBC* OrvaneSelectionController::multiple_node_types() {
    static DataInspector_PBC* inspector = message("Multiple Node types selected");
    return inspector;
}

OrvaneSelectionController::OrvaneSelectionController(UIKRVScene* ui_scene) : m_ui_scene(ui_scene) {
    // -1 means that no tab has been recorded for that mask yet; show_remembered_tab looks for it.
    std::fill(std::begin(m_remembered_tab), std::end(m_remembered_tab), -1);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_initial_update(this);
    InspectorWindow_PBC::inq_inspector_window()->add_watcher(this);
}

OrvaneSelectionController::~OrvaneSelectionController() {
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    // The window may be gone before the controller, so its existence is asked before it is used.
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC* window = InspectorWindow_PBC::inq_inspector_window();
        window->del_watcher(this);
        // Tabs of the inspectors this controller showed go with it.
        if (!m_shown.empty() && window->inq_tab_count() == static_cast<int>(m_shown.size())) {
            // An equal tab count is taken as the sign that the tabs are still this controller's;
            // with another count the window is left as it is.
            window->reset_tabs();
            window->show_blank_view();
        }
    }
}

int OrvaneSelectionController::inq_remembered_tab(int mask) const {
    return mask >= 0 && mask <= 64 ? m_remembered_tab[mask] : -1;
}

// The choice is filed under the present mask, so each combination of tabs remembers its own; a
// mask outside 0 to 64 is not recorded.
void OrvaneSelectionController::tab_selected(int index) {
    if (m_tab_mask >= 0 && m_tab_mask <= 64) {
        m_remembered_tab[m_tab_mask] = index;
    }
}

// The application's current scene comes first; the scene given to the constructor serves when
// there is no application or no current scene.
DisplayXSheet* OrvaneSelectionController::inq_display_xsheet() const {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* scene =
        app && app->inq_current_ui_scene() ? app->inq_current_ui_scene() : m_ui_scene;
    return scene ? scene->inq_display_xsheet() : nullptr;
}

// False sends update on to the exposure sheet. Each false return comes before a tab, list entry or
// mask bit is added, so the sheet's tabs start from a clean state.
bool OrvaneSelectionController::drawing_window_tabs() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* scene =
        app && app->inq_current_ui_scene() ? app->inq_current_ui_scene() : m_ui_scene;
    SwatchManager* swatches = scene ? scene->inq_swatch_manager() : nullptr;
    // Only an open drawing window counts: asking must not make one.
    DrawingWindow* window = swatches ? swatches->inq_window() : nullptr;
    DWSceneEditor* editor = window ? window->inq_editor() : nullptr;
    CameraGlyph* camera = editor ? editor->inq_camera() : nullptr;
    if (camera == nullptr || !editor->inq_sub_node_active()) {
        return false;
    }
    GlyphToolkit* toolkit = camera->inq_current_toolkit();
    GlyphInstance* main = toolkit ? toolkit->inq_main() : nullptr;
    if (main == nullptr) {
        return false;
    }
    std::vector<DataInspector_PBC*> inspectors;
    for (GlyphInstance* instance : main->inq_selection_list()) {
        auto* glyph = instance ? dynamic_cast<DWNodeGlyph*>(instance->inq_glyph()) : nullptr;
        DataInspector_PBC* inspector = glyph ? glyph->inq_inspector() : nullptr;
        if (inspector == nullptr) {
            continue;
        }
        // Every glyph with an inspector is kept, but each inspector gets one tab: glyphs with
        // inspectors A, A and B give three instances and two tabs.
        m_glyph_instances.push_back(*instance);
        if (std::find(inspectors.begin(), inspectors.end(), inspector) == inspectors.end()) {
            inspectors.push_back(inspector);
        }
    }
    if (m_glyph_instances.empty()) {
        return false;
    }
    for (DataInspector_PBC* inspector : inspectors) {
        add_pending(inspector, inspector->inq_name());
    }
    add_to_mask(mask_drawing);
    DisplayXSheet* sheet = inq_display_xsheet();
    // The active key goes through key_tabs as a list of one, so the drawing tabs are followed by
    // the tabs the same key would get if selected in the sheet.
    if (KeyCell* key = editor->inq_active_key_cell(); key != nullptr && sheet != nullptr) {
        KRVLinkedList one(false);
        one.add(key);
        key_tabs(sheet, one);
    }
    return true;
}

// A null inspector adds no tab. Mask bits are set separately by the callers.
void OrvaneSelectionController::add_pending(DataInspector_PBC* inspector, const KRVString& name) {
    if (inspector != nullptr) {
        m_pending.push_back({inspector, name});
    }
}

void OrvaneSelectionController::update() {
    if (!m_need_update) {
        return;
    }
    // m_need_update stays set here, so the work is put off to an update after the drag, not lost.
    if (KRVApp_PBC::the_krv_app != nullptr && KRVApp_PBC::the_krv_app->inq_doing_drag()) {
        return;
    }
    // All that the last round collected is dropped except m_shown, which still describes the tabs
    // in the window and is needed for the comparison in apply_pending_tabs.
    m_tab_mask = 0;
    m_pending.clear();
    m_key_list.clear();
    m_col_list.clear();
    m_path_list.clear();
    m_node_list.clear();
    m_glyph_instances.clear();
    DisplayXSheet* sheet = inq_display_xsheet();

    if (!drawing_window_tabs() && sheet != nullptr) {
        KeyCellSelectionList* keys = sheet->inq_key_selection_list();
        ColumnSelectionList* columns = sheet->inq_column_selection_list();
        if (keys != nullptr && keys->count() > 0) {
            key_tabs(sheet, keys->inq_list());
        } else if (columns != nullptr && columns->count() > 0) {
            std::vector<DisplaySubColumn*> selected;
            bool all_columns = true;
            for (KRVObject* obj : columns->inq_list()) {
                // The list holds the model tracks; the tabs work on their
                // displays.
                auto* sub = dynamic_cast<SubColumn*>(obj);
                if (DisplaySubColumn* display = sub ? sub->inq_display_graphic() : nullptr) {
                    selected.push_back(display);
                    // One nested track is enough to make this false, and then the whole selection
                    // goes to sub_column_tabs. If no track has a display, it stays true and
                    // node_tabs gets an empty list, which adds nothing.
                    all_columns = all_columns && display->inq_container() == sheet;
                }
            }
            if (all_columns) {
                // Whole columns: only their nodes have a tab.
                std::vector<DisplayColumn*> tops;
                for (DisplaySubColumn* display : selected) {
                    add_distinct(tops, dynamic_cast<DisplayColumn*>(display));
                }
                node_tabs(tops);
            } else {
                sub_column_tabs(sheet, selected);
            }
        }
    }

    // Must come before apply_pending_tabs, which empties m_pending, and it lets the inspectors
    // have the new selection before their tabs are added.
    hand_lists_to_inspectors();
    apply_pending_tabs();
    if (m_tab_mask != 0) {
        show_remembered_tab();
    }
    // Refreshed even when the tabs stayed the same, since the same inspectors may now hold other
    // lists.
    InspectorWindow_PBC* window = InspectorWindow_PBC::inq_inspector_window();
    window->set_need_update();
    window->update();
    m_need_update = false;
}

void OrvaneSelectionController::key_tabs(DisplayXSheet* sheet, const KRVLinkedList& keys) {
    std::vector<DisplayKeyCell*> cells;
    std::vector<DisplaySubColumn*> holders;
    for (KRVObject* obj : keys) {
        m_key_list.add(obj);
        auto* key = dynamic_cast<BaseCell*>(obj);
        auto* cell = key ? dynamic_cast<DisplayKeyCell*>(key->inq_display_cell()) : nullptr;
        // A key without a display cell goes in as null, so that it counts as a key without an
        // inspector in the comparison below.
        cells.push_back(cell);
        if (cell != nullptr) {
            add_distinct(holders, cell->inq_disp_sub_column());
        }
    }
    bool same = true;
    DataInspector_PBC* key_inspector = common_inspector(
        cells,
        [](DisplayKeyCell* cell) -> DataInspector_PBC* {
            return cell ? cell->inq_sub_inspector() : nullptr;
        },
        &same);
    if (same) {
        // Finds the cell that supplies the timing inspector: the first one with a key inspector,
        // or the last cell when none has one. That cell may be null, and then there is no "Timing"
        // tab.
        DisplayKeyCell* reference = nullptr;
        for (DisplayKeyCell* cell : cells) {
            reference = cell;
            if (cell != nullptr && cell->inq_sub_inspector() != nullptr) {
                break;
            }
        }
        DataInspector_PBC* timing = reference ? reference->inq_timing_inspector() : nullptr;
        add_pending(timing, "Timing");
        if (key_inspector != nullptr) {
            add_pending(key_inspector, "Key");
            add_to_mask(mask_key | mask_timing);
        } else {
            add_pending(no_key_inspector(), "Key");
            // Without mask_key, the tab remembered for this message is kept apart from the one
            // remembered for real key inspectors.
            add_to_mask(mask_timing);
        }
    } else {
        // Keys of different types get the message alone, without a "Timing" tab.
        add_pending(multiple_key_types(), "Key");
        add_to_mask(mask_key);
    }
    // The tracks that hold the keys are treated as if they had been selected themselves, which
    // brings in the "Column", "Path" and "Node" tabs.
    sub_column_tabs(sheet, holders);
}

void OrvaneSelectionController::sub_column_tabs(DisplayXSheet* sheet,
                                                const std::vector<DisplaySubColumn*>& selected) {
    std::vector<DisplaySubColumn*> tracks;
    for (DisplaySubColumn* display : selected) {
        SubColumn* sub = display->inq_sub_column();
        // Columns, nested ones included, are left out here; they count below as paths or through
        // their top column.
        if (sub != nullptr && !sub->is_column()) {
            tracks.push_back(display);
            m_col_list.add(display);
        }
    }
    if (!tracks.empty()) {
        bool same = true;
        DataInspector_PBC* inspector = common_inspector(tracks, column_inspector_of, &same);
        if (!same) {
            add_pending(multiple_column_types(), "Column");
            add_to_mask(mask_column);
        } else if (inspector != nullptr) {
            add_pending(inspector, "Column");
            add_to_mask(mask_column);
        } else {
            add_pending(no_column_inspector(), "Column");
        }
    }

    // Path columns: the nested columns that hold the tracks, or the nested
    // columns selected themselves.
    std::vector<DisplaySubColumn*> paths;
    if (!tracks.empty()) {
        for (DisplaySubColumn* display : tracks) {
            DisplayColumn* container = display->inq_container();
            // The container counts only when it lies deeper than a top column. For sheet > column
            // > path > track this gives the path; for sheet > column > track it gives nothing. Two
            // tracks of one path enter it twice, which does not change the comparison.
            if (container != nullptr && container != sheet && container->inq_container() != sheet) {
                paths.push_back(container);
            }
        }
    } else {
        for (DisplaySubColumn* display : selected) {
            // A column directly in the sheet is no path, so only the nested ones are taken.
            if (display->inq_container() != sheet) {
                paths.push_back(display);
            }
        }
    }
    if (!paths.empty()) {
        for (DisplaySubColumn* path : paths) {
            m_path_list.add(path);
        }
        bool same = true;
        DataInspector_PBC* inspector = common_inspector(paths, column_inspector_of, &same);
        add_pending(same ? inspector : multiple_path_types(), "Path");
        add_to_mask(mask_path);
    }

    std::vector<DisplayColumn*> tops;
    // Climbs to the column directly in the sheet, by at most two containers. For sheet > column >
    // path > track, the container is the path and its container, the column, is taken. Two tracks
    // under one column add it once, and anything nested deeper adds nothing.
    for (DisplaySubColumn* display : selected) {
        DisplayColumn* container = display->inq_container();
        if (container == nullptr || container == sheet) {
            continue;
        }
        if (container->inq_container() == sheet) {
            add_distinct(tops, container);
        } else if (DisplayColumn* outer = container->inq_container();
                   outer != nullptr && outer->inq_container() == sheet) {
            add_distinct(tops, outer);
        }
    }
    node_tabs(tops);
}

void OrvaneSelectionController::node_tabs(const std::vector<DisplayColumn*>& columns) {
    bool any_node = false;
    for (DisplayColumn* display : columns) {
        // Every column enters the list, with or without a node, but one node among them is enough
        // for the tab. With none, the list stays filled and neither tab nor mask bit is added.
        m_node_list.add(display);
        auto* column = dynamic_cast<Column*>(display->inq_sub_column());
        any_node = any_node || (column != nullptr && column->inq_node() != nullptr);
    }
    if (!any_node) {
        return;
    }
    bool same = true;
    DataInspector_PBC* inspector = common_inspector(
        columns, [](DisplayColumn* d) -> DataInspector_PBC* { return column_inspector_of(d); },
        &same);
    add_pending(same ? inspector : multiple_node_types(), "Node");
    add_to_mask(mask_node);
}

void OrvaneSelectionController::hand_lists_to_inspectors() {
    for (const PendingTab& tab : m_pending) {
        if (auto* key = dynamic_cast<KeyCellSubInspector*>(tab.inspector)) {
            key->set_key_list(m_key_list);
        } else if (auto* column = dynamic_cast<ColumnSubInspector*>(tab.inspector)) {
            column->set_lists(m_col_list, m_path_list, m_node_list);
        }
    }
}

void OrvaneSelectionController::apply_pending_tabs() {
    InspectorWindow_PBC* window = InspectorWindow_PBC::inq_inspector_window();
    if (m_shown.empty() && m_pending.empty()) {
        return;
    }
    // Nothing is selected any more but tabs are still up, so the window is blanked and m_shown
    // emptied to match.
    if (m_pending.empty()) {
        window->reset_tabs();
        window->show_blank_view();
        m_shown.clear();
        return;
    }
    // Tabs are compared by inspector and position, not by name. Leaving equal tabs alone keeps the
    // window from being rebuilt on each change of selection.
    bool changed = m_pending.size() != m_shown.size();
    for (std::size_t i = 0; !changed && i < m_pending.size(); ++i) {
        changed = m_pending[i].inspector != m_shown[i];
    }
    if (changed) {
        // Adding tabs may report a tab choice; the remembered one stands.
        const int kept = m_remembered_tab[m_tab_mask];
        window->reset_tabs();
        m_shown.assign(m_pending.size(), nullptr);
        // The tabs are added from last to first, while m_shown keeps the order of m_pending so
        // that the next comparison lines up. Testing i before lowering it ends the loop at 0
        // without wrapping the unsigned index: three tabs give 2, 1, 0.
        for (std::size_t i = m_pending.size(); i-- > 0;) {
            window->add_tab(m_pending[i].name, 1, m_pending[i].inspector);
            m_shown[i] = m_pending[i].inspector;
        }
        m_remembered_tab[m_tab_mask] = kept;
    }
    m_pending.clear();
}

void OrvaneSelectionController::show_remembered_tab() {
    InspectorWindow_PBC* window = InspectorWindow_PBC::inq_inspector_window();
    int& remembered = m_remembered_tab[m_tab_mask];
    // The first time a mask comes up, 0 is recorded and the window keeps the tab it is on; later
    // the recorded tab is set. remembered is a reference, so the assignment goes straight into the
    // table.
    if (remembered == -1) {
        remembered = 0;
    } else {
        window->set_current_tab(remembered);
    }
    window->set_need_update();
}
