/*
 * Gives a compositor node a box that encloses its children. Children are registered with
 * add_child, then set_bounds fetches the node's transform and set_dw_bounds merges the children's
 * boxes. If everything lies at depth zero the result is one flat box; otherwise it is a list of
 * planes, each with its own depth, and the flat boxes are emptied. Drawing relies on that: an
 * empty box gets no border.
 */
#include "drawwindow/DWCompositorGlyph.h"

#include <cmath>

#include "drawwindow/DWNodeColourPrefs.h"
#include "xsheet/model/DWNode.h"

DWCompositorGlyph::DWCompositorGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch)
    : DWNodeGlyph(frame_editor, node, watch),
      m_children(std::make_unique<std::vector<DWNodeGlyph*>>()) {
    if (node != nullptr) {
        // The box is shown and pickable only when more than one connection feeds the node.
        set_draw_box(node->inq_n_input_channels() >= 1 &&
                     node->inq_in_connections_list().count() > 1);
        set_bounds();
    }
}

DWCompositorGlyph::~DWCompositorGlyph() = default;

// The child becomes both a sub-glyph and an entry in m_children, from which the bounds are
// computed. After remove_children the list is gone and further children are ignored.
void DWCompositorGlyph::add_child(DWNodeGlyph* child) {
    if (!m_children || child == nullptr) {
        return;
    }
    add_sub(child, -1, false);
    m_children->push_back(child);
}

void DWCompositorGlyph::remove_children() {
    // Only the list is dropped; the children are not removed as sub-glyphs here. From then on
    // set_dw_bounds returns at once and the last computed boxes stay.
    m_children.reset();
}

void DWCompositorGlyph::set_bounds() {
    // Starting from the identity lets a disabled node pass its children's box through unchanged.
    m_transform = Matrix44();
    DWNode* node = inq_node();
    if (node != nullptr && !node->inq_is_disabled() && !node->inq_is_temp_disabled()) {
        m_transform = node->inq_node_transform(inq_frame_no());
    }
    DWNodeGlyph::set_bounds();
    // Parents are not recomputed from here: need_resize passes the change
    // up once, and the frame editor settles a whole tree from its leaves.
    // Passing it up from every glyph's own set_bounds would walk each path
    // to the root again for every glyph on it.
    set_dw_bounds();
}

void DWCompositorGlyph::set_dw_bounds() {
    if (!m_children) {
        return;
    }
    bool multi_plane = false;
    for (DWNodeGlyph* child : *m_children) {
        // One child off depth zero is enough to make the whole compositor multi-plane; the
        // tolerance absorbs rounding. A nested compositor that already has planes does the same,
        // unless its node is a source image.
        if (std::fabs(child->inq_z_depth()) > 0.0001) {
            multi_plane = true;
        }
        auto* comp = dynamic_cast<DWCompositorGlyph*>(child);
        const bool source =
            child->inq_node() != nullptr && child->inq_node()->inq_is_source_image_node();
        if (!source && comp != nullptr && comp->inq_mp_bounds() != nullptr) {
            multi_plane = true;
        }
    }
    if (!multi_plane) {
        m_mp_bounds.reset();
        BoundingBox box;
        for (DWNodeGlyph* child : *m_children) {
            BoundingBox b = child->inq_dw_bounds();
            if (!b.is_empty()) {
                box.add(b);
            }
        }
        m_bounds_without_transform = box;
        // An empty box is kept empty instead of being sent through the transform.
        if (box.is_empty()) {
            m_bounds_with_transform.set_empty();
        } else {
            m_bounds_with_transform = m_transform * box;
        }
        return;
    }
    // Nested planes are copied into one flat list, so this glyph owns its entries and a child can
    // rebuild its own. A plain child at depth 0.5 beside a nested compositor with two planes gives
    // three entries.
    m_mp_bounds = std::make_unique<std::vector<std::unique_ptr<DWMPBounds>>>();
    for (DWNodeGlyph* child : *m_children) {
        auto* comp = dynamic_cast<DWCompositorGlyph*>(child);
        if (comp != nullptr && comp->inq_mp_bounds() != nullptr) {
            for (const auto& plane : *comp->inq_mp_bounds()) {
                m_mp_bounds->push_back(std::make_unique<DWMPBounds>(*plane));
            }
        } else {
            m_mp_bounds->push_back(std::make_unique<DWMPBounds>(
                child->inq_dw_bounds(), static_cast<float>(child->inq_z_depth())));
        }
    }
    m_bounds_without_transform.set_empty();
    m_bounds_with_transform.set_empty();
}

KRVColour DWCompositorGlyph::inq_selected_colour() const {
    return inq_dwnode_colour_prefs()->inq_compositor_node_selected_colour();
}

KRVColour DWCompositorGlyph::inq_unselected_colour() const {
    return inq_dwnode_colour_prefs()->inq_compositor_node_colour();
}

void DWCompositorGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    DWNode* node = inq_node();
    if (node == nullptr || node->inq_is_disabled() || node->inq_is_temp_disabled() ||
        !inq_should_draw() || m_bounds_with_transform.is_empty()) {
        return;
    }
    draw_border(painter, inq_dw_bounds().inq_rectangle(),
                is_selected() ? inq_selected_colour() : inq_unselected_colour());
}

// Adds a dark green border for a selected node. Unlike do_draw_self it also requires the draw box,
// so a compositor built with a single connection does not get it.
void DWCompositorGlyph::do_draw_self_selected(GraphicCanvasPainter_PBC* painter) {
    DWNode* node = inq_node();
    if (node == nullptr || node->inq_is_disabled() || node->inq_is_temp_disabled() ||
        !inq_should_draw() || !inq_draw_box() || !is_selected() ||
        m_bounds_with_transform.is_empty()) {
        return;
    }
    draw_border(painter, inq_dw_bounds().inq_rectangle(), KRVColour(0, 0.5, 0));
}

double DWCompositorGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    // Only pick types 0 and 105 can hit a compositor, and only one with a draw box; -1 means no
    // hit.
    if ((type != 0 && type != 105) || !inq_draw_box()) {
        return -1;
    }
    return DWNodeGlyph::get_selection_distance(p, type, cyclic);
}
