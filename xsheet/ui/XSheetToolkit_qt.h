#pragma once
// XSheetToolkit: the tools of an exposure-sheet window: tool 2 the pointer,
// tool 3 the notes scribble tool, both on one tool bar description
// ("IDR_XSTOOLKIT") that every exposure-sheet window shares through one
// process-wide KRVToolBar (made on first use, never deleted); each window
// gets a bar of its own from it. The delete keys (60 and 61) delete the
// selected keys of the sheet; every other key goes to the base toolkit.

#include "platform/panelkit/BasicToolkit.h"

class GraphicCanvas_PBC;
class GraphicWindow;
class KRVToolBar;
class QToolBar;
struct ToolkitDescription;

class XSheetToolkit : public BasicToolkit {
  public:
    explicit XSheetToolkit(GraphicWindow* window);
    ~XSheetToolkit() override;

    // Sets the description, makes the shared tool bar when there is none
    // yet, and answers a new bar for canvas's window (owned by the widget
    // that takes it); the shared bar becomes this toolkit's user interface.
    QToolBar* get_ui(GraphicCanvas_PBC* canvas);

    // Types 2 and 3 are this toolkit's; others are the base's. The caller
    // owns the tool.
    GraphicTool* get_tool(int type) override;
    void execute_command(int command) override;
    bool handle_keydown(const KRVKeyEvent* event) override;

    static const ToolkitDescription* inq_xsheet_description();
    // The shared tool bar; null before the first window asked for it.
    static KRVToolBar* inq_shared_tool_bar();
};
