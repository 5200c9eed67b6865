#pragma once
// SceneGraphContext: what every scene-graph display, tool and edit works on:
// the graph shown, the canvas showing it, the zoom-level graphic and a
// printing flag, plus the window's message field and the connection-rule
// message waiting to be shown there.
//
// The context owns the zoom-level graphic (the canvas shows it only at
// levels 2 and 3). Without a graphic the zoom level is the process-wide
// one. Messages go to the sink the window installs; without one they are
// only remembered (inq_last_message), so portable code and tests need no
// window.

#include <functional>
#include <memory>

#include "platform/krvlib/KRVString.h"

class CNode;
class CNodeGraph;
class GraphicCanvas_PBC;
class ZoomLevelGraphic;

class SceneGraphContext {
  public:
    SceneGraphContext(GraphicCanvas_PBC* canvas, CNodeGraph* graph);
    SceneGraphContext(const SceneGraphContext&) = delete;
    SceneGraphContext& operator=(const SceneGraphContext&) = delete;
    ~SceneGraphContext();

    CNodeGraph* inq_graph() const { return m_graph; }
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    ZoomLevelGraphic* inq_zoom_graphic() const { return m_zoom.get(); }
    // 1 "Full Size", 2 "Intermediate" or 3 "Global".
    int inq_zoom_level() const;
    bool inq_printing() const { return m_printing; }
    void set_printing(bool on) { m_printing = on; }

    // The window's message field.
    void set_message_sink(std::function<void(const KRVString&)> sink) { m_sink = std::move(sink); }
    void set_message(const KRVString& text);
    const KRVString& inq_last_message() const { return m_last_message; }
    // A connection-rule message (ConnectionRuleMessage) for the next
    // show_rule_message; with keep false it is shown once only.
    void set_rule_message(int code, bool keep);
    // Shows the pending rule message when it differs from the one shown;
    // answers keep.
    bool show_rule_message();
    int inq_shown_rule_code() const { return m_shown_code; }

    // The modifier keys of the gesture under way (the pointer tool sets
    // them); Shift extends the selection.
    void set_modifiers(int modifiers) { m_modifiers = modifiers; }
    int inq_modifiers() const { return m_modifiers; }
    bool inq_extend_selection() const { return (m_modifiers & 1) != 0; }

    // Told when a node display is selected or unselected, so the window
    // keeps the exposure sheet's selection in step.
    void set_selection_hook(std::function<void(CNode*, bool)> hook) {
        m_selection_hook = std::move(hook);
    }
    void node_selection_changed(CNode* node, bool selected);

    // After a wire edit the exposure sheet's columns follow the graph's
    // order: set_column_order_needs_recheck asks the sheet to check at its
    // next update, check_column_order checks now. Both reach the sheet
    // through the hook the window installs (its argument: at once); without
    // one only the request is remembered.
    void set_column_order_hook(std::function<void(bool)> hook) {
        m_column_order_hook = std::move(hook);
    }
    void set_column_order_needs_recheck();
    void check_column_order();
    bool inq_column_order_needs_recheck() const { return m_column_recheck; }
    void clear_column_order_needs_recheck() { m_column_recheck = false; }

    // Shown camera nodes (not hidden) of the graph, and whether their
    // outputs are shown (0 or 1: an output node hidden behind a single
    // camera takes the camera's output channel with it).
    int inq_n_shown_cameras() const;
    void set_camera_outputs_shown(int shown);

  private:
    GraphicCanvas_PBC* m_canvas;
    CNodeGraph* m_graph;
    std::unique_ptr<ZoomLevelGraphic> m_zoom;
    bool m_printing = false;
    std::function<void(const KRVString&)> m_sink;
    KRVString m_last_message;
    int m_pending_code = 0;
    int m_shown_code = 0;
    bool m_keep = false;
    bool m_column_recheck = false;
    int m_modifiers = 0;
    std::function<void(CNode*, bool)> m_selection_hook;
    std::function<void(bool)> m_column_order_hook;
};
