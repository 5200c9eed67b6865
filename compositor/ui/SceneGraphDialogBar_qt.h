#pragma once
// SceneGraphDialogBar: the bar under a scene-graph window's canvas
// ("IDD_SCENEGRAPH_DIALOGBAR"): the group "AutoLayout" (3115) holding the
// check box "Auto Layout" (3111, which flips the program's automatic-layout
// switch) and the button "Apply Now" (3112, which lays the graph out now),
// the check box "Print Borders" (3110) and the zoom list (3113: "Full
// Size", "Intermediate", "Global", "Out", "In"). The controls keep their
// widths, the list that of its longest name, and go into as many rows as
// the window's width needs.
//
// The "Auto Layout" box starts from the switch as it stands, so the box and
// the switch always agree.

#include "platform/panelkit/QPRFlexDialogBar_qt.h"

class SceneGraphWindow;

class SceneGraphDialogBar : public QPRFlexDialogBar {
  public:
    static constexpr int print_borders_id = 3110;
    static constexpr int auto_layout_id = 3111;
    static constexpr int apply_now_id = 3112;
    static constexpr int zoom_id = 3113;
    static constexpr int group_id = 3115;

    explicit SceneGraphDialogBar(SceneGraphWindow* window, QWidget* parent = nullptr);
    ~SceneGraphDialogBar() override;

    // The zoom command of a list item: 1, 2, 3 for the levels, -1 "Out",
    // -2 "In"; 0 for no item.
    static int zoom_command(int index);
    // Shows the window's state: the switch, the borders and the level.
    void refresh();

  private:
    SceneGraphWindow* m_window;
};
