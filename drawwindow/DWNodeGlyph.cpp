/*
 * Draws, picks, selects and drags a node's box and its name tag. A pick measures the point against
 * the label and the box sides and leaves m_tag_hit, which do_select reads to start a tag drag.
 * While m_dragging_tag is set, drawing and transforming serve the tag; otherwise they go to the
 * subclass's dw_glyph hooks. The box corners are in drawing space but the label's rectangle is in
 * canvas units, so the instance transform has to link the two.
 */
#include "drawwindow/DWNodeGlyph.h"

#include <vector>

#include "compositor/ui/DisplayCNode.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWGraphSelection.h"
#include "drawwindow/DWNodeColumnWatcher.h"
#include "drawwindow/DWNodeGlyphTag.h"
#include "drawwindow/DWSceneEditor.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"

namespace {

// The starting value of the search for the nearest side, so large that a side at any ordinary
// distance replaces it.
constexpr double kNoSide = 1e100;

}  // namespace

DWNodeGlyph::DWNodeGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch)
    : m_node(node), m_frame_editor(frame_editor), m_tag(std::make_unique<DWNodeGlyphTag>(this)) {
    if (watch && node != nullptr && node->inq_column() != nullptr) {
        m_column_watcher = std::make_unique<DWNodeColumnWatcher>(node->inq_column(), this);
    }
}

// Defined here because the unique_ptr members need the complete watcher and tag types to delete
// them.
DWNodeGlyph::~DWNodeGlyph() = default;

DWSceneEditor* DWNodeGlyph::inq_scene_editor() const {
    return m_frame_editor != nullptr ? m_frame_editor->inq_scene_editor() : nullptr;
}

int DWNodeGlyph::inq_frame_no() const {
    return m_frame_editor != nullptr ? m_frame_editor->inq_frame_no() : 1;
}

bool DWNodeGlyph::inq_light_box_mode() const {
    return m_frame_editor != nullptr && m_frame_editor->inq_light_box_mode();
}

bool DWNodeGlyph::inq_show_boxes() const {
    DWSceneEditor* editor = inq_scene_editor();
    return editor != nullptr && editor->inq_show_boxes() != 0;
}

void DWNodeGlyph::signal_rerender() {
    if (DWSceneEditor* editor = inq_scene_editor()) {
        editor->view_changed(false);
    }
}

void DWNodeGlyph::signal_rerender_interactive() {
    if (DWSceneEditor* editor = inq_scene_editor()) {
        editor->view_interactive_changed();
    }
}

void DWNodeGlyph::register_active_toolkit(GlyphInstance* instance, KeyCell* cell) {
    if (DWSceneEditor* editor = inq_scene_editor()) {
        editor->register_active_toolkit(instance, cell);
    }
}

bool DWNodeGlyph::inq_node_display_selected() const {
    DisplayCNode* display = m_node != nullptr ? m_node->inq_display_node() : nullptr;
    return display != nullptr && display->is_selected();
}

void DWNodeGlyph::range_changed(int first, int last) {
    const int frame = inq_frame_no();
    if (frame >= first && frame <= last) {
        signal_rerender();
        need_resize();
    }
}

void DWNodeGlyph::change_to_frame(int) {
    set_bounds();
}

bool DWNodeGlyph::inq_should_draw() const {
    DWSceneEditor* editor = inq_scene_editor();
    // Without a scene editor the mode is 0 and the light-box test is passed over, so the draw-box
    // flag alone decides.
    const int mode = editor != nullptr ? editor->inq_show_boxes() : 0;
    if (mode == 2 || !m_draw_box) {
        return false;
    }
    if (mode == 1 && !inq_node_display_selected()) {
        return false;
    }
    if (inq_light_box_mode() && editor != nullptr && m_node != nullptr &&
        !editor->inq_is_light_box_node(m_node->inq_label())) {
        return false;
    }
    return true;
}

bool DWNodeGlyph::inq_show_tag() const {
    DWSceneEditor* editor = inq_scene_editor();
    const int mode = editor != nullptr ? editor->inq_show_tags() : 0;
    // Mode 0 shows every tag, mode 1 only that of a node selected in the scene graph, and other
    // modes none. A missing scene editor counts as mode 0.
    return mode == 0 || (mode == 1 && inq_node_display_selected());
}

bool DWNodeGlyph::inq_corners_into(Vector2 corners[4]) const {
    const BoundingBox box = use_transformed() ? inq_dw_bounds() : inq_dw_bounds_no_transform();
    if (box.is_empty()) {
        for (int i = 0; i < 4; ++i) {
            corners[i] = Vector2(0, 0);
        }
        return true;
    }
    const Vector2 lo = box.inq_min();
    const Vector2 hi = box.inq_max();
    // The order gives stored tag positions their meaning: side i runs from corner i to the next,
    // so 0 is the right side going down, 1 the bottom, 2 the left and 3 the top. Changing it would
    // move every saved tag.
    corners[0] = Vector2(hi.x, hi.y);
    corners[1] = Vector2(hi.x, lo.y);
    corners[2] = Vector2(lo.x, lo.y);
    corners[3] = Vector2(lo.x, hi.y);
    return false;
}

Vector2* DWNodeGlyph::inq_corners() const {
    auto* corners = new Vector2[4];
    inq_corners_into(corners);
    return corners;
}

GlyphInstance DWNodeGlyph::inq_current_instance() const {
    // Collects the glyphs below the topmost one while climbing, then walks them backwards, because
    // edges are pushed from the top down. For camera, group, this glyph, the chain holds this
    // glyph and the group, and the edges become camera to group, then group to this glyph.
    std::vector<const Glyph*> chain;
    const Glyph* top = this;
    while (!top->inq_parents().empty()) {
        chain.push_back(top);
        top = top->inq_parents().front();
    }
    GlyphInstance instance(const_cast<Glyph*>(top));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Glyph* parent = (*it)->inq_parents().front();
        instance.push_edge(parent, parent->inq_offset_for(*it));
    }
    return instance;
}

Matrix44 DWNodeGlyph::inq_instance_transform() const {
    return inq_current_instance().inq_transform();
}

void DWNodeGlyph::draw_border(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                              const KRVColour& colour) {
    // Fading works on a copy, and the box and the tag's frame both use the result.
    KRVColour faded = colour;
    if (m_frame_editor != nullptr) {
        m_frame_editor->fade_colour(faded);
    }
    stroke_rect(painter, rect, faded);
    if (inq_show_tag() && m_node != nullptr) {
        m_tag->draw(painter, m_node->inq_dw_tag_pos(), nullptr, faded, m_dragging_tag);
    }
}

void DWNodeGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                               KRVDrawState state) {
    // In a tag drag the matrix belongs to the tag alone, so the box is left to the overload that
    // takes no matrix.
    if (m_dragging_tag) {
        do_draw_tag(painter, m, state);
        do_draw_self(painter);
        return;
    }
    // The tag is drawn at its stored position here, since do_draw_tag applies m only during a tag
    // drag.
    if (inq_tag_will_drag()) {
        do_draw_tag(painter, m, state);
    }
    dw_glyph_draw_self(painter, m, state);
}

void DWNodeGlyph::do_draw_self(GraphicCanvasPainter_PBC*) {}

void DWNodeGlyph::do_draw_tag(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                              KRVDrawState state) {
    if (m_node == nullptr) {
        return;
    }
    double pos = m_node->inq_dw_tag_pos();
    // The tag's point is moved by m and then brought back to the nearest side, so it slides along
    // the border. With a box from (0, 0) to (10, 10), position 0.5 is (10, 5); a move by (3, -2)
    // gives (13, 3), which lands on side 0 at 0.7.
    if (m != nullptr && m_dragging_tag) {
        Vector2 corners[4];
        const bool empty = inq_corners_into(corners);
        pos = DWNodeGlyphTag::position_of(corners, empty,
                                          *m * DWNodeGlyphTag::point_of(corners, empty, pos));
    }
    m_tag->draw(painter, pos, nullptr, KRVColour(0, 0, 0), state == KRVDrawDimmed);
}

void DWNodeGlyph::finish_tag_drag(const Matrix44* m) {
    // Cleared before the early return, so a null matrix also ends the drag and leaves the position
    // as it was.
    m_dragging_tag = false;
    if (m == nullptr || m_node == nullptr) {
        return;
    }
    Vector2 corners[4];
    const bool empty = inq_corners_into(corners);
    const double old_pos = m_node->inq_dw_tag_pos();
    const double pos = DWNodeGlyphTag::position_of(
        corners, empty, *m * DWNodeGlyphTag::point_of(corners, empty, old_pos));
    m_node->set_dw_tag_pos(pos);
    // The tag's place is part of the saved graph: without the mark a moved
    // tag would be lost on closing without a save question.
    DWSceneEditor* editor = inq_scene_editor();
    if (pos != old_pos && editor != nullptr && editor->inq_scene() != nullptr) {
        editor->inq_scene()->set_needs_saving();
    }
    // The bounds take in the label, which moves with the tag.
    need_resize();
}

void DWNodeGlyph::set_bounds() {
    GlyphGroup::set_bounds();
    const DWTagLabel& label = m_tag->inq_label();
    if (!label.inq_has_been_drawn()) {
        return;
    }
    // The label was placed in canvas units; the bounds live in the parent's
    // space.
    bool ok = false;
    const Matrix44 to_parent = inq_instance_transform().inverse(&ok);
    // A transform without an inverse, such as a zero scale, cannot bring the label back, so the
    // group's own bounds stand.
    if (!ok) {
        return;
    }
    BoundingBox box = inq_bounds();
    box.add(to_parent * BoundingBox(label.inq_rect()));
    Glyph::set_bounds(box);
}

void DWNodeGlyph::new_cyclic_selection() {
    GlyphGroup::new_cyclic_selection();
    set_picked_in_cycle(false);
}

double DWNodeGlyph::get_selection_distance(const Vector2& p, unsigned, bool cyclic) {
    if (inq_light_box_mode() || (cyclic && inq_picked_in_cycle())) {
        return -1;
    }
    // Set afresh by each measured pick, because do_select later relies on it to tell a tag hit
    // from a box hit.
    m_tag_hit = false;
    const DWTagLabel& label = m_tag->inq_label();
    // p is in drawing space, so it is mapped to canvas units before the test.
    if (label.inq_has_been_drawn() && label.inq_rect().is_inside(inq_instance_transform() * p)) {
        m_tag_hit = true;
        return 0;
    }
    Vector2 c[4];
    inq_corners_into(c);
    double best = kNoSide;
    const int order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& side : order) {
        const Vector2 a = c[side[0]];
        const Vector2 d = c[side[1]] - a;
        const double len2 = d.length2();
        // A side without length would divide by zero. An empty box has four such sides, so the
        // answer stays 1e100.
        if (len2 <= 0) {
            continue;
        }
        // t is where the foot of p falls along the side. For the top side from (0, 10) to (10,
        // 10), p = (4, 13) gives t = 0.4 and squared distance 9, while p = (12, 13) gives t = 1.2
        // and the side is skipped.
        const double t = (p - a).dot(d) / len2;
        if (t > 0 && t < 1) {
            const double dist = (p - (a + d * t)).length2();
            if (dist < best) {
                best = dist;
            }
        }
    }
    return best;
}

bool DWNodeGlyph::do_select(int flags) {
    bool taken = false;
    // A tag drag needs both the label hit and bit 2 in flags, and counts as taken whatever the
    // base class answers.
    if (m_tag_hit && (flags & 2) != 0) {
        m_dragging_tag = true;
        Glyph::do_select(flags);
        taken = true;
    } else {
        taken = Glyph::do_select(flags);
    }
    // Marked even when the selection is not taken, so the next cyclic pick passes over this glyph
    // until new_cyclic_selection clears the mark.
    set_picked_in_cycle(true);
    if (taken) {
        DWSceneEditor* editor = inq_scene_editor();
        if (editor != nullptr) {
            GlyphInstance instance = inq_current_instance();
            editor->register_selected_node(&instance);
        }
        // Clearing comes before selecting; the other way round this node would be cleared too.
        dw_unselect_all_in_graph(editor);
        dw_select_node_in_graph(editor, m_node);
    }
    return taken;
}

void DWNodeGlyph::do_unselect() {
    Glyph::do_unselect();
    DWSceneEditor* editor = inq_scene_editor();
    if (editor != nullptr) {
        editor->register_selected_node(nullptr);
    }
    dw_unselect_node_in_graph(editor, m_node);
}

void DWNodeGlyph::will_drag(const Matrix44& m) {
    // A tag drag is kept from the subclass, which would otherwise prepare to move the node.
    if (!m_dragging_tag) {
        dw_glyph_will_drag(m);
    }
}

void DWNodeGlyph::transform(const Matrix44* m) {
    // For a tag drag the matrix ends the drag and changes only the tag's position, not the node.
    if (m_dragging_tag) {
        finish_tag_drag(m);
    } else {
        dw_glyph_transform(m);
    }
}

void DWNodeGlyph::stroke_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                              const KRVColour& colour) {
    painter->setcolour(colour);
    painter->newpath();
    painter->moveto(rect.inq_bottom_left());
    painter->lineto(rect.inq_bottom_right());
    painter->lineto(rect.inq_top_right());
    painter->lineto(rect.inq_top_left());
    // Returning to the first corner draws the left side, which would otherwise stay open.
    painter->lineto(rect.inq_bottom_left());
    painter->stroke();
}

void DWNodeGlyph::stroke_box(GraphicCanvasPainter_PBC* painter, const BoundingBox& box,
                             const Matrix44& m, const KRVColour& colour) {
    const Vector2 lo = box.inq_min();
    const Vector2 hi = box.inq_max();
    painter->setcolour(colour);
    painter->newpath();
    painter->moveto(m * Vector2(lo.x, lo.y));
    painter->lineto(m * Vector2(hi.x, lo.y));
    painter->lineto(m * Vector2(hi.x, hi.y));
    painter->lineto(m * Vector2(lo.x, hi.y));
    painter->lineto(m * Vector2(lo.x, lo.y));
    painter->stroke();
}
