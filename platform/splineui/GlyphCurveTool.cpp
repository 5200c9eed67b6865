/*
 * Forwards mouse events, tool changes and feedback drawing to the toolkit, tagging all but the
 * drawing with this tool's id; the toolkit compares that id with the gesture it has open and
 * ignores drags and releases that belong to another tool.
 */
#include "platform/splineui/GlyphCurveTool.h"

#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splineui/GlyphCurveToolkit.h"

GlyphCurveTool::GlyphCurveTool(GlyphCurveToolkit* toolkit, int id)
    : GlyphTool(toolkit, id), m_curve_toolkit(toolkit) {}

GlyphCurveTool::~GlyphCurveTool() = default;

void GlyphCurveTool::do_mouse_down(const KRVMouseEvent* event) {
    m_curve_toolkit->gesture_down(inq_id(), event->inq_location(), event->inq_modifiers());
}

void GlyphCurveTool::do_mouse_dragged(const KRVMouseEvent* event) {
    m_curve_toolkit->gesture_drag(inq_id(), event->inq_location());
}

void GlyphCurveTool::do_mouse_up(const KRVMouseEvent* event) {
    m_curve_toolkit->gesture_up(inq_id(), event->inq_location());
}

void GlyphCurveTool::do_tool_unselected() {
    m_curve_toolkit->tool_left(inq_id());
}

void GlyphCurveTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    m_curve_toolkit->draw_feedback(painter);
}
