#include "drawwindow/DWRenderGlyph.h"

DWRenderGlyph::DWRenderGlyph(DWSceneEditor* editor) : m_editor(editor) {}

DWRenderGlyph::~DWRenderGlyph() = default;

void DWRenderGlyph::set_render_node(CNode* node, int channel) {
    if (node != m_render_node || channel != m_channel) {
        m_render_node = node;
        m_channel = channel;
        m_rebuild_pending = true;
    }
}

void DWRenderGlyph::graph_changed() {
    ++m_graph_changes;
    m_rebuild_pending = true;
    restart(false);
}

void DWRenderGlyph::restart(bool keep_previous) {
    ++m_restarts;
    m_last_keep_previous = keep_previous;
}

bool DWRenderGlyph::poll(bool) {
    return false;
}
