#pragma once
// DrawingWindowBar: the bar under a drawing window's canvas
// ("IDD_DWDIALOGBAR"): the lists Image Display (3080), Image Quality (3081),
// Image Borders (3082) and Image Tags (3083), the check boxes View Selected
// (3084), Action-safe (1025), Title-safe (1026) and Camera-Crosshair (1027),
// the buttons L (3086), FC (3088), SV (3093), W (3095), R (3096), C (3097)
// and N (3098), the frame box (3089, applied when it loses the focus or on
// Return) and the view-node name (3099). Each control calls the window's
// matching command.

#include "platform/panelkit/QPRFlexDialogBar_qt.h"

class DrawingWindow_PBC;

class DrawingWindowBar : public QPRFlexDialogBar {
  public:
    static constexpr int display_id = 3080;
    static constexpr int quality_id = 3081;
    static constexpr int borders_id = 3082;
    static constexpr int tags_id = 3083;
    static constexpr int view_selected_id = 3084;
    static constexpr int action_safe_id = 1025;
    static constexpr int title_safe_id = 1026;
    static constexpr int crosshair_id = 1027;
    static constexpr int light_box_id = 3086;
    static constexpr int field_chart_id = 3088;
    static constexpr int frame_id = 3089;
    static constexpr int set_view_id = 3093;
    static constexpr int world_view_id = 3095;
    static constexpr int fielding_view_id = 3096;
    static constexpr int camera_view_id = 3097;
    static constexpr int node_view_id = 3098;
    static constexpr int view_node_id = 3099;

    explicit DrawingWindowBar(DrawingWindow_PBC* window, QWidget* parent = nullptr);
    ~DrawingWindowBar() override;

    // Presses a button or applies the frame box as the user would.
    void press(int id);

  private:
    void frame_left();

    DrawingWindow_PBC* m_window;
};
