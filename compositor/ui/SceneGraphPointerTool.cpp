/*
 * Turns mouse events on a scene-graph canvas into picking, selecting and dragging. A press stores
 * its point, modifiers and picked graphic with its priority; the drag and release handlers work
 * from that stored state, so a press has to come first. During a drag the graphics in m_moving
 * call back into drag_point() for their new places, so the tool does the snapping and they do the
 * moving. A press on empty canvas sets m_banding instead, and the later events then go to the band
 * until the release. Without a context the handlers return at once.
 */
#include "compositor/ui/SceneGraphPointerTool.h"

#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCursor.h"
#include "platform/panelkit/KRVMouseEvent.h"

SceneGraphPointerTool::SceneGraphPointerTool(SceneGraphContext* context, Toolkit_PBC* toolkit)
    : GraphicTool(200, toolkit), m_context(context) {}

SceneGraphPointerTool::~SceneGraphPointerTool() = default;

// The cursors are static because set_cursor() is handed a pointer into the array. A kind outside 0
// to 7 shows entry 7, but m_cursor_kind keeps the number as given, and mouse_moved() compares
// against that number.
void SceneGraphPointerTool::set_cursor_kind(int kind) {
    static const KRVCursor cursors[8] = {
        KRVCursor(2000, KRVCursor::PointingHand),   KRVCursor(2001, KRVCursor::Cross),
        KRVCursor(2002, KRVCursor::OpenHand),       KRVCursor(2003, KRVCursor::Arrow),
        KRVCursor(2004, KRVCursor::Forbidden),      KRVCursor(2005, KRVCursor::SizeAll),
        KRVCursor(2006, KRVCursor::SizeHorizontal), KRVCursor(2007, KRVCursor::Arrow)};
    m_cursor_kind = kind;
    set_cursor(kind >= 0 && kind < 8 ? &cursors[kind] : &cursors[7]);
}

// Measures travel from the press, not from the last event, so rounding to the grid does not add up
// over a long drag. With a press at (10, 10), the pointer now at (25, 14) and p = (100, 100), the
// moved point is (115, 104), which is then snapped.
Vector2 SceneGraphPointerTool::drag_point(const Vector2& p) const {
    const Vector2 moved = p + (m_current - m_press);
    GraphicCanvas_PBC* canvas = m_context != nullptr ? m_context->inq_canvas() : nullptr;
    if (canvas == nullptr || inq_no_snap()) {
        return moved;
    }
    return canvas->inq_grid().snap(moved);
}

// best_priority starts at 0 and a candidate must exceed it, so a graphic answering 0 or less is
// not picked. The point is widened by 1 on each side to make an area the canvas can search.
SceneGraphGraphic* SceneGraphPointerTool::pick(const Vector2& point, int* priority) const {
    GraphicCanvas_PBC* canvas = m_context != nullptr ? m_context->inq_canvas() : nullptr;
    SceneGraphGraphic* best = nullptr;
    int best_priority = 0;
    if (canvas != nullptr) {
        BoundingBox area(point, point);
        area.add_border(1);
        for (DisplayGraphic* g : canvas->inq_graphics_in(area)) {
            auto* graphic = dynamic_cast<SceneGraphGraphic*>(g);
            if (graphic == nullptr || !graphic->is_visible()) {
                continue;
            }
            const int p = graphic->inq_pick_priority(point);
            // A tie goes to the earlier graphic.
            if (p > best_priority) {
                best = graphic;
                best_priority = p;
            }
        }
        // Let the winner remember what it found at the point.
        if (best != nullptr) {
            best->inq_pick_priority(point);
        }
    }
    if (priority != nullptr) {
        *priority = best_priority;
    }
    return best;
}

void SceneGraphPointerTool::mouse_down(const KRVMouseEvent* event) {
    if (m_context == nullptr) {
        return;
    }
    GraphicCanvas_PBC* canvas = m_context->inq_canvas();
    m_modifiers = event->inq_modifiers();
    m_context->set_modifiers(m_modifiers);
    m_press = m_current = event->inq_location();
    m_moved = false;
    m_moving.clear();
    // m_priority stays in force until the next press: it decides here what is selected and moved,
    // and in mouse_up() whether a step is closed.
    m_dragged = pick(m_press, &m_priority);
    if (m_dragged == nullptr) {
        if (!inq_extend()) {
            canvas->unselect_all();
        }
        m_banding = true;
        m_band = VBoundingBox(canvas);
        m_band.mouse_down(m_press);
        m_context->show_rule_message();
        return;
    }
    // A handled double click ends the gesture here. m_moving is still empty, so pointer travel
    // before the release drags nothing. With extend held the second press goes on as an ordinary
    // one and toggles again.
    if (!inq_extend() && event->inq_is_double_click() && m_dragged->do_double_click()) {
        const BoundingBox area =
            inq_with_descendents() ? m_dragged->extended_double_click() : m_dragged->double_click();
        canvas->need_redraw(area);
        m_dragged = nullptr;
        return;
    }
    // The drag starts before the selection is touched because inq_is_dragging_part() is asked
    // right after it: grabbing a part of a graphic, or a pick of priority 30, leaves the selection
    // alone.
    m_dragged->start_drag(m_press, this);
    if (!m_dragged->inq_is_dragging_part() && m_priority != 30) {
        if (inq_extend()) {
            m_dragged->set_selected(!m_dragged->is_selected());
        } else {
            // Pressing a graphic that is already selected keeps the others selected, so that the
            // whole selection can be dragged together.
            if (!m_dragged->is_selected()) {
                canvas->unselect_all();
            }
            if (inq_with_descendents()) {
                m_dragged->select_with_descendents();
            } else {
                m_dragged->set_selected(true);
            }
        }
    }
    // With a pick of priority 20 the other selected nodes come along. They need their own
    // start_drag() from the same press point before drag() reaches them.
    if (m_priority == 20) {
        for (DisplayGraphic* g : canvas->inq_selection()) {
            if (auto* node = dynamic_cast<DisplayCNode*>(g)) {
                if (node != m_dragged) {
                    node->start_drag(m_press, this);
                    m_moving.push_back(node);
                }
            }
        }
    }
    // The picked graphic goes to the front of the list. A node that extend has just toggled off is
    // left out, though the nodes still selected do move.
    if (m_dragged->is_selected() || m_priority != 20) {
        m_moving.insert(m_moving.begin(), m_dragged);
    }
    m_context->show_rule_message();
}

void SceneGraphPointerTool::mouse_dragged(const KRVMouseEvent* event) {
    if (m_context == nullptr) {
        return;
    }
    GraphicCanvas_PBC* canvas = m_context->inq_canvas();
    m_modifiers = event->inq_modifiers();
    m_context->set_modifiers(m_modifiers);
    m_current = event->inq_location();
    // A press and release within the pick distance is a click: both sides
    // of the test are squared distances.
    if (!m_moved && m_current.distance2_to(m_press) <= canvas->inq_selection_distance2()) {
        return;
    }
    m_moved = true;
    if (m_banding) {
        m_band.mouse_dragged(m_current);
        return;
    }
    for (SceneGraphGraphic* g : m_moving) {
        g->drag(this);
    }
    m_context->show_rule_message();
    canvas->change_cursor();
}

// Takes nothing from the release event: the last point and modifiers stored by the earlier events
// count. end_drag() runs for a plain click too, since start_drag() was called at the press.
void SceneGraphPointerTool::mouse_up(const KRVMouseEvent*) {
    if (m_context == nullptr) {
        return;
    }
    GraphicCanvas_PBC* canvas = m_context->inq_canvas();
    if (m_banding) {
        m_band.mouse_up(m_current);
        end_band();
        m_banding = false;
        m_context->show_rule_message();
        return;
    }
    BoundingBox area;
    const bool moved_nodes = m_moved && m_priority == 20;
    for (SceneGraphGraphic* g : m_moving) {
        area.add(g->end_drag());
    }
    if (moved_nodes && m_context->inq_graph() != nullptr) {
        m_context->inq_graph()->end_change("Move Node(s)");
    }
    m_moving.clear();
    m_dragged = nullptr;
    set_cursor_kind(7);
    canvas->change_cursor();
    canvas->need_redraw(area);
    m_context->show_rule_message();
}

void SceneGraphPointerTool::end_band() {
    GraphicCanvas_PBC* canvas = m_context->inq_canvas();
    const KRVRectangle band = m_band.inq_box().inq_rectangle();
    std::vector<SceneGraphGraphic*> inside;
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* graphic = dynamic_cast<SceneGraphGraphic*>(g);
        if (graphic != nullptr && graphic->is_visible() && graphic->inq_is_inside(band)) {
            inside.push_back(graphic);
        }
    }
    // Selection changes wait until the walk along the canvas's graphics is over. With extend, a
    // band over selected A and unselected B leaves B alone selected of the two.
    for (SceneGraphGraphic* graphic : inside) {
        graphic->set_selected(inq_extend() ? !graphic->is_selected() : true);
    }
    canvas->need_redraw();
}

void SceneGraphPointerTool::mouse_moved(const KRVMouseEvent* event) {
    if (m_context == nullptr) {
        return;
    }
    m_modifiers = event->inq_modifiers();
    int priority = 0;
    SceneGraphGraphic* graphic = pick(event->inq_location(), &priority);
    const int kind = graphic != nullptr ? graphic->inq_cursor_kind(event) : 7;
    // Cursor and message are passed on when they differ from the last ones, so moving within one
    // graphic does not set them again at every event.
    if (kind != m_cursor_kind) {
        set_cursor_kind(kind);
        if (GraphicCanvas_PBC* canvas = m_context->inq_canvas()) {
            canvas->change_cursor();
        }
    }
    const KRVString message = graphic != nullptr ? graphic->inq_message(event) : KRVString();
    if (message != m_hover_message) {
        m_hover_message = message;
        m_context->set_message(message);
    }
    m_context->show_rule_message();
}

void SceneGraphPointerTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    if (m_banding) {
        m_band.draw_self(painter);
    }
}
