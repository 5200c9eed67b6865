/*
 * Builds the glyphs of one frame from the scene's node graph, links them along its connections and
 * keeps them until destruction. The build first makes a glyph for each node and records it in the
 * node table, then uses the table to hang each glyph under the compositors it feeds, and ends by
 * taking the camera's rectangle and settling the bounds. Later frame and camera changes reuse that
 * tree and settle the bounds again from the leaves up. The glyph list, camera first, is what
 * teardown deletes from.
 */
#include "drawwindow/DWFrameEditor.h"

#include <unordered_set>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "coversheet/KRVCamera.h"
#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/DWCompositorGlyph.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWSrcNodeGlyph.h"
#include "drawwindow/DWUIFactory.h"
#include "drawwindow/DWViewGlyph.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/Traversal.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"

DWFrameEditor::DWFrameEditor(DWSceneEditor* editor, int frame)
    : m_scene_editor(editor), m_frame(frame) {
    build_glyph_hierarchy();
}

// The light-box members are set before the body runs, so they already hold while the glyphs are
// being built.
DWFrameEditor::DWFrameEditor(DWSceneEditor* editor, int frame, float value)
    : m_scene_editor(editor), m_frame(frame), m_light_box_mode(true), m_light_box_value(value) {
    build_glyph_hierarchy();
}

DWFrameEditor::~DWFrameEditor() {
    delete_glyph_hierarchy();
}

const Glyph* DWFrameEditor::inq_camera_glyph() const {
    return m_camera_glyph;
}

// A null node gives null, since no key is null; the linking loop relies on this for a connection
// without an input channel.
Glyph* DWFrameEditor::lookup_node(CNode* node) const {
    auto it = m_node_table.find(node);
    return it != m_node_table.end() ? it->second : nullptr;
}

namespace {

// Recomputes the bounds of a glyph tree from the leaves up, each glyph
// once, so that a compositor sees its children's final boxes. Walking up
// from every leaf instead would visit shared glyphs once per path.
void settle_bounds(Glyph* glyph, std::unordered_set<Glyph*>& done) {
    if (!done.insert(glyph).second) {
        return;
    }
    // With A feeding B and C, and both feeding D, a call on D settles A, B, C, D in that order;
    // the second visit to A returns at once.
    for (int i = 0; i < glyph->inq_num_subs(); ++i) {
        settle_bounds(glyph->inq_sub(i), done);
    }
    glyph->set_bounds();
}

}  // namespace

void DWFrameEditor::build_glyph_hierarchy() {
    m_glyphs.clear();
    KRVScene* scene = m_scene_editor != nullptr ? m_scene_editor->inq_scene() : nullptr;
    CNodeGraph* graph = scene != nullptr ? scene->inq_graph() : nullptr;
    CNode* root = graph != nullptr ? graph->inq_root_node() : nullptr;
    KRVLinkedList* nodes = root != nullptr ? root->inq_descendents(true, true) : nullptr;
    // Without a scene, graph or root the list is empty, so both loops do nothing and the frame
    // holds just its camera glyph.
    if (nodes == nullptr) {
        nodes = new KRVLinkedList(false);
    }
    if (root != nullptr) {
        nodes->add(root);
    }
    for (KRVObject* obj : *nodes) {
        auto* node = dynamic_cast<DWNode*>(obj);
        // A node of another type gets no table entry, so the linking loop finds no glyph for it
        // and passes it over.
        if (node == nullptr) {
            continue;
        }
        Glyph* glyph = nullptr;
        std::unique_ptr<DWNodeEditor> editor(
            DWUIFactory::create_node_editor(node->class_name(), this, node));
        if (editor != nullptr && editor->inq_has_glyph()) {
            glyph = editor->inq_glyph();
        }
        if (glyph != nullptr) {
            // The glyph owns its editor from now on.
            (void)editor.release();
        } else if (editor != nullptr) {
            // An editor without a glyph is kept until teardown, and its node gets one of the
            // default glyphs below.
            m_editors.push_back(std::move(editor));
        }
        if (glyph == nullptr) {
            if (node->inq_is_source_image_node()) {
                glyph = new DWSrcNodeGlyph(this, node, true);
            } else {
                glyph = new DWCompositorGlyph(this, node, true);
            }
        }
        m_node_table[node] = glyph;
        // Inserting at the front reverses the list: nodes 1, 2, 3 end as 3, 2, 1.
        m_glyphs.insert(m_glyphs.begin(), glyph);
    }
    // Linking needs a second pass because a downstream node may come later in the list than a node
    // feeding it, and its glyph must already exist.
    for (KRVObject* obj : *nodes) {
        auto* node = static_cast<CNode*>(obj);
        auto* child = dynamic_cast<DWNodeGlyph*>(lookup_node(node));
        if (child == nullptr) {
            continue;
        }
        const KRVLinkedList outs = node->inq_out_connections_list();
        for (KRVObject* c : outs) {
            auto* connection = static_cast<CNodeConnection*>(c);
            CNodeChannel* input = connection->inq_input_channel();
            CNode* downstream = input != nullptr ? input->inq_node() : nullptr;
            auto* parent = dynamic_cast<DWCompositorGlyph*>(lookup_node(downstream));
            // Just compositor glyphs take children; a connection into a node with another kind of
            // glyph, or with none, links nothing.
            if (parent != nullptr) {
                parent->add_child(child);
            }
        }
    }
    m_root_glyph = root != nullptr ? dynamic_cast<DWNodeGlyph*>(lookup_node(root)) : nullptr;
    if (m_root_glyph != nullptr && m_scene_editor != nullptr &&
        m_scene_editor->inq_view_glyph() != nullptr) {
        m_scene_editor->inq_view_glyph()->insert_frame(m_root_glyph);
    }
    m_camera_glyph = new DWCameraGlyph(this);
    if (m_root_glyph != nullptr) {
        m_root_glyph->add_sub(m_camera_glyph, 0, false);
    }
    // The camera glyph must end up at the very front, because change_to_frame treats the first
    // entry apart from the node glyphs.
    m_glyphs.insert(m_glyphs.begin(), m_camera_glyph);
    delete nodes;
    // Settles the bounds too, once the camera's rectangle is known: the
    // camera node's glyph covers the marks, and a drag preview of it is
    // redrawn away only within those bounds.
    camera_changed();
}

void DWFrameEditor::delete_glyph_hierarchy() {
    // Compositors forget their children before the first deletion, so that no children list is
    // left pointing at a deleted glyph.
    for (Glyph* glyph : m_glyphs) {
        if (auto* comp = dynamic_cast<DWCompositorGlyph*>(glyph)) {
            comp->remove_children();
        }
    }
    // Every glyph is owned here (none by its groups): deleting one takes it
    // out of its parents and drops the selections through it.
    GlyphPtrEDList glyphs;
    // The swap empties the member list first, so nothing reached from a glyph's destructor can
    // find a half-deleted list in it.
    glyphs.swap(m_glyphs);
    for (Glyph* glyph : glyphs) {
        delete glyph;
    }
    m_root_glyph = nullptr;
    m_camera_glyph = nullptr;
    m_node_table.clear();
    // The remaining node editors go last, after the glyphs of their nodes.
    m_editors.clear();
}

void DWFrameEditor::change_to_frame(int frame) {
    m_frame = frame;
    if (m_glyphs.empty()) {
        return;
    }
    m_glyphs.front()->set_bounds();
    for (size_t i = 1; i < m_glyphs.size(); ++i) {
        if (auto* glyph = dynamic_cast<DWNodeGlyph*>(m_glyphs[i])) {
            glyph->change_to_frame(frame);
        }
    }
    // Bounds are settled after every node glyph has moved to the new frame, since a compositor's
    // box is built from its children's.
    if (m_root_glyph != nullptr) {
        std::unordered_set<Glyph*> done;
        settle_bounds(m_root_glyph, done);
        m_root_glyph->need_resize();
    }
}

void DWFrameEditor::camera_changed() {
    if (m_camera_glyph == nullptr) {
        return;
    }
    // Asked for before the rectangle changes and again at the end, so both the old and the new
    // marks are repainted.
    m_camera_glyph->need_redraw();
    KRVScene* scene = m_scene_editor != nullptr ? m_scene_editor->inq_scene() : nullptr;
    // Without a scene or a camera the marks keep their last rectangle, and the bounds are still
    // settled.
    if (scene != nullptr && scene->inq_camera() != nullptr) {
        m_camera_glyph->set_camera_rect(scene->inq_camera()->inq_camera_rect());
    }
    m_camera_glyph->set_bounds();
    if (m_root_glyph != nullptr) {
        std::unordered_set<Glyph*> done;
        settle_bounds(m_root_glyph, done);
        m_root_glyph->need_resize();
    }
    m_camera_glyph->need_redraw();
}

void DWFrameEditor::set_light_box(float value) {
    m_light_box_mode = true;
    m_light_box_value = value;
}

void DWFrameEditor::fade_gray(float& g) const {
    if (m_light_box_mode) {
        // Scales the distance from white: g = 0.2 with value 0.5 gives 1 - 0.8 x 0.5 = 0.6. A
        // value of 1 changes nothing and 0 gives white.
        g = 1 - (1 - g) * m_light_box_value;
    }
}

void DWFrameEditor::fade_colour(KRVColour& c) const {
    if (!m_light_box_mode) {
        return;
    }
    double r = 0;
    double g = 0;
    double b = 0;
    c.inq_rgb(r, g, b);
    const double v = m_light_box_value;
    // With value 0.5 the colour (1, 0.5, 0) becomes (1, 0.75, 0.5).
    c.set_rgb(1 - v * (1 - r), 1 - v * (1 - g), 1 - v * (1 - b));
}

// The walk ends at the first match, so when several nodes are selected in the graph just one glyph
// is selected here; without a match nothing changes.
void DWFrameEditor::select_glyph_for_first_selected_cnode(GlyphInstance* instance) {
    if (instance == nullptr) {
        return;
    }
    Traversal walk(*instance, 1);
    for (GlyphInstance* at = walk.next(); at != nullptr; at = walk.next()) {
        Glyph* glyph = at->inq_glyph();
        const int kind = glyph != nullptr ? glyph->inq_DG_type() : 0;
        auto* node_glyph = dynamic_cast<DWNodeGlyph*>(glyph);
        if ((kind == 100 || kind == 101) && node_glyph != nullptr &&
            node_glyph->inq_node() != nullptr && node_glyph->inq_node()->inq_is_selected()) {
            at->select(0);
            at->need_redraw();
            return;
        }
    }
}
