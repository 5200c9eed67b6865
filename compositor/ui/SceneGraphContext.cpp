/*
 * Ties a graph, its canvas and its zoom gauge together and passes messages, selections and
 * column-order requests to the window's hooks. A missing hook is allowed throughout: messages and
 * column requests are still recorded, while a selection change is dropped.
 */
#include "compositor/ui/SceneGraphContext.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/ConnectionRuleMessage.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/DWNode.h"

// Members after m_zoom are not yet constructed when the gauge receives this pointer, so its
// constructor may use just the canvas and the graph.
SceneGraphContext::SceneGraphContext(GraphicCanvas_PBC* canvas, CNodeGraph* graph)
    : m_canvas(canvas), m_graph(graph), m_zoom(new ZoomLevelGraphic(this)) {}

// The gauge is taken off its canvas without being deleted, because m_zoom destroys it after this
// body. A canvas showing it must therefore still exist.
SceneGraphContext::~SceneGraphContext() {
    if (m_zoom != nullptr && m_zoom->inq_canvas() != nullptr) {
        m_zoom->inq_canvas()->remove_graphic(m_zoom.get(), false);
    }
}

int SceneGraphContext::inq_zoom_level() const {
    return m_zoom != nullptr ? m_zoom->inq_level() : ZoomLevelGraphic::inq_process_level();
}

void SceneGraphContext::set_message(const KRVString& text) {
    m_last_message = text;
    if (m_sink) {
        m_sink(text);
    }
}

void SceneGraphContext::set_rule_message(int code, bool keep) {
    m_pending_code = code;
    m_keep = keep;
}

// After set_rule_message(5, false), the first call sends text 5, resets the pending code to 0 and
// answers false; the next call sends the text for code 0. With keep true, code 5 stays pending and
// repeated calls send nothing new.
bool SceneGraphContext::show_rule_message() {
    if (m_pending_code != m_shown_code) {
        m_shown_code = m_pending_code;
        set_message(ConnectionRuleMessage::text(m_pending_code));
    }
    if (!m_keep) {
        m_pending_code = 0;
    }
    return m_keep;
}

void SceneGraphContext::node_selection_changed(CNode* node, bool selected) {
    if (m_selection_hook) {
        m_selection_hook(node, selected);
    }
}

void SceneGraphContext::set_column_order_needs_recheck() {
    m_column_recheck = true;
    if (m_column_order_hook) {
        m_column_order_hook(false);
    }
}

void SceneGraphContext::check_column_order() {
    // Raised before the hook runs, so a hook that clears the flag has the last word.
    m_column_recheck = true;
    if (m_column_order_hook) {
        m_column_order_hook(true);
    }
}

int SceneGraphContext::inq_n_shown_cameras() const {
    int n = 0;
    if (m_graph == nullptr) {
        return n;
    }
    for (KRVObject* object : *m_graph->inq_nodes_list()) {
        auto* dw = dynamic_cast<DWNode*>(object);
        if (dw != nullptr && dw->inq_is_camera() && !dw->inq_hidden()) {
            ++n;
        }
    }
    return n;
}

void SceneGraphContext::set_camera_outputs_shown(int shown) {
    if (m_graph == nullptr) {
        return;
    }
    // Hidden cameras keep their output channels as they are, matching the cameras that
    // inq_n_shown_cameras counts.
    for (KRVObject* object : *m_graph->inq_nodes_list()) {
        auto* dw = dynamic_cast<DWNode*>(object);
        if (dw != nullptr && dw->inq_is_camera() && !dw->inq_hidden()) {
            dw->show_output_channel(shown != 0);
        }
    }
}
