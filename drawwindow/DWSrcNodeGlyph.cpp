/*
 * Keeps the image box and transform of a source node for one frame and draws, bounds and picks the
 * glyph from them. set_bounds refreshes both members, and inq_dw_bounds combines them for drawing
 * and for the glyph's bounds, so neither sees a change to the node until set_bounds runs again.
 */
#include "drawwindow/DWSrcNodeGlyph.h"

#include "drawwindow/DWNodeColourPrefs.h"
#include "xsheet/model/DWNode.h"

DWSrcNodeGlyph::DWSrcNodeGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch)
    : DWNodeGlyph(frame_editor, node, watch) {
    set_draw_box(true);
    set_bounds();
}

DWSrcNodeGlyph::~DWSrcNodeGlyph() = default;

void DWSrcNodeGlyph::set_bounds() {
    DWNode* node = inq_node();
    // Reset first, so a node that has since been disabled leaves no old box behind.
    m_image_box.set_empty();
    m_node_transform = Matrix44();
    if (node != nullptr && !node->inq_is_disabled() && !node->inq_is_temp_disabled()) {
        m_node_transform = node->inq_node_transform(inq_frame_no());
        m_image_box = node->inq_bounding_box(inq_frame_no());
    }
    // The tag's label widens the box through the base.
    DWNodeGlyph::set_bounds();
    BoundingBox box = inq_bounds();
    // Joined to the base's bounds instead of replacing them, so the label's area is kept.
    box.add(inq_dw_bounds());
    Glyph::set_bounds(box);
    set_dw_bounds();
}

BoundingBox DWSrcNodeGlyph::inq_dw_bounds() const {
    // An empty box is returned as it is, without being put through the transform.
    if (m_image_box.is_empty()) {
        return m_image_box;
    }
    return m_node_transform * m_image_box;
}

KRVColour DWSrcNodeGlyph::inq_selected_colour() const {
    return inq_dwnode_colour_prefs()->inq_src_node_selected_colour();
}

KRVColour DWSrcNodeGlyph::inq_unselected_colour() const {
    return inq_dwnode_colour_prefs()->inq_src_node_colour();
}

void DWSrcNodeGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    DWNode* node = inq_node();
    if (node == nullptr || node->inq_is_disabled() || node->inq_is_temp_disabled() ||
        !inq_should_draw()) {
        return;
    }
    draw_border(painter, inq_dw_bounds().inq_rectangle(),
                is_selected() ? inq_selected_colour() : inq_unselected_colour());
}

double DWSrcNodeGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    // Refuses the pick under other key modes before the base measures any distance.
    if (type != 0 && type != 103) {
        return -1;
    }
    return DWNodeGlyph::get_selection_distance(p, type, cyclic);
}
