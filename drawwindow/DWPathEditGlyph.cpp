/*
 * Drags a node's position and shows its motion path for editing. The path's glyphs hang under the
 * inverter's inner group, and come either from show_path or, once editing inside the glyph has
 * begun, from the curve toolkit. The path editor's copy can replace its segments at any time, so
 * path_going takes the glyphs down before that and path_back builds them again after it.
 * m_path_shown ties the two halves together and also turns off position drags, whose steps and
 * release share m_position as their starting point.
 */
#include "drawwindow/DWPathEditGlyph.h"

#include <cmath>
#include <vector>

#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWInverterGlyph.h"
#include "drawwindow/DWKeyMarkerGlyph.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWPathCurveGlyph.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "drawwindow/DWPathToolkit.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_PBC.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"

DWPathEditGlyph::DWPathEditGlyph(DWFrameEditor* frame_editor, DWNode* node, bool root_space)
    : DWTransformationGlyph(frame_editor, node, false), m_root_space(root_space) {
    set_draw_box(true);
}

DWPathEditGlyph::~DWPathEditGlyph() {
    drop_toolkit();
}

void DWPathEditGlyph::set_up() {
    m_position = inq_position();
    // Starts one unit off on both axes, so it differs from m_position at first: a position of (4,
    // 2) gives (5, 3).
    m_live_position = m_position + Vector2(1, 1);
    m_inverter = new DWInverterGlyph(m_root_space ? nullptr : this);
    add_sub(m_inverter, -1, true);
    // The inverter has to be in place by now, as show_path hangs its glyphs there and returns
    // early without one.
    if (inq_is_path_mode()) {
        m_path_shown = true;
        show_path();
    }
    set_bounds();
}

// --- Forwarding to the path editor ---

bool DWPathEditGlyph::inq_is_path_mode() const {
    DWPathSubNodeEditor* editor = inq_path_editor();
    return editor != nullptr && editor->inq_is_path_mode();
}

SquidgeSet* DWPathEditGlyph::inq_edit_set() const {
    DWPathSubNodeEditor* editor = inq_path_editor();
    return editor != nullptr ? editor->inq_edit_set() : nullptr;
}

Vector2 DWPathEditGlyph::inq_position() const {
    DWPathSubNodeEditor* editor = inq_path_editor();
    return editor != nullptr ? editor->inq_position() : Vector2(0, 0);
}

void DWPathEditGlyph::set_position(const Vector2& old_pos, const Vector2& new_pos, bool record) {
    if (DWPathSubNodeEditor* editor = inq_path_editor()) {
        editor->set_position(old_pos, new_pos, record);
    }
}

// --- The path display ---

void DWPathEditGlyph::show_path() {
    SquidgeSet* set = inq_edit_set();
    if (inq_light_box_mode() || m_inverter == nullptr || set == nullptr) {
        return;
    }
    // Visibility follows the selection, and the curve glyphs draw no knots for a hidden segment.
    set->set_all_visible(is_selected());
    if (m_curve_toolkit != nullptr) {
        // The toolkit keeps its own glyph for every segment.
        m_curve_toolkit->segments_changed();
    } else {
        for (int i = 0; i < set->inq_number_of_squidges(); ++i) {
            auto* glyph = new DWPathCurveGlyph(set->inq_squidge(i));
            m_inverter->add_path_glyph(glyph);
            glyph->set_bounds();
        }
    }
    // The marker glyph outlives repeated calls; take_down_path clears the pointer, so that the
    // next call makes a new one.
    if (m_marker_glyph == nullptr) {
        m_marker_glyph = new DWKeyMarkerGlyph(inq_path_editor());
        m_inverter->add_path_glyph(m_marker_glyph);
    }
}

void DWPathEditGlyph::take_down_path() {
    if (inq_light_box_mode() || m_inverter == nullptr) {
        return;
    }
    // The toolkit goes before the glyphs it works on. The flag lets path_back restore the
    // selection once new segments are there; without a toolkit there is nothing to restore.
    if (m_curve_toolkit != nullptr) {
        drop_toolkit();
        m_reselect = true;
    }
    GlyphGroup* inner = m_inverter->inq_inner();
    // The subs are listed first, because removing one while walking the group by index would shift
    // the others and skip some.
    std::vector<Glyph*> subs;
    for (int i = 0; i < inner->inq_num_subs(); ++i) {
        subs.push_back(inner->inq_sub(i));
    }
    for (Glyph* g : subs) {
        if (dynamic_cast<DWPathCurveGlyph*>(g) != nullptr) {
            inner->remove_sub(g, true);
        }
    }
    if (m_marker_glyph != nullptr) {
        inner->remove_sub(m_marker_glyph, true);
        m_marker_glyph = nullptr;
    }
}

void DWPathEditGlyph::drop_toolkit() {
    if (m_curve_toolkit == nullptr) {
        return;
    }
    DWPathToolkit* toolkit = m_curve_toolkit;
    // Cleared before the camera and the toolkit are touched, so a call that comes back here
    // meanwhile finds nothing to drop and cannot delete the toolkit twice.
    m_curve_toolkit = nullptr;
    // Read now, since the camera is still needed for the tool bar after the toolkit has been
    // deleted.
    CameraGlyph* camera = toolkit->inq_camera();
    if (camera != nullptr) {
        camera->revert_to_master_toolkit(0);
    }
    delete toolkit;
    if (camera != nullptr) {
        DrawingWindow_PBC::sync_toolkit_bar_of(camera->inq_canvas());
    }
}

// Has to run while the old segments still exist, as the curve glyphs point at them. A second call
// in a row does nothing, because the flag is already down.
void DWPathEditGlyph::path_going() {
    if (m_path_shown) {
        take_down_path();
        m_path_shown = false;
    }
}

// Asks for the mode afresh, so it serves both a rebuilt path and a node that has just left path
// mode. In the second case the toolkit is dropped and the path counts as hidden, which lets
// position drags work again.
void DWPathEditGlyph::path_back() {
    if (inq_is_path_mode()) {
        m_path_shown = true;
        show_path();
        if (m_reselect) {
            // Lowered before the call out, so one teardown leads to one restored selection even if
            // the restoring leads back here.
            m_reselect = false;
            if (DWSceneEditor* editor = inq_scene_editor()) {
                editor->restore_selection(true);
            }
        }
    } else {
        drop_toolkit();
        m_path_shown = false;
    }
}

// The segments are the same objects with new shapes, so the glyphs stay and just the position, the
// bounds and the picture are renewed.
void DWPathEditGlyph::path_edited() {
    m_position = inq_position();
    if (m_path_shown && m_inverter != nullptr) {
        m_inverter->need_resize();
    }
    signal_rerender();
    need_resize();
}

void DWPathEditGlyph::update_from_codes(int code) {
    switch (code) {
        // The display comes down under the old state before path_back looks at the mode, so a
        // switch into or out of path mode takes the same route as a rebuild. The position is read
        // last, from the new tracks.
        case 1:
            path_going();
            path_back();
            m_position = inq_position();
            signal_rerender();
            need_resize();
            if (m_inverter != nullptr) {
                m_inverter->need_resize();
            }
            break;
        case 3:
            path_edited();
            break;
        case 5:
            path_back();
            break;
        case 6:
            path_going();
            break;
        default:
            break;
    }
}

// The toolkit is made once and kept until drop_toolkit, and later calls return the same one.
// Pointing the node view at the instance is done on every successful call, since the instance may
// differ from the last.
GlyphToolkit* DWPathEditGlyph::inq_sub_editor_toolkit(CameraGlyph* camera,
                                                      GlyphInstance* instance) {
    if (inq_light_box_mode() || !inq_is_path_mode() || inq_edit_set() == nullptr ||
        m_inverter == nullptr || instance == nullptr) {
        return nullptr;
    }
    if (m_curve_toolkit == nullptr) {
        // The toolkit makes its own glyph for every segment.
        GlyphGroup* inner = m_inverter->inq_inner();
        // Walks backwards, so removing a glyph does not shift the indexes still to be visited.
        for (int i = inner->inq_num_subs() - 1; i >= 0; --i) {
            if (dynamic_cast<DWPathCurveGlyph*>(inner->inq_sub(i)) != nullptr) {
                inner->remove_sub(inner->inq_sub(i), true);
            }
        }
        // The path's glyphs lie two levels below this one. Adding the edges to the inverter and to
        // its inner group makes the toolkit's instance end at the group that holds the curves,
        // while the caller's instance stays as it was.
        GlyphInstance copy(*instance);
        copy.push_edge(this, inq_offset_for(m_inverter));
        copy.push_edge(m_inverter, m_inverter->inq_offset_for(inner));
        copy.set_glyph(inner);
        m_curve_toolkit = new DWPathToolkit(camera, &copy, inq_edit_set());
        m_curve_toolkit->segments_changed();
        register_active_toolkit(instance, nullptr);
    }
    if (DWNodeEditor* editor = inq_node_editor()) {
        editor->set_view_node_to_glyph(instance);
    }
    return m_curve_toolkit;
}

// --- Bounds, picking and selection ---

void DWPathEditGlyph::set_bounds() {
    // The old transform is kept for comparison, so watchers are told when the transform differs
    // and not at every recalculation of the bounds.
    const Matrix44 before = inq_transform();
    DWCompositorGlyph::set_bounds();
    if (m_inverter != nullptr) {
        m_inverter->refresh();
    }
    if (!(before == inq_transform())) {
        signal_watchers();
    }
    propogate(false);
}

double DWPathEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    if ((type != 0 && type != inq_pick_type()) || !inq_draw_box()) {
        return -1;
    }
    // Halving makes the glyph seem nearer than it is: a distance of 6 is reported as 3. A negative
    // answer from the base stays negative.
    return DWNodeGlyph::get_selection_distance(p, type, cyclic) / 2;
}

bool DWPathEditGlyph::do_select(int flags) {
    const bool result = DWCompositorGlyph::do_select(flags);
    // The outcome of the selection is used and not the request, so a refused selection leaves the
    // segments hidden.
    if (inq_is_path_mode() && inq_edit_set() != nullptr) {
        inq_edit_set()->set_all_visible(result);
    }
    return result;
}

void DWPathEditGlyph::do_unselect() {
    DWCompositorGlyph::do_unselect();
    if (inq_is_path_mode() && inq_edit_set() != nullptr) {
        inq_edit_set()->set_all_visible(false);
    }
}

// --- Position drags ---

void DWPathEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    // A drag step belongs to a gesture whose release has not come yet.
    m_transform_count = 0;
    // The count above is reset even when the step is then ignored. Transform types 1 and 2 write
    // no live position here, though the release below does not make that exception.
    if (m_root_space || m_path_shown || inq_transform_type() == 1 || inq_transform_type() == 2) {
        return;
    }
    // m is applied to the position before the drag, which this method leaves alone, so steps do
    // not add up: from (2, 3), a step of 1 to the right and then one of 5 give (3, 3) and (7, 3).
    const Vector2 moved = m * m_position;
    // Either axis is enough: a move of (0.02, 0) is written, one of (0.005, 0.005) is not.
    if (std::fabs(moved.x - m_position.x) >= 0.01 || std::fabs(moved.y - m_position.y) >= 0.01) {
        set_position(m_position, moved, false);
        signal_rerender_interactive();
        m_live_position = moved;
    }
}

void DWPathEditGlyph::dw_glyph_transform(const Matrix44* m) {
    if (m_root_space || m_path_shown) {
        return;
    }
    m_transform_count += 1;
    // A second report makes the count 2 and writes nothing; otherwise m would be applied again to
    // the position already moved. A release with a null m counts too, but moves nothing.
    if (m_transform_count == 1 && m != nullptr) {
        const Vector2 moved = *m * m_position;
        // m_position still holds the value from before the drag, so the recorded change spans the
        // whole gesture and not just its last step.
        set_position(m_position, moved, true);
        m_position = moved;
        signal_rerender();
        need_resize();
    }
    m_live_position = m_position;
}

// --- Drawing ---

BoundingBox DWPathEditGlyph::drawn_bounds() const {
    return m_root_space ? inq_dw_bounds_no_transform() : inq_dw_bounds();
}

void DWPathEditGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    const BoundingBox box = drawn_bounds();
    if (!inq_should_draw() || box.is_empty()) {
        return;
    }
    draw_border(painter, box.inq_rectangle(),
                is_selected() ? inq_selected_colour() : inq_unselected_colour());
}

void DWPathEditGlyph::do_draw_self_selected(GraphicCanvasPainter_PBC* painter) {
    const BoundingBox box = drawn_bounds();
    if (!inq_should_draw() || box.is_empty() || !is_selected()) {
        return;
    }
    draw_border(painter, box.inq_rectangle(), inq_selected_colour());
}

void DWPathEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                         KRVDrawState state) {
    const BoundingBox box = drawn_bounds();
    if (!inq_should_draw() || box.is_empty() || painter == nullptr) {
        return;
    }
    const KRVRectangle rect = box.inq_rectangle();
    // The order of the cases matters: a root-space glyph or one showing its path ignores m and
    // keeps its box still, and the dimmed state comes before any use of m, so the later branches
    // may rely on m being there.
    if (m_root_space) {
        stroke_rect(painter, inq_dw_bounds_no_transform().inq_rectangle(), inq_selected_colour());
    } else if (m_path_shown) {
        stroke_rect(painter, rect, inq_selected_colour());
    } else if (state == KRVDrawDimmed) {
        stroke_rect(painter, rect, KRVColour(0.8, 0.8, 0.8));
    } else if (m == nullptr) {
        stroke_rect(painter, rect, inq_selected_colour());
    } else if (inq_transform_type() == 1 || inq_transform_type() == 2) {
        // The corners go through m one by one and are joined by lines, so a rotation or skew shows
        // as such. The last line returns to the first corner to close the outline.
        const KRVRectangle plain = inq_dw_bounds_no_transform().inq_rectangle();
        painter->setcolour(inq_selected_colour());
        painter->newpath();
        painter->moveto(*m * plain.inq_bottom_left());
        painter->lineto(*m * plain.inq_bottom_right());
        painter->lineto(*m * plain.inq_top_right());
        painter->lineto(*m * plain.inq_top_left());
        painter->lineto(*m * plain.inq_bottom_left());
        painter->stroke();
    } else {
        stroke_rect(painter, *m * rect, inq_selected_colour());
    }
}
