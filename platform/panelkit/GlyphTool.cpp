/*
 * Passes each tool event on to a matching do_ hook and offers helpers for snapping a point to
 * where the mouse went down. The camera and canvas are looked up through the toolkit on each call,
 * not stored, so the helpers must cope with either being absent.
 */
#include "platform/panelkit/GlyphTool.h"

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphToolkit.h"
#include "platform/panelkit/KRVMouseEvent.h"

GlyphTool::GlyphTool(GlyphToolkit* toolkit, int id)
    : GraphicTool(id, toolkit), m_glyph_toolkit(toolkit) {}

GlyphTool::~GlyphTool() = default;

void GlyphTool::mouse_down(const KRVMouseEvent* event) {
    do_mouse_down(event);
}

void GlyphTool::mouse_dragged(const KRVMouseEvent* event) {
    do_mouse_dragged(event);
}

void GlyphTool::mouse_up(const KRVMouseEvent* event) {
    do_mouse_up(event);
}

void GlyphTool::mouse_moved(const KRVMouseEvent* event) {
    do_mouse_moved(event);
}

void GlyphTool::tool_selected() {
    do_tool_selected();
}

void GlyphTool::tool_unselected() {
    do_tool_unselected();
}

void GlyphTool::modifiers_changed(const KRVKeyEvent* event) {
    do_modifiers_changed(event);
}

// The default hooks do nothing, so a tool needs to supply only those it cares about.
void GlyphTool::do_mouse_down(const KRVMouseEvent*) {}

void GlyphTool::do_mouse_dragged(const KRVMouseEvent*) {}

void GlyphTool::do_mouse_up(const KRVMouseEvent*) {}

void GlyphTool::do_mouse_moved(const KRVMouseEvent*) {}

void GlyphTool::do_tool_selected() {}

void GlyphTool::do_tool_unselected() {}

void GlyphTool::do_modifiers_changed(const KRVKeyEvent*) {}

// Must run before try_snap_to_start_pos can succeed. A null event leaves an earlier start in
// place.
void GlyphTool::init_snap_data_on_mouse_down(const KRVMouseEvent* event) {
    if (event) {
        m_snap_start = event->inq_location();
        m_have_snap_start = true;
    }
}

bool GlyphTool::try_snap_to_start_pos(Vector2& p) {
    GlyphCanvas* canvas = inq_glyph_canvas();
    if (!m_have_snap_start || !canvas) {
        return false;
    }
    // Both sides are squared distances. With a tolerance of 16 and a start at (10, 10), the point
    // (13, 10) is 9 away and snaps, while (15, 10) is 25 away and stays as it was.
    if (p.distance2_to(m_snap_start) <= canvas->inq_selection_distance2()) {
        p = m_snap_start;
        return true;
    }
    return false;
}

// Reports no snap and leaves the point alone.
bool GlyphTool::try_snap_to_graphics(Vector2&) {
    return false;
}

CameraGlyph* GlyphTool::inq_camera() const {
    return m_glyph_toolkit ? m_glyph_toolkit->inq_camera() : nullptr;
}

// Null when the toolkit, its camera or the camera's canvas is absent, so callers must check.
GlyphCanvas* GlyphTool::inq_glyph_canvas() const {
    CameraGlyph* camera = inq_camera();
    return camera ? camera->inq_canvas() : nullptr;
}
