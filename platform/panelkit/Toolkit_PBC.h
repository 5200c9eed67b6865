#pragma once
// Toolkit_PBC: the set of tools of a window: which tool is current, which
// one the middle button uses, the commands of its tool bar, and the routing
// of the canvas's mouse and key events to the right tool.
//
// Tools are made on demand by get_tool (nothing in this base; subclasses
// and BasicToolkit make them) and owned by the toolkit while they are in
// use. The middle-button tool, when one is set and differs from the current
// tool, is made at a middle-button press, gets that press, its drags and
// its release, and is deleted after the release. A disabled toolkit ignores
// mouse and key events. Tool ids are the program's; -1 means none.

#include <map>
#include <memory>

#include "platform/krvlib/KRVObject.h"

class GraphicCanvas_PBC;
class GraphicTool;
class GraphicWindow;
class KRVKeyEvent;
class KRVMouseEvent;
class ToolkitUI;
struct ToolkitDescription;

class Toolkit_PBC : public KRVObject {
  public:
    Toolkit_PBC();
    Toolkit_PBC(const Toolkit_PBC&) = delete;
    Toolkit_PBC& operator=(const Toolkit_PBC&) = delete;
    // Deletes its tools and leaves its canvas and tool bar.
    ~Toolkit_PBC() override;

    void set_window(GraphicWindow* window) { m_window = window; }
    GraphicWindow* inq_window() const { return m_window; }
    // The canvas whose events the toolkit receives (the canvas is told too).
    void set_canvas(GraphicCanvas_PBC* canvas);
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    void set_description(const ToolkitDescription* description);
    const ToolkitDescription* inq_description() const { return m_description; }
    // The tool bar that shows the toolkit's buttons (not owned; null for none).
    void set_toolkitui(ToolkitUI* ui);
    ToolkitUI* inq_toolkitui() const { return m_ui; }

    // A new tool for the id, owned by the caller, or null when the toolkit
    // has none by that id. Null in this base.
    virtual GraphicTool* get_tool(int id);
    // Makes the tool with the id current (nothing when it already is);
    // answers false, leaving the current tool, when get_tool makes none.
    virtual bool activate_tool(int id);
    virtual bool set_current_tool(int id);
    GraphicTool* inq_current_tool() const { return m_current.get(); }
    int inq_current_tool_id() const { return m_current_id; }
    // The tool receiving events now: the middle-button tool during a middle
    // press, else the current tool.
    GraphicTool* inq_active_tool() const;
    void set_default_tool(int id) { m_default_id = id; }
    int inq_default_tool() const { return m_default_id; }
    bool activate_default_tool();
    void set_middle_button_tool(int id) { m_middle_id = id; }
    int inq_middle_button_tool() const { return m_middle_id; }

    // Runs a command of the tool bar or menus; nothing in this base.
    virtual void execute_command(int tag);
    // A tool-bar button was pressed: a tool entry activates its tool, a
    // command entry runs execute_command; a tag the description does not
    // hold is taken as a command.
    virtual void button_pressed(int tag);

    virtual void mouse_down(const KRVMouseEvent* event);
    virtual void mouse_dragged(const KRVMouseEvent* event);
    virtual void mouse_up(const KRVMouseEvent* event);
    virtual void mouse_moved(const KRVMouseEvent* event);
    // Tells the current tool, as mouse_moved does.
    virtual void mouse_left();
    // key_down and key_up go to handle_keydown and handle_keyup (unless the
    // toolkit is disabled) and answer whether the key was handled.
    virtual bool key_down(const KRVKeyEvent* event);
    virtual bool key_up(const KRVKeyEvent* event);
    // The base offers the key to the active tool.
    virtual bool handle_keydown(const KRVKeyEvent* event);
    virtual bool handle_keyup(const KRVKeyEvent* event);
    virtual void modifiers_changed(const KRVKeyEvent* event);
    // Brings the toolkit's state up to date on idle passes; nothing here.
    virtual void update();

    // Button states shown by the tool bar (every button enabled and not
    // selected until set).
    void set_button_enabled(int tag, bool enabled);
    bool inq_button_enabled(int tag) const;
    void set_button_selected(int tag, bool selected);
    bool inq_button_selected(int tag) const;
    void flip_toggle(int tag);
    void set_toolkit_enabled(bool enabled);
    bool inq_toolkit_enabled() const { return m_enabled; }

    // True while a mouse button is held on a canvas of any toolkit.
    static bool inq_doing_drag();

  private:
    void tool_changed();
    void set_pressed(bool pressed);

    GraphicWindow* m_window = nullptr;
    GraphicCanvas_PBC* m_canvas = nullptr;
    const ToolkitDescription* m_description = nullptr;
    ToolkitUI* m_ui = nullptr;
    std::unique_ptr<GraphicTool> m_current;
    int m_current_id = -1;
    int m_default_id = -1;
    int m_middle_id = -1;
    std::unique_ptr<GraphicTool> m_middle_tool;
    bool m_middle_active = false;
    bool m_enabled = true;
    bool m_pressed = false;
    std::map<int, bool> m_disabled_buttons;
    std::map<int, bool> m_selected_buttons;
};
