#pragma once
// DisplayCNode: the display graphic of one CNode on a scene-graph canvas.
// It keeps the node's box and layout (its NodeRenderer), tells which part
// of the node is under the pointer and handles the gestures on it: a press
// on a channel that drags out a new wire (ConnectionDrag) or, released
// within "ChannelSelectTolerance", selects the channel; a resize of a side
// edge; a move, recorded as "Move Node(s)" when the tool ends the gesture.
//
// Pick priorities: 30 on a channel, 200 on a resize edge, 20 on the body,
// 0 elsewhere. The node knows its display (CNode::set_display_node) while
// the display exists. Selecting a display selects its node and keeps the
// exposure sheet's selection in step with it.

#include <memory>

#include "compositor/ui/NodeRenderer.h"
#include "compositor/ui/SceneGraphGraphic.h"

class CNode;
class CNodeChannel;
class CNodeChannelSet;
class CNodeConnection;
class ColumnWatcher;
class ConnectionDrag;
class NodeResizeDrag;

class DisplayCNode : public SceneGraphGraphic {
  public:
    DisplayCNode(CNode* node, SceneGraphContext* context);
    ~DisplayCNode() override;

    CNode* inq_node() const { return m_node; }
    NodeRenderer& inq_renderer() { return m_renderer; }
    const NodeRenderer& inq_renderer() const { return m_renderer; }
    Vector2 inq_position() const override { return m_position; }
    // Moves the shown box (not the node's stored position).
    void move_to(const Vector2& position) { m_position = position; }
    // Shows the node's stored position again.
    void copy_node_position();

    // Bounds from the node's box, its channel bands and, for a collapsed
    // group, 5 more on every side; then a new layout.
    void set_bounds() override;
    void update_layout();
    BoundingBox inq_affected_bounds() const override;
    int inq_DG_type() const override { return 29; }
    bool delete_command() override { return false; }
    bool do_double_click() override;
    bool is_visible() const override;

    void draw_graphic(GraphicCanvasPainter_PBC* painter) override;
    int inq_graphic_type() const override;
    static int graphic_type();
    int inq_pick_priority(const Vector2& point) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool inq_is_dragging_part() const override;
    Vector2 start_drag(const Vector2& point, SceneGraphPointerTool* tool) override;
    void drag(SceneGraphPointerTool* tool) override;
    BoundingBox end_drag() override;
    bool inq_is_inside(const KRVRectangle& r) const override;
    void set_selected(bool selected) override;
    void select_with_descendents() override;
    int inq_cursor_kind(const KRVMouseEvent* event) override;
    KRVString inq_message(const KRVMouseEvent* event) override;
    void prepare_drag() override;

    // The node's name or summary may have changed (a rename in the sheet, a
    // transmitter's automatic name, any change to the node's column, which
    // the display hears of itself): when either differs from what the box
    // shows, the box takes its new size and redraws, and with automatic
    // layout on the graph is laid out in the step of the change (not while
    // an undo or redo replays a step: that step holds its layout's moves).
    // Harmless when nothing changed, so every path that renames may call it.
    void update() override;
    // Moves the view so that the node shows (see the algorithm in the
    // source); an axis already in view does not move.
    void scroll_into_view();
    void clear_channel_selection();
    // The bounds of the wires on each channel of the set (after a layout).
    void refresh_channel_wires(CNodeChannelSet* set);
    Vector2 wire_anchor() const { return m_renderer.wire_anchor(); }

    // --- Placement and groups ---

    // The normal wire a free node (no connections) at the point may be
    // dropped into, or null: within five selection distances, the node
    // having an input 0 and an output 0, the wire not feeding a "Receive"
    // node and passing the type check with the node in it. A refusal sets
    // the connection-rule message (1 incompatible types, 2 several inputs,
    // 3 a loop); a wire touching a macro sets message 8 and is still given.
    CNodeConnection* find_wire_under(const Vector2& point);
    // Breaks the wire and connects through the node (recorded, no step
    // closed); answers the area changed.
    BoundingBox insert_into_wire(CNodeConnection* wire);
    // After the node was added: into the wire under it, else connected to
    // the nearest node above it that takes its output (squared distance
    // below 5184, x strictly inside its box); a "Receive" node is fed by the
    // "Transmit" node of the highest label. Recorded, no step closed.
    BoundingBox place_new_node();
    // The group toggle: expands a collapsed group ("Expand Group"; the
    // extended one opens the groups inside too) or collapses an expanded
    // one ("Collapse Group"), each in its own step.
    BoundingBox double_click() override;
    BoundingBox extended_double_click() override;
    // Before an edit reaches inside the node's macro: the warning, and on
    // "OK" the macro broken up. False when the user declined.
    static bool confirm_macro_break(CNode* node);
    // Before a new wire between two channels, either of which may lie
    // inside a macro: the same warning once, and on "OK" every macro they
    // lie in broken up. True when neither does.
    static bool confirm_wire_into_macro(CNodeChannel* from, CNodeChannel* to);
    // Collapses (shows) a group member's exposure-sheet column, recorded on
    // the sheet (no step closed); nothing for a node without a shown column.
    static void collapse_column(CNode* member, bool collapse);

    // A member of a macro whose column changed since it was put in shows
    // "*" before its title.
    bool inq_macro_modified() const { return m_macro_modified; }
    void column_changed();
    // Starts (stops) hearing of changes to the node's column; called as the
    // node goes into (out of) a macro.
    void watch_column();
    void unwatch_column();
    bool inq_watching_column() const { return m_column_watcher != nullptr; }
    CNodeChannel* inq_pressed_channel() const { return m_pressed_channel; }
    ConnectionDrag* inq_connection_drag() const { return m_connection_drag.get(); }

  private:
    BoundingBox toggle_group(bool extended);
    BoundingBox expand_members(CNode* group, bool extended);
    BoundingBox connect_automatically();
    BoundingBox pair_receiver();
    void record(class ChangeEvt* event);
    CNodeChannel* find_channel(CNodeChannelSet* set, const Vector2& relative, int* index) const;
    CNodeChannel* channel_under(const Vector2& relative, int* index) const;
    void redraw_wire_drag(const ConnectionDrag* drag) const;

    CNode* m_node;
    Vector2 m_position;
    CNodeChannel* m_pressed_channel = nullptr;
    int m_pressed_index = 0;
    std::unique_ptr<ConnectionDrag> m_connection_drag;
    std::unique_ptr<NodeResizeDrag> m_resize_drag;
    bool m_pressed_on_channel = false;
    NodeRenderer m_renderer;
    KRVString m_last_summary;
    KRVString m_last_name;
    bool m_macro_modified = false;
    std::unique_ptr<ColumnWatcher> m_column_watcher;
    std::unique_ptr<ColumnWatcher> m_summary_watcher;
};
