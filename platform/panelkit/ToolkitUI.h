#pragma once
// ToolkitUI: what shows a toolkit's buttons (a tool bar). The toolkit tells
// it when its current tool, a button's state or its own enabled state
// changes; the UI reads the new state back from the toolkit.

class Toolkit_PBC;

class ToolkitUI {
  public:
    ToolkitUI() = default;
    ToolkitUI(const ToolkitUI&) = delete;
    ToolkitUI& operator=(const ToolkitUI&) = delete;
    virtual ~ToolkitUI();

    virtual void toolkit_attached(Toolkit_PBC* toolkit);
    virtual void toolkit_detached(Toolkit_PBC* toolkit);
    virtual void tool_changed(Toolkit_PBC* toolkit) = 0;
    virtual void button_state_changed(Toolkit_PBC* toolkit, int tag) = 0;
    virtual void toolkit_enabled_changed(Toolkit_PBC* toolkit) = 0;
};
