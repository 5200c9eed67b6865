#pragma once
// XSheetWindow: the exposure-sheet window on screen: an MDI child titled
// "XSheet" (the open scene adds its name) with the tool bar, the header
// form above the canvas in a splitter (the header hidden at first;
// commands 723 and 724 hide and show it) and the dialog bar at the bottom.
// Closing the frame hides the window.
//
// The Edit menu's Cut, Copy, Paste and Delete act on the cell editor's
// line while a cell is being edited, else on the key clipboard.

#include <memory>

#include "xsheet/ui/XSheetWindow_PBC.h"

class XSheetHeader;
class XSheetMDIWindow;
class XSheetToolkit;

class XSheetWindow : public XSheetWindow_PBC {
  public:
    explicit XSheetWindow(UIKRVScene* ui_scene);
    ~XSheetWindow() override;

    XSheetMDIWindow* inq_mdi_frame() const { return m_frame_window; }
    XSheetHeader* inq_header() const;
    XSheetToolkit* inq_xsheet_toolkit() const { return m_toolkit.get(); }

    void hide_header_area() override;
    void show_header_area() override;
    bool handle_command(int command_id) override;

    void show_length_text(const KRVString& text) override;
    void show_frame_number(int frame) override;
    void refresh_scroll_bars() override;
    void show_production() override;
    void show_sequence() override;
    void show_scene_name() override;
    void show_animator() override;
    void show_synopsis() override;
    void show_special_instructions() override;
    void show_spare_field() override;

  private:
    void connect_header();
    void frame_left();
    void production_left();
    void footage_left();

    XSheetMDIWindow* m_frame_window = nullptr;
    std::unique_ptr<XSheetToolkit> m_toolkit;
};
