/*
 * Routes canvas events to the current tool or, between a middle press and its release, to a
 * temporary middle-button tool, and keeps the button states that a tool bar reads back. Tools come
 * from get_tool and are held in unique pointers, so replacing one deletes it. Canvas and toolkit
 * point at each other, and set_canvas and the destructor keep the two links in step. Changes of
 * tool, button or enabled state are stored first and then reported to the ToolkitUI, if there is
 * one.
 */
#include "platform/panelkit/Toolkit_PBC.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/panelkit/ToolkitUI.h"

namespace {

// One count for all toolkits. set_pressed changes it only when m_pressed flips, so each toolkit
// adds at most one, however many presses arrive before a release.
int& drag_count() {
    static int count = 0;
    return count;
}

}  // namespace

Toolkit_PBC::Toolkit_PBC() = default;

Toolkit_PBC::~Toolkit_PBC() {
    // A toolkit deleted in the middle of a press must give back its share of the drag count, or
    // inq_doing_drag would stay true.
    set_pressed(false);
    if (m_ui) {
        m_ui->toolkit_detached(this);
    }
    if (m_canvas && m_canvas->inq_toolkit() == this) {
        GraphicCanvas_PBC* canvas = m_canvas;
        // Cleared before the canvas is told, so that a set_canvas(nullptr) coming back from it
        // returns at once.
        m_canvas = nullptr;
        canvas->set_toolkit(nullptr);
    }
}

void Toolkit_PBC::set_canvas(GraphicCanvas_PBC* canvas) {
    if (canvas == m_canvas) {
        return;
    }
    GraphicCanvas_PBC* old = m_canvas;
    // The new canvas is stored before either canvas is called, so a call back with the same canvas
    // ends at the first test. The inq_toolkit tests leave alone an old canvas that already has
    // another toolkit.
    m_canvas = canvas;
    if (old && old->inq_toolkit() == this) {
        old->set_toolkit(nullptr);
    }
    if (m_canvas && m_canvas->inq_toolkit() != this) {
        m_canvas->set_toolkit(this);
    }
}

void Toolkit_PBC::set_description(const ToolkitDescription* description) {
    m_description = description;
}

void Toolkit_PBC::set_toolkitui(ToolkitUI* ui) {
    if (ui == m_ui) {
        return;
    }
    if (m_ui) {
        m_ui->toolkit_detached(this);
    }
    m_ui = ui;
    if (m_ui) {
        m_ui->toolkit_attached(this);
    }
}

GraphicTool* Toolkit_PBC::get_tool(int) {
    return nullptr;
}

bool Toolkit_PBC::activate_tool(int id) {
    if (m_current && id == m_current_id) {
        return true;
    }
    // The new tool is made before the current one is touched, so an unknown id changes nothing.
    // The order is then unselect the old tool, install and select the new one, delete the old one,
    // and tell the tool bar and canvas.
    std::unique_ptr<GraphicTool> tool(get_tool(id));
    if (!tool) {
        return false;
    }
    if (!tool->inq_toolkit()) {
        tool->set_toolkit(this);
    }
    if (m_current) {
        m_current->tool_unselected();
    }
    // The old tool goes only after the new one is in place, so that its
    // unselect can still reach the toolkit.
    std::unique_ptr<GraphicTool> old = std::move(m_current);
    m_current = std::move(tool);
    m_current_id = id;
    m_current->tool_selected();
    old.reset();
    tool_changed();
    return true;
}

bool Toolkit_PBC::set_current_tool(int id) {
    return activate_tool(id);
}

GraphicTool* Toolkit_PBC::inq_active_tool() const {
    return m_middle_active && m_middle_tool ? m_middle_tool.get() : m_current.get();
}

bool Toolkit_PBC::activate_default_tool() {
    return activate_tool(m_default_id);
}

void Toolkit_PBC::set_pressed(bool pressed) {
    if (pressed != m_pressed) {
        m_pressed = pressed;
        drag_count() += pressed ? 1 : -1;
    }
}

void Toolkit_PBC::tool_changed() {
    if (m_ui) {
        m_ui->tool_changed(this);
    }
    if (m_canvas) {
        m_canvas->change_cursor();
        m_canvas->need_redraw(KRVRectangle());
    }
}

void Toolkit_PBC::execute_command(int) {}

void Toolkit_PBC::button_pressed(int tag) {
    const ToolkitEntry* entry = m_description ? m_description->find(tag) : nullptr;
    if (entry && entry->kind == ToolkitEntry::Tool) {
        activate_tool(tag);
    } else {
        execute_command(tag);
    }
}

void Toolkit_PBC::mouse_down(const KRVMouseEvent* event) {
    if (!m_enabled || !event) {
        return;
    }
    // When the middle tool is already current, or get_tool makes none for its id, the press falls
    // through to the current tool like that of any other button.
    if (event->inq_is_middle_button() && m_middle_id != -1 &&
        !(m_current && m_current_id == m_middle_id)) {
        std::unique_ptr<GraphicTool> tool(get_tool(m_middle_id));
        if (tool) {
            if (!tool->inq_toolkit()) {
                tool->set_toolkit(this);
            }
            m_middle_tool = std::move(tool);
            // Set before tool_selected and change_cursor, so that inq_active_tool already answers
            // the middle tool during those calls.
            m_middle_active = true;
            set_pressed(true);
            m_middle_tool->tool_selected();
            if (m_canvas) {
                m_canvas->change_cursor();
            }
            m_middle_tool->mouse_down(event);
            return;
        }
    }
    if (m_current) {
        set_pressed(true);
        m_current->mouse_down(event);
    }
}

void Toolkit_PBC::mouse_dragged(const KRVMouseEvent* event) {
    if (!m_enabled || !event) {
        return;
    }
    if (GraphicTool* tool = inq_active_tool()) {
        tool->mouse_dragged(event);
    }
}

void Toolkit_PBC::mouse_up(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    // Comes before the enabled test, so a toolkit disabled during a press still ends its drag
    // count and, below, its middle tool.
    set_pressed(false);
    if (m_middle_active) {
        m_middle_active = false;
        // Moved to a local, the tool stays alive through its release and unselect while
        // inq_active_tool already answers the current tool. The cursor changes after the tool is
        // gone.
        std::unique_ptr<GraphicTool> tool = std::move(m_middle_tool);
        tool->mouse_up(event);
        tool->tool_unselected();
        tool.reset();
        if (m_canvas) {
            m_canvas->change_cursor();
        }
        return;
    }
    if (m_enabled && m_current) {
        m_current->mouse_up(event);
    }
}

void Toolkit_PBC::mouse_moved(const KRVMouseEvent* event) {
    // Plain moves are withheld from the current tool while the middle tool is at work; they are
    // not sent to the middle tool either.
    if (m_enabled && event && m_current && !m_middle_active) {
        m_current->mouse_moved(event);
    }
}

void Toolkit_PBC::mouse_left() {
    if (m_enabled && m_current && !m_middle_active) {
        m_current->mouse_left();
    }
}

bool Toolkit_PBC::key_down(const KRVKeyEvent* event) {
    return m_enabled && event && handle_keydown(event);
}

bool Toolkit_PBC::key_up(const KRVKeyEvent* event) {
    return m_enabled && event && handle_keyup(event);
}

bool Toolkit_PBC::handle_keydown(const KRVKeyEvent* event) {
    GraphicTool* tool = inq_active_tool();
    return tool && tool->key_down(event);
}

bool Toolkit_PBC::handle_keyup(const KRVKeyEvent* event) {
    GraphicTool* tool = inq_active_tool();
    return tool && tool->key_up(event);
}

void Toolkit_PBC::modifiers_changed(const KRVKeyEvent* event) {
    if (!m_enabled || !event) {
        return;
    }
    if (GraphicTool* tool = inq_active_tool()) {
        tool->modifiers_changed(event);
    }
}

void Toolkit_PBC::update() {}

// Only disabled tags are stored, so a tag never seen counts as enabled. The tool bar hears of real
// changes only.
void Toolkit_PBC::set_button_enabled(int tag, bool enabled) {
    if (inq_button_enabled(tag) == enabled) {
        return;
    }
    if (enabled) {
        m_disabled_buttons.erase(tag);
    } else {
        m_disabled_buttons[tag] = true;
    }
    if (m_ui) {
        m_ui->button_state_changed(this, tag);
    }
}

bool Toolkit_PBC::inq_button_enabled(int tag) const {
    return m_disabled_buttons.find(tag) == m_disabled_buttons.end();
}

void Toolkit_PBC::set_button_selected(int tag, bool selected) {
    if (inq_button_selected(tag) == selected) {
        return;
    }
    if (selected) {
        m_selected_buttons[tag] = true;
    } else {
        m_selected_buttons.erase(tag);
    }
    if (m_ui) {
        m_ui->button_state_changed(this, tag);
    }
}

// The current tool's button counts as selected whatever the map holds, so tool buttons need no
// entry of their own when the tool changes.
bool Toolkit_PBC::inq_button_selected(int tag) const {
    if (m_current && tag == m_current_id) {
        return true;
    }
    return m_selected_buttons.find(tag) != m_selected_buttons.end();
}

void Toolkit_PBC::flip_toggle(int tag) {
    set_button_selected(tag, !inq_button_selected(tag));
}

void Toolkit_PBC::set_toolkit_enabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (m_ui) {
        m_ui->toolkit_enabled_changed(this);
    }
}

bool Toolkit_PBC::inq_doing_drag() {
    return drag_count() > 0;
}
