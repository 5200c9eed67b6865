/*
 * Turns press, drag and release into moves of the gauge, always measured from the press and not
 * from the last event. A press at (10, 10) with the mouse now at (30, 15) hands drag_by (20, 5).
 * Drags and releases without an accepted press are ignored.
 */
#include "compositor/ui/SceneGraphPanTool.h"

#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"

SceneGraphPanTool::SceneGraphPanTool(Toolkit_PBC* toolkit, ZoomLevelGraphic* gauge)
    : GraphicTool(123, toolkit), m_gauge(gauge) {}

void SceneGraphPanTool::mouse_down(const KRVMouseEvent* event) {
    if (event == nullptr || m_gauge == nullptr) {
        return;
    }
    m_press = event->inq_location();
    m_offset = Vector2();
    m_pressed = true;
    m_gauge->set_selected(true);
    m_gauge->start_drag(m_press, nullptr);
}

void SceneGraphPanTool::mouse_dragged(const KRVMouseEvent* event) {
    if (event == nullptr || m_gauge == nullptr || !m_pressed) {
        return;
    }
    m_offset = event->inq_location() - m_press;
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        canvas->need_redraw();
    }
    m_gauge->drag_by(m_offset);
}

// A null event still ends the gesture, at the last offset, so the gauge is not left in a drag.
void SceneGraphPanTool::mouse_up(const KRVMouseEvent* event) {
    if (m_gauge == nullptr || !m_pressed) {
        return;
    }
    if (event != nullptr) {
        m_offset = event->inq_location() - m_press;
        m_gauge->drag_by(m_offset);
    }
    m_pressed = false;
    const BoundingBox area = m_gauge->end_drag();
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        canvas->need_redraw(area);
    }
}
