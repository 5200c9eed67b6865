#pragma once
// SceneGraphPasteboard: the one clipboard of the scene-graph editor. It
// holds copies of nodes with the wires among them, detached from any scene,
// and inserts fresh copies into a graph as undoable events: each pasted
// node brings its exposure-sheet column, its display, its group membership
// and its wires. Deleting removes the selected nodes with their columns.
//
// The graph's output node is never copied or deleted; deleting it removes
// only its removable keys, one event per key.
//
// A paste after a copy lands centred in the view; each further paste of
// the same copy lies a further (+50, -50) away. An explicit paste point
// (set_paste_point) places the next paste's offset there instead.
//
// A paste the graph's type checker refuses is taken back whole (its events
// undone and dropped, nothing recorded): the alert "Pasting nodes failed on
// type checker" tells the user and a line goes to the error report.
//
// A copy keeps each node's type, look, channel counts, column (a deep
// copy) and group; node state held outside the column is that of a new
// node of the type.

#include <memory>
#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class CNodeGraph;
class DisplayCNode;
class KRVScene;
class SceneGraphContext;

class SceneGraphPasteboard {
  public:
    // The process-wide pasteboard.
    static SceneGraphPasteboard* inq_pasteboard();

    ~SceneGraphPasteboard();

    // Copies the nodes selected on the context's canvas (a collapsed group
    // brings its hidden members). A null context or an empty selection
    // leaves the pasteboard empty.
    void copy(SceneGraphContext* context);
    // Copies a whole scene's graph (a loaded macro scene), centred on the
    // origin; the output node and a lone camera feeding it are left out.
    void copy_graph(KRVScene* scene);
    // insert_nodes then the step "Paste".
    void paste(SceneGraphContext* context, bool load);
    // Inserts copies of the stored nodes; closes no step. False when the
    // type checker refused the result (then nothing changed).
    bool insert_nodes(SceneGraphContext* context, bool load);
    // Copy, remove the selection, step "Cut".
    void cut(SceneGraphContext* context);
    // Removes the selected nodes with their columns; step "Delete".
    void delete_selection(SceneGraphContext* context);
    // Removes the selected nodes; closes no step. False when the user
    // refused breaking a macro (nothing changed).
    bool remove_selected(SceneGraphContext* context);

    void set_paste_point(const Vector2& point);
    const std::vector<CNode*>& inq_nodes() const { return m_nodes; }
    const std::vector<CNode*>& inq_pasted() const { return m_pasted; }
    int inq_paste_count() const { return m_paste_count; }
    void clear_selection() { m_selection.clear(); }
    // Drops the stored nodes and wires; the next paste does nothing.
    void clear();

  private:
    // A stored wire, by places in the node list and channel indices.
    struct Wire {
        int from_node;
        int output_channel;
        int output_index;
        int to_node;
        int input_channel;
        int input_index;
    };

    SceneGraphPasteboard() = default;
    void take_selection(SceneGraphContext* context);
    // Copies of the source nodes, their groups and the wires among them.
    void store(const std::vector<CNode*>& sources, bool keep_macro);

    std::vector<CNode*> m_nodes;
    std::vector<Wire> m_wires;
    std::vector<CNode*> m_pasted;
    std::vector<DisplayCNode*> m_selection;
    BoundingBox m_bounds;
    Vector2 m_paste_point;
    bool m_paste_point_set = false;
    int m_paste_count = 0;
    Vector2 m_paste_offset;
};
