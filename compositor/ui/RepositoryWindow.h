#pragma once
// RepositoryWindow: the node panel, one for the whole program, from which
// nodes are dragged into a scene graph. An MDI child titled "Node Panel"
// (NodePanelFrame), hidden until brought to the front, with a tab per node
// category above its canvas; its node graphics come later.

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class GraphicCanvas_PBC;
class NodePanelFrame;

class RepositoryWindow : public KRVWindow {
  public:
    // The panel, made on first use and kept to the end of the program; a
    // panel whose frame went with an earlier main frame gets a new one.
    static RepositoryWindow* inq_repository_window();
    // Whether the panel was made.
    static bool inq_exists();

    ~RepositoryWindow() override;

    // Lays the node graphics out in a grid; none yet.
    void arrange_nodes();

    // Appends a tab named name; nothing for an empty name or one already
    // there. A "&" in the name shows as itself.
    void add_tab(const KRVString& name);
    // The index of the tab named name; -1 when none.
    int find_tab(const KRVString& name) const;
    // The index of the chosen tab; -1 when there is none.
    int current_tab() const;
    NodePanelFrame* inq_panel_frame() const;
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas.get(); }

  private:
    RepositoryWindow();
    void make_frame();

    std::unique_ptr<GraphicCanvas_PBC> m_canvas;
    // Null once the frame is gone (the main frame may take it down first).
    NodePanelFrame* m_frame = nullptr;
};
