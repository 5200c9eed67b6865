#pragma once
// XSheetClipboard: the one clipboard behind the exposure-sheet window's Cut,
// Copy, Paste and Delete. It holds either the selected keys (kind 1, as an
// XSheetKeyBundle) or the selected columns (kind 2: the nodes that own
// columns go through the scene-graph pasteboard, free columns are kept
// here as duplicates), or nothing (kind 3). A selection of keys wins over a
// selection of columns.
//
// Its contents outlive scenes: keys paste into another scene by label,
// columns as new columns. Copying an empty selection keeps what it held.
// Cut, delete and paste close their own undo steps ("cut", "delete",
// "paste") even when nothing changed; cutting or deleting columns takes
// their nodes out of the graph in that same step. copy_scene and
// paste_scene close none (the macro insertion closes its own).

#include <memory>

#include "platform/krvlib/KRVLinkedList.h"

class CNodeGraph;
class DisplayXSheet;
class SceneGraphContext;
class XSheet;
class KRVScene;
class XSheetKeyBundle;

class XSheetClipboard {
  public:
    static constexpr int kind_keys = 1;
    static constexpr int kind_columns = 2;
    static constexpr int kind_empty = 3;

    // The process-wide clipboard.
    static XSheetClipboard* inq_clipboard();

    // Each does nothing for a null sheet.
    void copy(DisplayXSheet* sheet);
    void cut(DisplayXSheet* sheet);
    void delete_selection_of(DisplayXSheet* sheet);
    // Pastes at the sheet's current row (keys) or at the sheet's end
    // (columns); load finishes loading the pasted columns and nodes.
    void paste(DisplayXSheet* sheet, bool load);
    // Takes a macro scene's nodes (through the scene-graph pasteboard) and
    // its non-empty free notes columns, adding to the columns held.
    void copy_scene(KRVScene* scene);
    // Pastes those into the current scene, then empties the clipboard.
    void paste_scene(bool load);
    // The same into graph's scene: its nodes through context (null: the
    // scene's graph window), its columns into graph's sheet.
    void paste_scene_into(CNodeGraph* graph, SceneGraphContext* context, bool load);
    // Drops everything held; kind 3.
    void clear();

    // The delete keys' and the Edit menu's entry point.
    static void delete_selection(DisplayXSheet* sheet);

    int inq_kind() const { return m_kind; }
    XSheetKeyBundle* inq_key_bundle() const { return m_key_bundle.get(); }
    // The held free columns (owned); null before the first column copy.
    const KRVLinkedList* inq_columns() const { return m_columns.get(); }

    static int inq_selection_kind(DisplayXSheet* sheet);

  private:
    XSheetClipboard();
    void take_selection(DisplayXSheet* sheet, int kind);
    void remove_selection(DisplayXSheet* sheet, int kind);
    void paste_contents(DisplayXSheet* sheet, bool load);
    void paste_columns_and_nodes(XSheet* xsheet, SceneGraphContext* context, bool load);

    int m_kind = kind_empty;
    std::unique_ptr<KRVLinkedList> m_columns;
    std::unique_ptr<XSheetKeyBundle> m_key_bundle;
};
