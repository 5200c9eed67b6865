/*
 * Keeps the view's path of glyphs and turns it into the transform that holds the view node still.
 * Setting a new instance or a notice from the watcher leads to compute_transform, which inverts
 * the path product and then refreshes the light-box frames. The path can also be split at its last
 * non-affine node, into a part above the render node and a part from it to the view node. Frame
 * roots are added and cleared separately from the path.
 */
#include "drawwindow/DWViewGlyph.h"

#include "compositor/core/CNodeGraph.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWLightBoxFrameGlyph.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWViewInstanceWatcher.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"

DWViewGlyph::DWViewGlyph(DWSceneEditor* editor) : m_editor(editor) {}

// The watcher was given this glyph, so it goes first. Light-box frames are deleted here, but the
// plain roots in m_frames are not.
DWViewGlyph::~DWViewGlyph() {
    m_watcher.reset();
    m_current.reset();
    for (DWLightBoxFrameGlyph* glyph : m_lb_frames) {
        delete glyph;
    }
}

// With column 2 reduced to 0, 0, 1, 0, whether the matrix can be inverted depends only on rows and
// columns 0, 1 and 3.
Matrix44 DWViewGlyph::flatten(Matrix44 m) {
    m.elem(0, 2) = 0;
    m.elem(1, 2) = 0;
    m.elem(2, 0) = 0;
    m.elem(2, 3) = 0;
    m.elem(3, 2) = 0;
    m.elem(2, 2) = 1;
    return m;
}

void DWViewGlyph::set_view_instance(std::unique_ptr<GlyphInstance> instance) {
    m_watcher.reset();
    m_current.reset();
    if (instance) {
        // Below the camera, its content group and this glyph: the path
        // starts at the root glyph.
        GlyphInstance below = instance->without_first_steps(3);
        // The target glyph is set again explicitly after the steps are cut.
        below.set_glyph(instance->inq_glyph());
        instance.reset();
        m_watcher = std::make_unique<DWViewInstanceWatcher>(below, this);
        m_current = std::make_unique<GlyphInstance>(below);
        if (m_editor != nullptr) {
            m_editor->view_changed(false);
        }
    }
    compute_transform();
}

std::vector<CNode*> DWViewGlyph::path_nodes() const {
    std::vector<CNode*> nodes;
    if (!m_current) {
        return nodes;
    }
    for (int i = 0; i < m_current->inq_num_steps(); ++i) {
        auto* glyph = dynamic_cast<DWNodeGlyph*>(m_current->inq_step_glyph(i));
        // A step without a node glyph still adds a null, so indexes into the result match the
        // steps of the instance.
        nodes.push_back(glyph != nullptr ? glyph->inq_node() : nullptr);
    }
    return nodes;
}

Matrix44 DWViewGlyph::path_product(int frame, size_t from, size_t to) const {
    const std::vector<CNode*> nodes = path_nodes();
    Matrix44 m;
    for (size_t i = from; i < to && i < nodes.size(); ++i) {
        auto* node = dynamic_cast<DWNode*>(nodes[i]);
        if (node == nullptr) {
            continue;
        }
        // Last means last on the whole path, not in the range. For nodes A, B, V with V not
        // fielding, the full range gives A * B, and the range [0, 1) gives A.
        const bool last = i + 1 == nodes.size();
        if (!last || node->inq_is_fielding()) {
            m = m * node->inq_node_transform(frame);
        }
    }
    return flatten(m);
}

Matrix44 DWViewGlyph::inq_transform(int frame) const {
    if (!m_current) {
        return Matrix44();
    }
    return path_product(frame, 0, path_nodes().size());
}

bool DWViewGlyph::inq_view_affine() const {
    for (CNode* node : path_nodes()) {
        auto* dw = dynamic_cast<DWNode*>(node);
        if (dw != nullptr && !dw->inq_is_affine()) {
            return false;
        }
    }
    return true;
}

namespace {

CNode* graph_root(DWSceneEditor* editor) {
    if (editor == nullptr || editor->inq_scene() == nullptr ||
        editor->inq_scene()->inq_graph() == nullptr) {
        return nullptr;
    }
    return editor->inq_scene()->inq_graph()->inq_root_node();
}

// The index of the last node of the path that is not affine; -1 when all
// are.
int last_non_affine(const std::vector<CNode*>& nodes) {
    // Searches from the view node upwards: for affine, non-affine, affine the answer is 1. Null
    // entries and nodes that are not DWNodes are passed over.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
        auto* dw = dynamic_cast<DWNode*>(nodes[i]);
        if (dw != nullptr && !dw->inq_is_affine()) {
            return i;
        }
    }
    return -1;
}

}  // namespace

CNode* DWViewGlyph::inq_render_node() const {
    const int at = last_non_affine(path_nodes());
    // A wholly affine or empty path falls back to the graph's root node, which is null without an
    // editor, scene or graph.
    return at >= 0 ? path_nodes()[at] : graph_root(m_editor);
}

Matrix44 DWViewGlyph::inq_root_to_render_transform(int frame) const {
    const int at = last_non_affine(path_nodes());
    if (at < 0) {
        return Matrix44();
    }
    // Stops before the render node, whose own transform belongs to inq_render_to_view_transform.
    // With three nodes and the render node at 1, the ranges are [0, 1) and [1, 3).
    return path_product(frame, 0, static_cast<size_t>(at));
}

Matrix44 DWViewGlyph::inq_render_to_view_transform(int frame) const {
    const std::vector<CNode*> nodes = path_nodes();
    const int at = last_non_affine(nodes);
    if (at < 0) {
        return inq_transform(frame);
    }
    return path_product(frame, static_cast<size_t>(at), nodes.size());
}

KRVString DWViewGlyph::inq_view_node_name() const {
    if (!m_watcher) {
        return KRVString();
    }
    auto* glyph = dynamic_cast<DWNodeGlyph*>(m_watcher->inq_instance().inq_glyph());
    if (glyph == nullptr || glyph->inq_node() == nullptr) {
        return KRVString();
    }
    return glyph->inq_node()->inq_name();
}

void DWViewGlyph::compute_transform() {
    // Starting from the identity covers both a missing view node and a failed inversion.
    m_view_transform = Matrix44();
    if (m_current) {
        const int frame = m_editor != nullptr ? m_editor->inq_frame_no() : 1;
        bool ok = false;
        Matrix44 inverse = inq_transform(frame).inverse(&ok);
        if (ok) {
            m_view_transform = inverse;
        } else {
            cerrp << "DW failed to invert view transform\n";
        }
    }
    for (DWLightBoxFrameGlyph* glyph : m_lb_frames) {
        // Redraw is requested on both sides of the change, once with the old transform and once
        // with the new.
        glyph->need_redraw();
        glyph->compute_transform();
        glyph->signal_watchers();
        glyph->need_redraw();
    }
    propogate(false);
}

void DWViewGlyph::insert_frame(DWNodeGlyph* root) {
    if (root == nullptr) {
        return;
    }
    DWFrameEditor* frame_editor = root->inq_frame_editor();
    if (frame_editor == nullptr || !frame_editor->inq_light_box_mode()) {
        m_frames.push_back(root);
        // The rendered image, when it leads the list, stays under the boxes.
        const bool render_first =
            inq_num_subs() > 0 && dynamic_cast<DWRenderGlyph*>(inq_sub(0)) != nullptr;
        // Index 1 puts the root just after a leading render glyph; otherwise it goes in at 0.
        add_sub(root, render_first ? 1 : 0, false);
        return;
    }
    auto* frame = new DWLightBoxFrameGlyph(this, frame_editor);
    add_sub(frame, -1, false);
    frame->need_redraw();
    frame->compute_transform();
    frame->signal_watchers();
    frame->need_redraw();
    frame->add_sub(root, -1, false);
    m_lb_frames.push_back(frame);
}

void DWViewGlyph::clear_view_frames() {
    m_frames.clear();
    std::vector<DWLightBoxFrameGlyph*> frames;
    // The member list is emptied before the deletions, so it never holds a deleted frame.
    frames.swap(m_lb_frames);
    for (DWLightBoxFrameGlyph* frame : frames) {
        delete frame;
    }
}

void DWViewGlyph::watcher_notified() {
    // The transform is brought up to date before the editor hears of the change.
    compute_transform();
    if (m_editor != nullptr) {
        m_editor->view_changed(false);
    }
    need_resize();
}
