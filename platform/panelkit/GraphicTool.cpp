/*
 * Gives a canvas tool its do-nothing defaults, so that a subclass overrides just the events it
 * handles. The tool keeps plain pointers to its toolkit and cursor and deletes neither, so both
 * must outlive their use here. The canvas is not stored but asked of the toolkit at each call, so
 * it follows a change of toolkit.
 */
#include "platform/panelkit/GraphicTool.h"

#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/Toolkit_PBC.h"

GraphicTool::GraphicTool(int id, Toolkit_PBC* toolkit) : m_id(id), m_toolkit(toolkit) {}

GraphicTool::~GraphicTool() = default;

void GraphicTool::mouse_down(const KRVMouseEvent*) {}

void GraphicTool::mouse_dragged(const KRVMouseEvent*) {}

void GraphicTool::mouse_up(const KRVMouseEvent*) {}

void GraphicTool::mouse_moved(const KRVMouseEvent*) {}

void GraphicTool::mouse_left() {}

bool GraphicTool::key_down(const KRVKeyEvent*) {
    return false;
}

bool GraphicTool::key_up(const KRVKeyEvent*) {
    return false;
}

void GraphicTool::modifiers_changed(const KRVKeyEvent*) {}

void GraphicTool::draw_self(GraphicCanvasPainter_PBC*) {}

void GraphicTool::draw_self_overlay(GraphicCanvasPainter_PBC*) {}

bool GraphicTool::wants_overlay() const {
    return false;
}

void GraphicTool::tool_selected() {}

void GraphicTool::tool_unselected() {}

bool GraphicTool::inq_perform_constrain() const {
    return false;
}

int GraphicTool::inq_id() const {
    return m_id;
}

void GraphicTool::set_cursor(const KRVCursor* cursor) {
    m_cursor = cursor;
}

const KRVCursor* GraphicTool::inq_cursor() const {
    // Setting a null cursor brings cursor 0 back.
    return m_cursor ? m_cursor : KRVCreateCursor::inq_cursor(0);
}

GraphicCanvas_PBC* GraphicTool::inq_canvas() const {
    return m_toolkit ? m_toolkit->inq_canvas() : nullptr;
}
