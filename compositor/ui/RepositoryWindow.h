#pragma once
// RepositoryWindow: the node panel, one for the whole program, from which
// nodes are dragged into a scene graph. An MDI child titled "Node Panel",
// hidden until brought to the front; its node graphics come later.

#include "platform/panelkit/KRVWindow_qt.h"

class RepositoryWindow : public KRVWindow {
  public:
    // The panel, made on first use and kept to the end of the program.
    static RepositoryWindow* inq_repository_window();
    // Whether the panel was made.
    static bool inq_exists();

    // Lays the node graphics out in a grid; none yet.
    void arrange_nodes();

  private:
    RepositoryWindow();
};
