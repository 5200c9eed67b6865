/*
 * Routes a toolkit's requests through its camera, which supplies the canvas, the main instance and
 * the selection and does the pushing and popping of toolkits. The constructor announces the
 * toolkit to the camera and the destructor takes it back. Without a camera, lookups answer null
 * and edit commands answer false.
 */
#include "platform/panelkit/GlyphToolkit.h"

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/Glyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/SelectGlyphTool.h"

GlyphToolkit::GlyphToolkit(CameraGlyph* camera) : m_camera(camera) {
    if (m_camera) {
        m_camera->toolkit_made(this);
    }
    if (GlyphCanvas* canvas = inq_glyph_canvas()) {
        set_canvas(canvas);
    }
}

GlyphToolkit::~GlyphToolkit() {
    if (m_camera) {
        m_camera->toolkit_going(this);
    }
}

void GlyphToolkit::camera_going() {
    // Cleared first, so that the destructor no longer calls toolkit_going on a deleted camera.
    m_camera = nullptr;
    set_canvas(nullptr);
}

GlyphCanvas* GlyphToolkit::inq_glyph_canvas() const {
    return m_camera ? m_camera->inq_canvas() : nullptr;
}

GlyphInstance* GlyphToolkit::inq_main() const {
    return m_camera ? m_camera->inq_main_instance() : nullptr;
}

GraphicTool* GlyphToolkit::get_tool(int id) {
    if (id == SelectGlyphTool::kId) {
        return new SelectGlyphTool(this);
    }
    return BasicToolkit::get_tool(id);
}

bool GlyphToolkit::command_edit_selected(int flag) {
    // The empty test must come before back(), which is undefined on an empty list.
    if (!m_camera || m_camera->inq_selection_list().empty()) {
        return false;
    }
    GlyphInstance instance(*m_camera->inq_selection_list().back());
    Glyph* glyph = instance.inq_glyph();
    GlyphToolkit* toolkit = glyph ? glyph->inq_sub_editor_toolkit(m_camera, &instance) : nullptr;
    if (!toolkit) {
        return false;
    }
    m_camera->push_toolkit(toolkit, flag);
    return true;
}

bool GlyphToolkit::command_unedit(int flag) {
    return m_camera && m_camera->pop_toolkit(flag);
}

bool GlyphToolkit::command_edit_master(int flag) {
    if (!m_camera) {
        return false;
    }
    m_camera->revert_to_master_toolkit(flag);
    return true;
}
