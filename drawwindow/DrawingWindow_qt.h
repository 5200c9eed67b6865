#pragma once
// DrawingWindow: a scene's drawing window on screen: an MDI child "Drawing
// Window" with the canvas view and the bar (DrawingWindowBar). Made by the
// scene's SwatchManager; closing it destroys it (after the close event has
// been handled), and the next View command makes a new one.

#include <memory>

#include "drawwindow/DrawingWindow_PBC.h"

class DrawingWindowBar;
class DrawingWindowFrame;
class DWToolkit;

class DrawingWindow : public DrawingWindow_PBC {
  public:
    // Menu commands the window takes: Cut, Copy, Paste and Delete.
    static constexpr int k_cmd_cut = 57635;
    static constexpr int k_cmd_copy = 57634;
    static constexpr int k_cmd_paste = 57637;
    static constexpr int k_cmd_delete = 51002;

    explicit DrawingWindow(SwatchManager* owner);
    ~DrawingWindow() override;

    DrawingWindowFrame* inq_frame_window() const { return m_frame; }
    DrawingWindowBar* inq_bar() const;
    DWToolkit* inq_dw_toolkit() const { return m_toolkit.get(); }

    void show_toolkit_bar(Toolkit_PBC* toolkit) override;
    void show_frame_in_bar() override;
    void update_bar() override;
    void show_box_mode_in_bar(int mode) override;
    void show_tag_mode_in_bar(int mode) override;
    void show_view_node_name(const KRVString& name) override;

    bool handle_command(int command_id) override;
    // Hides the window and destroys it once the close has been handled.
    void close_requested() override;

  private:
    DrawingWindowFrame* m_frame = nullptr;
    std::unique_ptr<DWToolkit> m_toolkit;
};
