/*
 * Turns presses, drags and releases on a glyph canvas into selecting, cycling through overlapping
 * glyphs, rubber banding and moving. do_mouse_down decides which of these a press starts and
 * records it in the member flags and in m_band; do_mouse_dragged and do_mouse_up act on that
 * record and do nothing unless m_pressed is set. The selection itself lives in the camera, so each
 * handler fetches canvas and camera again and gives up when either is null. draw_self shows the
 * band and, once a drag has passed the pick distance, the moving glyphs.
 */
#include "platform/panelkit/SelectGlyphTool.h"

#include <vector>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/Glyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RedrawController.h"
#include "platform/panelkit/Traversal.h"

SelectGlyphTool::SelectGlyphTool(GlyphToolkit* toolkit, int id) : GlyphTool(toolkit, id) {}

SelectGlyphTool::~SelectGlyphTool() = default;

bool SelectGlyphTool::key_operation(const KRVKeyEvent*, bool) {
    return false;
}

bool SelectGlyphTool::key_down(const KRVKeyEvent* event) {
    return key_operation(event, true);
}

bool SelectGlyphTool::key_up(const KRVKeyEvent* event) {
    return key_operation(event, false);
}

// The translation is measured from the press, not from the previous drag event, so each call gives
// the whole movement: a press at (10, 10) and a pointer at (14, 7) give (4, -3). Dragging and
// release share it and so agree on the final place.
Matrix44 SelectGlyphTool::drag_matrix(const Vector2& p) const {
    Matrix44 m;
    m.set_translation(p - m_start);
    return m;
}

void SelectGlyphTool::do_mouse_down(const KRVMouseEvent* event) {
    GlyphCanvas* canvas = inq_glyph_canvas();
    CameraGlyph* camera = inq_camera();
    if (!canvas || !camera) {
        return;
    }
    const Vector2 p = event->inq_location();
    m_start = p;
    m_moving = false;
    m_pressed = true;
    m_extend = event->inq_shift();
    init_snap_data_on_mouse_down(event);
    const unsigned type = static_cast<unsigned>(m_key_mode);

    // Pressing again where the last press was, on a single selection, goes
    // on to the glyph below; with several selected the press is for a drag.
    bool cyclic = m_have_last_click && !event->inq_is_double_click() && !m_extend &&
                  camera->inq_selection_list().size() <= 1 &&
                  p.distance2_to(m_last_click) <= canvas->inq_selection_distance2();
    m_cycle_on_release = false;
    // With glyph A over B, the first press selects A; a second press there finds A still selected
    // and leaves the step to B to the release. The plain pick here, made without cycling, tells
    // whether the press is on the selected glyph.
    if (cyclic && camera->inq_selection_list().size() == 1) {
        // A press on the one selected glyph may start a drag of it: it stays
        // selected, and only a release without a drag goes on to the glyph
        // below.
        std::unique_ptr<GlyphInstance> nearest = canvas->pick(p, type, false);
        if (nearest && nearest->inq_is_selected()) {
            m_cycle_on_release = true;
            // m_have_last_click is already true here, since cyclic requires it; only the place
            // needs renewing.
            m_last_click = p;
            m_picked_something = true;
            return;
        }
    }
    std::unique_ptr<GlyphInstance> picked = canvas->pick(p, type, cyclic);
    // The cycle has run out of glyphs at this place, so a new round starts and the pick is tried
    // once more; this is what makes the cycling wrap around.
    if (!picked && cyclic) {
        canvas->new_cyclic_selection();
        picked = canvas->pick(p, type, true);
    }
    if (!cyclic) {
        canvas->new_cyclic_selection();
        if (picked) {
            // The next press here goes on to the glyph below this one.
            picked->inq_glyph()->set_picked_in_cycle(true);
        }
    }
    m_last_click = p;
    m_have_last_click = true;
    m_picked_something = picked != nullptr;

    // Without Shift the old selection goes at the press, before the band has any size. The band is
    // made anew for the canvas of this press.
    if (!picked) {
        if (!m_extend) {
            camera->unselect_all();
        }
        m_band = VBoundingBox(canvas);
        m_band.mouse_down(p);
        return;
    }
    if (event->inq_is_double_click()) {
        GlyphToolkit* toolkit = picked->inq_glyph()->inq_sub_editor_toolkit(camera, picked.get());
        if (toolkit) {
            // Clearing m_pressed makes the drags and the release that follow this double click do
            // nothing in this tool.
            m_pressed = false;
            camera->push_toolkit(toolkit, 0);
            return;
        }
    }
    if (m_extend) {
        if (picked->inq_is_selected()) {
            picked->unselect();
            picked->inq_glyph()->set_picked_in_cycle(true);
        } else {
            picked->select(2);
        }
    } else if (!picked->inq_is_selected() || cyclic) {
        camera->unselect_all();
        picked->select(2);
    }
}

void SelectGlyphTool::do_mouse_dragged(const KRVMouseEvent* event) {
    GlyphCanvas* canvas = inq_glyph_canvas();
    CameraGlyph* camera = inq_camera();
    if (!canvas || !camera || !m_pressed) {
        return;
    }
    const Vector2 p = event->inq_location();
    if (m_band.inq_is_active()) {
        m_band.mouse_dragged(p);
        return;
    }
    // A Shift press that unselected the last selected glyph leaves nothing to drag. If others
    // remain selected, they can still be dragged from that press.
    if (!m_picked_something || camera->inq_selection_list().empty()) {
        return;
    }
    // Distances are compared squared. Once the threshold is passed m_moving stays set, so going
    // back near the start still drags, and prepare_for_drag runs once per instance, ahead of its
    // first drag.
    if (!m_moving) {
        if (p.distance2_to(m_start) <= canvas->inq_selection_distance2()) {
            return;
        }
        m_moving = true;
        for (GlyphInstance* i : camera->inq_selection_list()) {
            i->prepare_for_drag();
        }
    }
    Matrix44 m = drag_matrix(p);
    // The loop runs over a copy, so a change of the selection made inside drag cannot upset it.
    std::vector<GlyphInstance*> selected = camera->inq_selection_list();
    for (GlyphInstance* i : selected) {
        i->drag(m);
    }
    RedrawController::inq_redraw_controller()->redraw();
}

void SelectGlyphTool::do_mouse_up(const KRVMouseEvent* event) {
    GlyphCanvas* canvas = inq_glyph_canvas();
    CameraGlyph* camera = inq_camera();
    if (!canvas || !camera || !m_pressed) {
        return;
    }
    m_pressed = false;
    const Vector2 p = event->inq_location();
    if (m_band.inq_is_active()) {
        m_band.mouse_up(p);
        BoundingBox band = m_band.inq_box();
        // The filter is read again at the release, so the key mode at that moment decides which
        // glyphs the band takes.
        const unsigned type = static_cast<unsigned>(m_key_mode);
        Traversal walk(*camera->inq_main_instance(), 1);
        while (GlyphInstance* i = walk.next()) {
            Glyph* g = i->inq_glyph();
            if (!g->is_visible()) {
                continue;
            }
            // Both corners must lie in the band, so touching is not enough: with a band from (0,
            // 0) to (10, 10), bounds from (2, 2) to (8, 8) are inside and bounds from (8, 8) to
            // (12, 12) are not.
            BoundingBox b = i->inq_root_bounds();
            bool inside =
                !b.is_empty() && band.is_inside(b.inq_min()) && band.is_inside(b.inq_max());
            // Only glyphs that can be picked by this filter take part.
            bool pickable =
                !b.is_empty() &&
                g->get_selection_distance(
                    i->transform_root_to_glyph(b.inq_rectangle().inq_centre()), type, false) >= 0;
            // A glyph that the filter rejects, tested at the centre of its bounds, keeps its
            // selection state whether the band holds it or not.
            if (!pickable) {
                continue;
            }
            if (inside) {
                if (m_extend && i->inq_is_selected()) {
                    i->unselect();
                } else if (!i->inq_is_selected()) {
                    i->select(2);
                }
            } else if (!m_extend && i->inq_is_selected()) {
                i->unselect();
            }
        }
        // The band repainted its own outline as it went.
        return;
    }
    // The pick uses m_start rather than the release point, because the pointer may have strayed
    // within the pick distance. As at the press, an empty result starts a new round.
    if (m_cycle_on_release && !m_moving) {
        m_cycle_on_release = false;
        const unsigned type = static_cast<unsigned>(m_key_mode);
        std::unique_ptr<GlyphInstance> picked = canvas->pick(m_start, type, true);
        if (!picked) {
            canvas->new_cyclic_selection();
            picked = canvas->pick(m_start, type, true);
        }
        if (picked) {
            camera->unselect_all();
            picked->select(2);
        }
        return;
    }
    m_cycle_on_release = false;
    if (m_moving) {
        m_moving = false;
        // After a move the next press is not taken as a repeated click, so it picks afresh instead
        // of cycling.
        m_have_last_click = false;
        Matrix44 m = drag_matrix(p);
        std::vector<GlyphInstance*> selected = camera->inq_selection_list();
        for (GlyphInstance* i : selected) {
            i->finished_drag(m);
        }
        canvas->need_redraw();
    }
}

void SelectGlyphTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    m_band.draw_self(painter);
    CameraGlyph* camera = inq_camera();
    if (!m_moving || !camera || !painter) {
        return;
    }
    // Each glyph is drawn under its instance's transform, so the drag matrix is first converted to
    // the glyph's space. The gsave and grestore pair keeps one glyph's transform from carrying
    // over to the next.
    for (GlyphInstance* i : camera->inq_selection_list()) {
        if (!i->inq_is_dragging() || !i->inq_glyph()) {
            continue;
        }
        Matrix44 local = i->to_glyph_space(i->inq_drag_matrix());
        painter->gsave();
        painter->concat(i->inq_transform());
        i->inq_glyph()->do_draw_self(painter, &local, KRVDrawNormal);
        painter->grestore();
    }
}
