#pragma once
// SpliceToolkit_PBC: the tools of the splice window: the section tool (0),
// zoom in (1) and pan (2, also the middle button's), the commands zoom out
// (10) and clear zoom (11), and the keys that move or delete the selected
// section. The windowed part (SpliceToolkit) adds the tool bar.
//
// While the window shows the composed image ("Spliced"), a press with the
// pan tool switches that display off until the release, so the drag does
// not wait for compositions. After every release the control panel and the
// overlay controls panel are brought up to date.
//
// Keys (framework key codes): 20 and 34 move the selected section left, 21
// and 36 right, 22 and 35 up, 23 and 37 down, by 5 pixels with Shift (flag
// 1) and 1 pixel otherwise; 60 and 61 delete it (after asking).

#include "platform/panelkit/ToolkitDescription.h"
#include "platform/panelkit/Toolkit_PBC.h"

class SpliceWindow_PBC;

class SpliceToolkit_PBC : public Toolkit_PBC {
  public:
    enum Tool { tool_section = 0, tool_zoom_in = 1, tool_pan = 2 };
    enum Command { command_zoom_out = 10, command_clear_zoom = 11 };

    explicit SpliceToolkit_PBC(SpliceWindow_PBC* window);
    ~SpliceToolkit_PBC() override;

    // The tool bar: "IDR_SPLICETOOLKIT", 9 buttons (the first four without
    // a function), 3 tools.
    static const ToolkitDescription* inq_splice_description();

    SpliceWindow_PBC* inq_splice_window() const { return m_window; }

    // 0 a section tool, 1 zoom in, 2 pan; any other id is a program error
    // and gives a section tool.
    GraphicTool* get_tool(int id) override;
    void execute_command(int tag) override;
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    bool key_down(const KRVKeyEvent* event) override;
    bool handle_keydown(const KRVKeyEvent* event) override;

  private:
    SpliceWindow_PBC* m_window;
    bool m_suspended = false;
    bool m_key_guard = false;
};
