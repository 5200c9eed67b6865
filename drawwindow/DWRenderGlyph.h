#pragma once
// DWRenderGlyph: shows the background-rendered image of the scene editor's
// frame, under the view glyph. The scene editor hands it the node to
// render and drives it from its update pass and timer. The background
// worker is not part of the program yet: the glyph takes and counts the
// requests, renders nothing, and its poll never reports a new image.

#include "platform/panelkit/Glyph.h"

class CNode;
class DWSceneEditor;

class DWRenderGlyph : public Glyph {
  public:
    explicit DWRenderGlyph(DWSceneEditor* editor);
    ~DWRenderGlyph() override;

    // When the node or channel differs from the stored ones, stores both and
    // marks a rebuild as pending.
    void set_render_node(CNode* node, int channel);
    CNode* inq_render_node() const { return m_render_node; }
    int inq_channel() const { return m_channel; }
    // The graph changed: a rebuild and a full render are pending, and the
    // render restarts.
    void graph_changed();
    void flush_providers_on_rebuild() { m_flush_providers = true; }
    bool inq_flush_providers() const { return m_flush_providers; }
    void set_interactive(bool on) { m_interactive = on; }
    bool inq_interactive() const { return m_interactive; }
    virtual void restart(bool keep_previous);
    // True when a new image is ready to be drawn; never here.
    bool poll(bool from_timer);

    // What the glyph was asked, for the scene editor's callers to check.
    int inq_restart_count() const { return m_restarts; }
    bool inq_last_keep_previous() const { return m_last_keep_previous; }
    int inq_graph_changed_count() const { return m_graph_changes; }
    bool inq_rebuild_pending() const { return m_rebuild_pending; }
    DWSceneEditor* inq_scene_editor() const { return m_editor; }

  private:
    DWSceneEditor* m_editor;
    CNode* m_render_node = nullptr;
    int m_channel = 0;
    bool m_interactive = false;
    bool m_flush_providers = false;
    bool m_rebuild_pending = false;
    bool m_last_keep_previous = false;
    int m_restarts = 0;
    int m_graph_changes = 0;
};
