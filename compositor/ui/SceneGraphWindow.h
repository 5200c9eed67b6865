#pragma once
// SceneGraphWindow: a scene's scene-graph window, an MDI child of the main
// frame titled "Scene Graph", showing the compositing graph as node boxes
// (DisplayCNode) joined by wires (DisplayConnection) on a SceneGraphCanvas.
// Its toolkit holds the pointer tool (200), the wire cutter (210) and the
// pan tool (123). The frame's dialog bar holds the automatic-layout box and
// button, the "Print Borders" box and the zoom list; Cut, Copy, Paste and
// Delete go to the installed SceneGraphEditHandler, Print to the printer.
// Closing the frame hides the window; it keeps its graph.
//
// install_graph shows every node that is not hidden (and the graph's root
// even when hidden) and every connection; uninstall_graph empties the
// canvas. Edits are recorded in the graph's undo recorder. Without an
// installed graph, adding nodes does nothing.
//
// The scene-graph print page size is one for the whole program (points,
// A4 portrait until the page set-up changes it).

#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicWindow.h"

class CNode;
class CNodeGraph;
class GraphPrintLayout;
class KRVScene;
class NodeDropTarget;
class PrintBordersGraphic;
class SceneGraphDialogBar;
class SceneGraphFrame;
class SceneGraphCanvas;
class SceneGraphContext;
class SceneGraphToolkit;
class UIKRVScene;
class XSNode;

class SceneGraphWindow : public GraphicWindow {
  public:
    SceneGraphWindow();
    ~SceneGraphWindow() override;

    // Shows the scene's graph; uninstall_graph drops it.
    virtual void install_graph(UIKRVScene* ui_scene);
    virtual void uninstall_graph();
    // Shows a graph without a scene (tests and tools).
    void install_graph(CNodeGraph* graph);
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    CNodeGraph* inq_graph() const { return m_graph; }
    SceneGraphContext* inq_context() const { return m_context.get(); }
    SceneGraphCanvas* inq_scene_graph_canvas() const { return m_canvas; }
    SceneGraphToolkit* inq_graph_toolkit() const { return m_toolkit.get(); }

    // 1, 2, 3 a level, -1 one level out, -2 one level in; answers the level.
    int set_zoom_level(int command);
    virtual void redraw_all();
    // Adds what the prototype's node type makes at the point (left to
    // right); answers the last node made, or null.
    virtual CNode* add_node_from_descriptor(CNode* prototype, const Vector2& point);
    virtual CNode* add_nodes(CNode* prototype, const Vector2& point);
    // Fills the macro node from the placeholder's scene file. A file that
    // cannot be loaded changes nothing and records nothing.
    virtual void add_macro(CNode* placeholder, CNode* macro, const Vector2& point);
    // Pastes a loaded macro scene's graph into the macro node at point in
    // the step "Add Macro" (MacroLibrary::insert_macro).
    void insert_loaded_macro(KRVScene* scene, CNode* macro, const Vector2& point);
    // Records the node's exposure-sheet column and its display as undoable
    // events (the caller closes the step).
    void add_node_columns(XSNode* node);
    // Removes the node, re-routing what flowed through it where the types
    // allow (the caller closes the step). A node inside a macro breaks the
    // macro into its elements first, in the same step. With column_owned_elsewhere the
    // node's column is owned by an event of the caller's, not by the
    // removal.
    void remove_node_keeping_flow(CNode* node, bool column_owned_elsewhere = false);

    void set_rule_message(int code, bool keep);
    bool show_rule_message();
    void select_node(CNode* node);
    void unselect_node(CNode* node);
    void unselect_all();
    BoundingBox graph_bounds() const;
    // Zoom 1 at the home position (-w / 2, 56 - h); with reset_view the
    // view goes there now and the zoom stack is emptied.
    void clear_zoom(bool reset_view);
    // Enables or disables the selected nodes for now (not recorded).
    void enable_selected(bool enable);
    // Expands every collapsed group that is shown, with the groups inside
    // it, in one step "Ungroup all".
    void ungroup_all();
    // Lays the whole graph out now, whatever the automatic-layout switch
    // says, in one step "Auto Layout" (nothing is recorded when nothing
    // moves).
    void auto_layout();
    // Flips the program's automatic-layout switch.
    void toggle_auto_layout();
    // The print page size changed: the page grid is worked out again.
    void print_page_size_changed();
    int inq_page_size_changes() const { return m_page_size_changes; }

    // Shows (hides) the page grid over the graph.
    void set_print_borders(bool on);
    bool inq_print_borders() const { return m_print_borders_on; }
    GraphPrintLayout* inq_print_layout() const { return m_print_layout.get(); }
    PrintBordersGraphic* inq_print_borders_graphic() const { return m_print_borders.get(); }
    // 1 "Full Size", 2 "Intermediate", 3 "Global".
    int inq_zoom_level() const;
    // The print dialog, then every page on the printer chosen; false when
    // cancelled or failed.
    bool print();
    SceneGraphFrame* inq_scene_graph_frame() const;
    SceneGraphDialogBar* inq_dialog_bar() const;

    // Cut 57635, Copy 57634, Paste 57637, Delete 51002, Print 57607.
    bool handle_command(int command_id) override;
    GraphicCanvas_PBC* get_canvas() override;
    void became_main() override;
    void set_message(const KRVString& message) override;

    // The paper's size in points; a size leaving no printable page is
    // remembered here but ignored by the page grid (GraphPrintLayout).
    static void set_graph_print_page_height(double points);
    static void set_graph_print_page_width(double points);
    static double inq_graph_print_page_height();
    static double inq_graph_print_page_width();

  private:
    // Where node goes when added at point: there, unless point lies on
    // shown nodes it would then stand over; beside them to the right
    // instead, as the next node of a type that makes several goes.
    Vector2 clear_of_nodes_under(const CNode* node, const Vector2& point) const;
    void install(CNodeGraph* graph);
    void show_print_borders();
    // Keeps the exposure sheet's selection in step with a node display's.
    void follow_in_sheet(CNode* node, bool selected);
    // The exposure sheet's columns follow the graph's order, now or at the
    // sheet's next update.
    void follow_column_order(bool at_once);
    // Expands a collapsed group and the groups inside it; answers the area
    // changed.
    BoundingBox expand_group(CNode* group);
    void record(class ChangeEvt* event);

    SceneGraphCanvas* m_canvas;
    std::unique_ptr<SceneGraphToolkit> m_toolkit;
    std::unique_ptr<SceneGraphContext> m_context;
    CNodeGraph* m_graph = nullptr;
    UIKRVScene* m_ui_scene = nullptr;
    int m_page_size_changes = 0;
    // Null once the frame is gone (the main frame may take it down first).
    SceneGraphFrame* m_frame = nullptr;
    // Takes nodes dropped from the node panel onto the canvas view.
    std::unique_ptr<NodeDropTarget> m_drop_target;
    std::unique_ptr<GraphPrintLayout> m_print_layout;
    std::unique_ptr<PrintBordersGraphic> m_print_borders;
    bool m_print_borders_on = false;
};
