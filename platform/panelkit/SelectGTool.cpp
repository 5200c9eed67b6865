/*
 * Turns a press, drag and release into picking, band selection or moving graphics. mouse_down
 * decides which: a press on nothing starts m_band, and one that leaves its graphic selected may
 * become a move. During a move mouse_dragged changes only the feedback and m_delta, which
 * draw_self uses to paint the shifted selection; the graphics themselves are transformed once, in
 * mouse_up. m_pressed ties the steps together, so a drag or release without a live press is
 * ignored.
 */
#include "platform/panelkit/SelectGTool.h"

#include <vector>

#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RedrawController.h"

SelectGTool::SelectGTool(Toolkit_PBC* toolkit, int id) : GraphicTool(id, toolkit) {}

SelectGTool::~SelectGTool() = default;

unsigned SelectGTool::inq_pick_type() const {
    return 0;
}

void SelectGTool::mouse_down(const KRVMouseEvent* event) {
    // The canvas is settled here for the whole gesture: drag and release use m_canvas, not their
    // own event's canvas.
    m_canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    if (!m_canvas) {
        return;
    }
    const Vector2 p = event->inq_location();
    m_start = p;
    m_delta = Vector2(0, 0);
    m_moving = false;
    m_pressed = true;
    m_extend = event->inq_shift();

    // A press where the last one was picks on through the graphics there.
    // Pressing again where the last press was, on a single selection, goes
    // on to the graphic below; with several selected the press is for a drag.
    bool cyclic = m_have_last_click && !event->inq_is_double_click() && !m_extend &&
                  m_canvas->inq_selection().size() <= 1 &&
                  p.distance2_to(m_last_click) <= m_canvas->inq_selection_distance2();
    m_picked = m_canvas->pick_graphic(p, inq_pick_type(), cyclic);
    // A cyclic pick that finds nothing is tried once more in a new cycle, so repeated presses can
    // go round the graphics there instead of ending in an empty pick that clears the selection.
    if (!m_picked && cyclic) {
        m_canvas->new_cyclic_selection();
        m_picked = m_canvas->pick_graphic(p, inq_pick_type(), true);
    }
    if (!cyclic) {
        m_canvas->new_cyclic_selection();
        if (m_picked) {
            // The next press here goes on to the graphic below this one.
            m_picked->set_picked_in_cycle(true);
        }
    }
    m_last_click = p;
    m_have_last_click = true;

    if (!m_picked) {
        // With shift the selection stays, so the band can add to it.
        if (!m_extend) {
            m_canvas->unselect_all_redisplay();
        }
        m_band = VBoundingBox(m_canvas);
        m_band.mouse_down(p);
        return;
    }
    // When the graphic handles the double click the gesture ends here; clearing m_pressed makes
    // the drag and release that follow do nothing.
    if (event->inq_is_double_click() && m_picked->do_double_click()) {
        m_pressed = false;
        return;
    }
    if (m_extend) {
        if (m_picked->is_selected()) {
            m_picked->unselect();
            m_picked->set_picked_in_cycle(true);
        } else {
            m_picked->select(0);
        }
    } else if (!m_picked->is_selected() || cyclic) {
        // A plain press on one of several selected graphics does not come here, so all of them
        // stay selected and move together.
        m_canvas->unselect_all_redisplay();
        m_picked->select(0);
    }
}

void SelectGTool::mouse_dragged(const KRVMouseEvent* event) {
    if (!m_canvas || !m_pressed) {
        return;
    }
    const Vector2 p = event->inq_location();
    if (m_band.inq_is_active()) {
        m_band.mouse_dragged(p);
        return;
    }
    // A shift press that has just unselected its graphic must not start a move.
    if (!m_picked || !m_picked->is_selected()) {
        return;
    }
    // Both sides are squared distances: with a limit of 9, an offset of (2, 2) gives 8 and is
    // still a click, while (3, 1) gives 10 and starts the move. Once moving, the test no longer
    // applies, so the selection can be brought back close to its start.
    if (!m_moving && p.distance2_to(m_start) <= m_canvas->inq_selection_distance2()) {
        return;
    }
    if (!m_moving) {
        m_moving = true;
        for (DisplayGraphic* g : m_canvas->inq_selection()) {
            g->set_is_dragging();
        }
    }
    const BoundingBox at = m_canvas->inq_selection_bounds();
    // Measured from the press, not from the last event, because the graphics stay in their old
    // place until the release.
    m_delta = p - m_start;
    m_feedback.set_canvas(m_canvas);
    m_feedback.move_to(BoundingBox(at.inq_min() + m_delta, at.inq_max() + m_delta));
    RedrawController::inq_redraw_controller()->redraw();
}

void SelectGTool::mouse_up(const KRVMouseEvent* event) {
    if (!m_canvas || !m_pressed) {
        return;
    }
    m_pressed = false;
    if (m_band.inq_is_active()) {
        m_band.mouse_up(event->inq_location());
        KRVRectangle r = m_band.inq_rect();
        // The graphics are gathered first, so the walk along inq_next does not depend on what
        // selecting and unselecting do to the canvas's list.
        std::vector<DisplayGraphic*> all;
        for (DisplayGraphic* g = m_canvas->inq_first_graphic(); g; g = g->inq_next()) {
            all.push_back(g);
        }
        for (DisplayGraphic* g : all) {
            // Hidden graphics keep whatever selection state they had.
            if (!g->is_visible()) {
                continue;
            }
            if (!g->bb_select(r, m_extend) && !m_extend && g->is_selected()) {
                g->unselect();
            }
        }
        // The band repainted its own outline as it went.
        return;
    }
    if (m_moving) {
        m_moving = false;
        // Forgetting the press keeps the next one at that spot from counting as cyclic and going
        // on to the graphic below.
        m_have_last_click = false;
        for (DisplayGraphic* g : m_canvas->inq_selection()) {
            g->clear_is_dragging();
        }
        // Only the selection's old place, the feedback's last place and the
        // new place change.
        m_canvas->need_redraw(m_canvas->inq_selection_bounds());
        m_feedback.hide();
        // Taken again from the release, which may lie beyond the last drag event; a net move of
        // zero transforms nothing.
        m_delta = event->inq_location() - m_start;
        if (m_delta.x != 0 || m_delta.y != 0) {
            Matrix44 m;
            m.set_translation(m_delta);
            transform_selection(m);
        }
        m_delta = Vector2(0, 0);
        m_canvas->need_redraw(m_canvas->inq_selection_bounds());
    }
}

void SelectGTool::transform_selection(const Matrix44& m) {
    if (!m_canvas) {
        return;
    }
    // transform may change the selection list; work on a copy.
    std::vector<DisplayGraphic*> selected = m_canvas->inq_selection();
    for (DisplayGraphic* g : selected) {
        g->transform(&m);
    }
}

void SelectGTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    m_band.draw_self(painter);
    if (!m_moving || !m_canvas || !painter) {
        return;
    }
    painter->gsave();
    // The graphics still have their old coordinates, so this shift alone puts the dimmed copies
    // under the pointer. The inner gsave and grestore keep one graphic's state changes from
    // reaching the next.
    painter->translate(m_delta.x, m_delta.y);
    for (DisplayGraphic* g : m_canvas->inq_selection()) {
        painter->gsave();
        g->draw_self(g->inq_bounds().inq_rectangle(), this, KRVDrawDimmed);
        painter->grestore();
    }
    painter->grestore();
}
