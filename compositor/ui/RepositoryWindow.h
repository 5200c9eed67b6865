#pragma once
// RepositoryWindow: the node panel, one for the whole program, from which
// nodes are dragged into a scene graph. An MDI child titled "Node Panel"
// (NodePanelFrame), hidden until brought to the front, with a tab per node
// category, then one per macro folder (MacroLibrary), above a canvas that
// shows the chosen tab's entries as node boxes in a grid, sorted by name.
// Its only tool drags an entry away (NodeDragSourceTool).
//
// Entries are made once, when the panel is made: node types registered
// later, and macros added later, show in a later run. Hidden node types
// have no entry.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class GraphicCanvas_PBC;
class NodePanelFrame;
class StandInCNode;
class Toolkit_PBC;

class RepositoryWindow : public KRVWindow {
  public:
    // The panel, made on first use and kept to the end of the program; a
    // panel whose frame went with an earlier main frame gets a new one.
    static RepositoryWindow* inq_repository_window();
    // Whether the panel was made.
    static bool inq_exists();
    // Deletes the panel; the next inq_repository_window makes a new one,
    // reading the node types and the macro library again.
    static void discard();

    ~RepositoryWindow() override;

    // Lays the shown entries out in a grid filled from the top row, as many
    // columns as the canvas width holds (at least one), and scrolls the top
    // row into view.
    void arrange_nodes();
    // Shows the entries of the current tab (every entry with no tab
    // chosen) and arranges them.
    void build_displays();
    // Empties the canvas and builds the displays again (a tab change).
    void rebuild();
    // The placeholder nodes, in displayed order (owned by the panel).
    const std::vector<StandInCNode*>& inq_entries() const { return m_entries; }
    int inq_shown() const { return m_shown; }
    double inq_cell_width() const { return m_cell_width; }
    double inq_cell_height() const { return m_cell_height; }
    Toolkit_PBC* inq_toolkit() const { return m_toolkit.get(); }

    // Appends a tab named name; nothing for an empty name or one already
    // there. A "&" in the name shows as itself.
    void add_tab(const KRVString& name);
    // The index of the tab named name; -1 when none.
    int find_tab(const KRVString& name) const;
    // The index of the chosen tab; -1 when there is none.
    int current_tab() const;
    NodePanelFrame* inq_panel_frame() const;
    // The frame width in which every tab shows whole; 0 without a frame.
    int inq_width_for_tabs() const;
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas.get(); }

  private:
    RepositoryWindow();
    void make_frame();
    void set_up();
    void add_tabs();
    void insert_entry(StandInCNode* entry);

    std::unique_ptr<GraphicCanvas_PBC> m_canvas;
    std::unique_ptr<Toolkit_PBC> m_toolkit;
    std::vector<StandInCNode*> m_entries;
    // The macro folders' names as read at set-up, for every frame's tabs.
    std::vector<KRVString> m_macro_folders;
    double m_cell_width = 0.0;
    double m_cell_height = 0.0;
    int m_shown = 0;
    // Null once the frame is gone (the main frame may take it down first).
    NodePanelFrame* m_frame = nullptr;
};
