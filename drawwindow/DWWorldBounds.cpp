/*
 * Walks the node graph once per frame and gathers the boxes it finds in m_bounds. compute works
 * out the frame's matrix and camera box, then hands the root to node_bounds, which recurses
 * through the input connections and returns one box already transformed by the matrices on its
 * path. The recursion polls the panel that compute fetched, so it must not run before compute has
 * set m_panel.
 */
#include "drawwindow/DWWorldBounds.h"

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "coversheet/KRVCamera.h"
#include "drawwindow/DWSceneEditor.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/MessageAbortPanel.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/DWNode.h"

DWWorldBounds::DWWorldBounds(DWSceneEditor* editor) : m_editor(editor), m_root(nullptr) {
    KRVScene* scene = editor != nullptr ? editor->inq_scene() : nullptr;
    if (scene != nullptr && scene->inq_graph() != nullptr) {
        m_root = scene->inq_graph()->inq_root_node();
    }
}

bool DWWorldBounds::compute() {
    m_bounds.set_empty();
    m_panel = MessageAbortPanel::inq_message_abort_panel();
    m_panel->set_message("Calculating world bounds");
    m_panel->delayed_show_panel(0.5);
    KRVScene* scene = m_editor != nullptr ? m_editor->inq_scene() : nullptr;
    int length = 0;
    auto* root = dynamic_cast<XSNode*>(m_root);
    // The root's own column decides the length before the scene does. A null editor leaves m_root
    // null too, so length stays 0 and the loop that uses m_editor is not entered.
    if (root != nullptr && root->inq_column() != nullptr) {
        length = root->inq_column()->inq_scene_length();
    } else if (scene != nullptr) {
        length = scene->inq_scene_length();
    }
    bool finished = true;
    for (int f = 1; f <= length; ++f) {
        if (m_panel->inq_user_abort()) {
            finished = false;
            break;
        }
        bool ok = false;
        Matrix44 m = m_editor->inq_root_to_view_transform(f).inverse(&ok);
        // A transform without an inverse falls back on a default matrix, so the frame still
        // counts.
        if (!ok) {
            m = Matrix44();
        }
        if (scene != nullptr && scene->inq_camera() != nullptr) {
            m_bounds.add(m * BoundingBox(scene->inq_camera()->inq_camera_rect()));
        }
        if (m_root != nullptr) {
            BoundingBox b = node_bounds(m_root, f, m, false, 0);
            if (!b.is_empty()) {
                m_bounds.add(b);
            }
        }
    }
    m_panel->hide_panel();
    return finished;
}

BoundingBox DWWorldBounds::node_bounds(CNode* node, int frame, Matrix44 m, bool clip,
                                       double clip_depth) {
    BoundingBox result;
    if (m_panel->inq_user_abort()) {
        return result;
    }
    auto* dw = dynamic_cast<DWNode*>(node);
    if (dw == nullptr) {
        return result;
    }
    // Tested against the inherited depth before the node's own replaces it: with 5 inherited, a
    // node at 4.9 is dropped together with its inputs. If a node stays and sets 2, its inputs are
    // tested against 2 alone.
    if (clip && !(dw->inq_depth(frame) >= clip_depth)) {
        return result;
    }
    if (dw->inq_has_clip_depth()) {
        clip = true;
        clip_depth = dw->inq_clip_depth(frame);
    }
    // m is a copy, so sibling branches each start from their parent's matrix.
    m = m * dw->inq_node_transform(frame);
    if (dw->inq_is_source_image_node()) {
        const BoundingBox box = dw->inq_bounding_box(frame);
        if (!box.is_empty()) {
            result.add(m * box);
        }
        return result;
    }
    CNodeChannelSet* inputs = node->inq_inputs();
    const int n = inputs != nullptr ? inputs->inq_n_channels() : 0;
    for (int i = 0; i < n; ++i) {
        CNodeChannel* channel = inputs->inq_channel(i);
        if (channel == nullptr || channel->inq_connections_list() == nullptr) {
            continue;
        }
        for (KRVObject* obj : *channel->inq_connections_list()) {
            // The cast relies on the list holding only CNodeConnection objects.
            auto* connection = static_cast<CNodeConnection*>(obj);
            CNodeChannel* out = connection->inq_output_channel();
            CNode* source = out != nullptr ? out->inq_node() : nullptr;
            if (source == nullptr) {
                continue;
            }
            BoundingBox b = node_bounds(source, frame, m, clip, clip_depth);
            if (!b.is_empty()) {
                result.add(b);
            }
        }
    }
    return result;
}
