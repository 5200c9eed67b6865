/*
 * Copies, cuts, deletes and pastes either keys or columns, never both at once. Keys go into a key
 * bundle; for columns, the nodes go through SceneGraphPasteboard and the free columns are
 * duplicated into m_columns. Removing and pasting add change events to the sheet, and cut, paste
 * and delete_selection_of close them with one end_change, so each command is one undo step. The
 * scene calls skip the selection and carry a whole graph with its notes columns.
 */
#include "xsheet/ui/XSheetClipboard.h"

#include <vector>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetKeyBundle.h"

namespace {

// Null when any link from the sheet to its graph window is absent.
SceneGraphContext* graph_context_of(XSheet* sheet) {
    KRVScene* scene = sheet != nullptr ? sheet->inq_scene() : nullptr;
    UIKRVScene* ui = scene != nullptr ? scene->inq_ui_scene() : nullptr;
    SceneGraphWindow* window = ui != nullptr ? ui->inq_graph_window() : nullptr;
    return window != nullptr ? window->inq_context() : nullptr;
}

// A free column: removable, a column, and owned by no node.
bool is_free_column(SubColumn* sub) {
    // is_column() has to be tested before the cast, which is unchecked.
    return sub != nullptr && sub->can_remove() && sub->is_column() &&
           static_cast<Column*>(sub)->inq_node() == nullptr;
}

// A macro's notes travel with it: a notes track standing in the sheet, or a
// free column holding one. Frame-number columns never do.
bool is_notes_column(SubColumn* sub) {
    if (sub == nullptr || !sub->can_remove()) {
        return false;
    }
    if (sub->is_kind_of("NotesSubColumn")) {
        return true;
    }
    if (!is_free_column(sub)) {
        return false;
    }
    // Looks at the column's direct sub-columns and no deeper.
    for (KRVObject* o : *static_cast<Column*>(sub)->inq_sub_column_list()) {
        if (static_cast<SubColumn*>(o)->is_kind_of("NotesSubColumn")) {
            return true;
        }
    }
    return false;
}

// Returns a separate vector, so a caller can remove columns without upsetting the selection list
// being walked. Entries that are not sub-columns become null in the cast and are rejected.
std::vector<SubColumn*> selected_free_columns(DisplayXSheet* sheet) {
    std::vector<SubColumn*> out;
    for (KRVObject* o : sheet->inq_column_selection_list()->inq_list()) {
        auto* sub = dynamic_cast<SubColumn*>(o);
        if (is_free_column(sub)) {
            out.push_back(sub);
        }
    }
    return out;
}

}  // namespace

XSheetClipboard::XSheetClipboard() = default;

// One clipboard serves all sheets, so what is copied in one can be pasted into another.
XSheetClipboard* XSheetClipboard::inq_clipboard() {
    static XSheetClipboard* clipboard = new XSheetClipboard();
    return clipboard;
}

void XSheetClipboard::delete_selection(DisplayXSheet* sheet) {
    inq_clipboard()->delete_selection_of(sheet);
}

// Keys win: a single removable key makes the kind keys even when columns are selected too. The
// column test is wider than is_free_column, because a node's own column also counts; its node is
// then handled by the pasteboard.
int XSheetClipboard::inq_selection_kind(DisplayXSheet* sheet) {
    if (sheet == nullptr) {
        return kind_empty;
    }
    for (KRVObject* o : sheet->inq_key_selection_list()->inq_list()) {
        auto* key = dynamic_cast<KeyCell*>(o);
        if (key != nullptr && key->inq_sub_column() != nullptr &&
            key->inq_sub_column()->can_remove_key(key)) {
            return kind_keys;
        }
    }
    for (KRVObject* o : sheet->inq_column_selection_list()->inq_list()) {
        auto* sub = dynamic_cast<SubColumn*>(o);
        if (sub != nullptr && sub->can_remove()) {
            return kind_columns;
        }
    }
    return kind_empty;
}

void XSheetClipboard::copy(DisplayXSheet* sheet) {
    if (sheet == nullptr) {
        return;
    }
    take_selection(sheet, inq_selection_kind(sheet));
}

void XSheetClipboard::cut(DisplayXSheet* sheet) {
    if (sheet == nullptr) {
        return;
    }
    // Worked out once, before the removal changes the selection, so that both steps act on the
    // same kind.
    const int kind = inq_selection_kind(sheet);
    take_selection(sheet, kind);
    remove_selection(sheet, kind);
    if (XSheet* xsheet = sheet->inq_xsheet()) {
        xsheet->end_change("cut");
    }
}

void XSheetClipboard::delete_selection_of(DisplayXSheet* sheet) {
    if (sheet == nullptr) {
        return;
    }
    // Nothing is taken here, so the keys or columns of an earlier copy stay in the clipboard.
    remove_selection(sheet, inq_selection_kind(sheet));
    if (XSheet* xsheet = sheet->inq_xsheet()) {
        xsheet->end_change("delete");
    }
}

void XSheetClipboard::paste(DisplayXSheet* sheet, bool load) {
    if (sheet == nullptr) {
        return;
    }
    paste_contents(sheet, load);
    if (XSheet* xsheet = sheet->inq_xsheet()) {
        xsheet->end_change("paste");
    }
}

void XSheetClipboard::clear() {
    m_columns.reset();
    m_key_bundle.reset();
    m_kind = kind_empty;
}

void XSheetClipboard::take_selection(DisplayXSheet* sheet, int kind) {
    // Returning before clear() lets an earlier copy survive a Copy or Cut with nothing to take.
    if (kind == kind_empty) {
        return;
    }
    clear();
    m_kind = kind;
    if (kind == kind_keys) {
        m_key_bundle = std::make_unique<XSheetKeyBundle>(sheet->inq_xsheet());
        return;
    }
    SceneGraphPasteboard::inq_pasteboard()->copy(graph_context_of(sheet->inq_xsheet()));
    if (!m_columns) {
        m_columns = std::make_unique<KRVLinkedList>(true);
    }
    // Columns owned by a node are left out, since they belong to the nodes the pasteboard has just
    // copied.
    for (SubColumn* sub : selected_free_columns(sheet)) {
        // A duplicate, so later edits of the column, or its removal by Cut, do not reach the
        // clipboard.
        m_columns->add(sub->duplicate());
    }
}

void XSheetClipboard::remove_selection(DisplayXSheet* sheet, int kind) {
    XSheet* xsheet = sheet->inq_xsheet();
    if (xsheet == nullptr) {
        return;
    }
    // An open text edit is finished before what it edits may go.
    if (auto* canvas = dynamic_cast<XSheetCanvas*>(sheet->inq_canvas())) {
        XSheetCellEditor* editor = canvas->inq_cell_editor();
        BaseDisplayCell* cell =
            editor != nullptr && editor->is_editing() ? editor->inq_cell() : nullptr;
        if (cell != nullptr) {
            cell->finish_text_edit();
        }
    }
    if (kind == kind_keys) {
        // Gathered before the first removal, because the toggles below may change the selection
        // list.
        std::vector<KeyCell*> keys;
        for (KRVObject* o : sheet->inq_key_selection_list()->inq_list()) {
            auto* key = dynamic_cast<KeyCell*>(o);
            if (key != nullptr && key->inq_sub_column() != nullptr &&
                key->inq_sub_column()->can_remove_key(key)) {
                keys.push_back(key);
            }
        }
        for (KeyCell* key : keys) {
            DisplaySubColumn* display = key->inq_sub_column()->inq_display_graphic();
            if (display == nullptr) {
                continue;
            }
            display->about_to_change();
            // An insertion event given a key that is already in place, so its toggle takes the key
            // out. The previous key is read in each round, while this key is still linked and
            // after those handled earlier have gone.
            auto* evt = new InsertKeyCellEvt(display, key->inq_prev_key());
            xsheet->add_change_event(evt);
            evt->set_new_key(key);
            evt->toggle();
        }
        sheet->need_redraw();
    } else if (kind == kind_columns) {
        // The nodes go in the caller's step, with the free columns: one Cut
        // or Delete is one undo. A refused macro break leaves everything.
        if (!SceneGraphPasteboard::inq_pasteboard()->remove_selected(graph_context_of(xsheet))) {
            return;
        }
        // Gathered after the nodes have been removed, from the selection as it then stands.
        for (SubColumn* sub : selected_free_columns(sheet)) {
            Column* parent = sub->inq_column();
            if (parent == nullptr) {
                continue;
            }
            if (DisplaySubColumn* display = sub->inq_display_graphic()) {
                // Done while the column is still in the sheet, so that the selection does not keep
                // pointing into a removed one.
                display->unselect_contents();
            }
            // The last argument tells a removal (false) from the insertion made in
            // paste_columns_and_nodes (true); toggle carries it out.
            auto* evt = new AddColumnEvt(sub, parent, false);
            evt->toggle();
            xsheet->add_change_event(evt);
        }
        sheet->need_redraw();
    }
}

// Adds the changes but does not close the undo step, which is left to the caller. An empty
// clipboard leads to a redraw and nothing else.
void XSheetClipboard::paste_contents(DisplayXSheet* sheet, bool load) {
    XSheet* xsheet = sheet->inq_xsheet();
    if (xsheet == nullptr) {
        return;
    }
    if (m_kind == kind_keys) {
        if (m_key_bundle) {
            m_key_bundle->paste(sheet);
        }
    } else if (m_kind == kind_columns) {
        paste_columns_and_nodes(xsheet, graph_context_of(xsheet), load);
    }
    sheet->need_redraw();
}

void XSheetClipboard::paste_columns_and_nodes(XSheet* xsheet, SceneGraphContext* context,
                                              bool load) {
    SceneGraphPasteboard::inq_pasteboard()->insert_nodes(context, load);
    if (!m_columns) {
        return;
    }
    for (KRVObject* o : *m_columns) {
        // The stored column is duplicated again, so the same contents can be pasted repeatedly and
        // each paste gets its own columns.
        SubColumn* copy = static_cast<SubColumn*>(o)->duplicate();
        // Reset so that the copy does not keep the label of the column it came from.
        copy->set_label(0);
        auto* evt = new AddColumnEvt(copy, xsheet, true);
        xsheet->add_change_event(evt);
        evt->toggle();
        if (load) {
            // Runs after the toggle, when the copy already stands in the sheet.
            copy->load_finished_with_abort();
        }
    }
}

// Fills the clipboard from a whole scene, whatever is selected. It does not set m_kind;
// paste_scene and paste_scene_into do so themselves before they paste.
void XSheetClipboard::copy_scene(KRVScene* scene) {
    if (scene == nullptr) {
        return;
    }
    SceneGraphPasteboard::inq_pasteboard()->copy_graph(scene);
    if (!m_columns) {
        m_columns = std::make_unique<KRVLinkedList>(true);
    }
    XSheet* xsheet = scene->inq_xsheet();
    if (xsheet == nullptr) {
        return;
    }
    for (KRVObject* o : *xsheet->inq_sub_column_list()) {
        auto* sub = static_cast<SubColumn*>(o);
        // Notes columns with nothing in them are left behind.
        if (is_notes_column(sub) && !sub->is_empty()) {
            m_columns->add(sub->duplicate());
        }
    }
}

// Pastes into the current scene's sheet without calling end_change, so the caller closes the undo
// step. The contents are dropped afterwards even when no sheet was found, so they serve for one
// paste.
void XSheetClipboard::paste_scene(bool load) {
    m_kind = kind_columns;
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* ui = app != nullptr ? app->inq_current_ui_scene() : nullptr;
    if (DisplayXSheet* sheet = ui != nullptr ? ui->inq_display_xsheet() : nullptr) {
        paste_contents(sheet, load);
    }
    clear();
}

// Works on the graph's own sheet and needs no display: a redraw is requested if there is one. The
// given context is preferred, and the sheet's graph window is asked when it is null.
void XSheetClipboard::paste_scene_into(CNodeGraph* graph, SceneGraphContext* context, bool load) {
    m_kind = kind_columns;
    XSheet* xsheet = graph != nullptr ? graph->inq_xsheet() : nullptr;
    if (xsheet != nullptr) {
        paste_columns_and_nodes(xsheet, context != nullptr ? context : graph_context_of(xsheet),
                                load);
        if (DisplaySubColumn* display = xsheet->inq_display_graphic()) {
            display->need_redraw();
        }
    }
    clear();
}
