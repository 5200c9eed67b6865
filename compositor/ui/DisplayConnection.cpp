/*
 * Draws one node connection as a wire and lets the user pick it, select it and drag its ends to
 * other channels. inq_style reads the two end nodes and steers the rest: update_ends turns the
 * style into two end points and bounds, while drawing, picking and starting a drag ask for it
 * again. A drag runs through start_drag, drag and end_drag, which share m_drag and m_dragged_end.
 * The ends are cached, so update_ends has to run after a node or channel moves.
 */
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/AutoLayout.h"

#include <algorithm>
#include <cmath>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/ui/ConnectionDrag.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/MoveConnectionEndEvt.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

// The result is squared, so callers compare it with squared limits. Clamping t makes points beyond
// an end measure to that end: with a (0,0), b (10,0) and p (13,4), t is 1.3, becomes 1, and the
// result is 9 + 16 = 25. A zero-length segment measures to a.
double segment_distance2(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 d = b - a;
    const double len2 = d.length2();
    double t = len2 > 0 ? (p - a).dot(d) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return p.distance2_to(a + d * t);
}

// The effective node's position stands in for the node's own, so wires of a folded node meet at
// its group. The display's position is preferred; the model's serves when there is no display.
Vector2 display_position(CNode* node) {
    CNode* effective = node->inq_effective_node();
    if (effective == nullptr) {
        effective = node;
    }
    DisplayCNode* display = effective->inq_display_node();
    return display != nullptr ? display->inq_position() : effective->inq_position();
}

}  // namespace

DisplayConnection::DisplayConnection(CNodeConnection* connection, SceneGraphContext* context)
    : SceneGraphGraphic(context), m_connection(connection) {
    m_connection->set_display_connection(this);
    update_ends();
}

DisplayConnection::~DisplayConnection() {
    // The link is cleared only if it still points here: another display may have registered since,
    // and its link must survive.
    if (m_connection->inq_display_connection() == this) {
        m_connection->set_display_connection(nullptr);
    }
}

int DisplayConnection::graphic_type() {
    static const int type = next_graphic_type();
    return type;
}

int DisplayConnection::inq_graphic_type() const {
    return graphic_type();
}

// The first three branches give a base style, which the two later tests may override. A visible
// source wired to a visible, uncollapsed target showing 3 of its 5 inputs starts as 0 and ends as
// 3, but stays 0 while the source is selected. The last test excludes style 2, so an undrawn wire
// does not reappear in blue.
int DisplayConnection::inq_style() const {
    CNode* source = m_connection->inq_output_channel()->inq_node();
    CNode* target = m_connection->inq_input_channel()->inq_node();
    int style;
    if (!source->inq_hidden() && !target->inq_hidden() && !target->inq_is_collapsed()) {
        style = 0;
    } else if (source->inq_hidden() &&
               source->inq_effective_node() == target->inq_effective_node()) {
        style = 2;
    } else {
        style = 1;
    }
    if (target->inq_hidden() && target->inq_type() == CNodeRostrum::inq_type_s()) {
        style = 2;
    }
    if (target->inq_n_input_channels() != target->inq_n_vis_input_channels() &&
        !target->inq_is_collapsed() && !source->inq_is_selected() && style != 2) {
        style = 3;
    }
    return style;
}

// Styles 0 and 3 attach at the wire's own slot on the channel, with slot 0 standing in for a
// negative index. Style 1 attaches at the wire anchor of the effective node's display; style 2 is
// not drawn, so the bare position will do.
Vector2 DisplayConnection::end_location(CNodeChannel* channel, int style) const {
    CNode* node = channel->inq_node();
    const Vector2 at = display_position(node);
    if (style == 0 || style == 3) {
        const int index = channel->find_index_of_connection(m_connection);
        return channel->inq_connection_location(std::max(index, 0), false) + at;
    }
    CNode* effective = node->inq_effective_node();
    if (effective == nullptr) {
        effective = node;
    }
    if (style == 1) {
        DisplayCNode* display = effective->inq_display_node();
        const Vector2 anchor = display != nullptr ? display->wire_anchor() : Vector2();
        return at + anchor;
    }
    return at;
}

void DisplayConnection::update_ends() {
    const int style = inq_style();
    m_start = end_location(m_connection->inq_output_channel(), style);
    m_end = end_location(m_connection->inq_input_channel(), style);
    set_bounds();
}

void DisplayConnection::set_bounds() {
    if (inq_style() == 2) {
        DisplayGraphic::set_bounds(BoundingBox(Vector2(0, 0), Vector2(1, 1)));
        return;
    }
    BoundingBox box(m_start, m_end);
    // During a drag the box must hold the old wire, which is still drawn in grey, as well as the
    // dragged point.
    if (m_drag != nullptr) {
        box.add(m_old_start);
        box.add(m_old_end);
        box.add(m_drag->inq_current_point());
    }
    const ControlPoint* cp = ControlPoint::get_cp(3);
    GraphicCanvas_PBC* canvas = inq_canvas();
    const double zoom = canvas != nullptr ? canvas->inq_zoom() : 1.0;
    // The border leaves room for the end handles. Dividing by the zoom turns their size into
    // canvas units: a size of 6 at zoom 2 adds 3.
    box.add_border(cp != nullptr ? cp->inq_size() / zoom : 3.0);
    DisplayGraphic::set_bounds(box);
}

void DisplayConnection::prepare_drag() {
    SceneGraphGraphic::prepare_drag();
}

void DisplayConnection::draw_graphic(GraphicCanvasPainter_PBC* painter) {
    clear_needs_draw();
    const BoundingBox clip(painter->inq_bounds());
    if ((clip & inq_bounds()).is_empty() && !clip.is_empty()) {
        return;
    }
    m_fade = m_connection->inq_output_channel()->inq_is_in_macro() ? 0.5 : 1.0;
    const int style = inq_style();
    if (style == 2) {
        return;
    }
    auto fade = [this](KRVColour c) {
        if (m_fade != 1.0) {
            c.fade_to_white(m_fade);
        }
        return c;
    };
    if (style == 0) {
        const int level = inq_context()->inq_zoom_level();
        auto line = [&](const Vector2& a, const Vector2& b, const KRVColour& c) {
            painter->setcolour(c);
            painter->newpath();
            painter->moveto(a);
            painter->lineto(b);
            painter->stroke();
            const ControlPoint* cp = ControlPoint::get_cp(3);
            if ((level == 1 || level == 2) && cp != nullptr) {
                cp->draw(painter, a);
                cp->draw(painter, b);
            }
        };
        if (m_drag != nullptr) {
            line(m_old_start, m_old_end, KRVColour(0.667));
            m_drag->draw(painter);
            return;
        }
        line(m_start, m_end,
             m_connection->inq_is_selected() ? KRVColour(0.667) : fade(KRVColour(1, 0, 0)));
        return;
    }
    const KRVColour colour = style == 3 ? fade(KRVColour(0, 0, 1)) : fade(KRVColour(0, 1, 0));
    // Line and ticks use whole coordinates: an end at (10.7, 5.2) is drawn at (10, 5) with a tick
    // from y = 2 to y = 8.
    const Vector2 a(std::floor(m_start.x), std::floor(m_start.y));
    const Vector2 b(std::floor(m_end.x), std::floor(m_end.y));
    painter->setcolour(colour);
    painter->newpath();
    painter->moveto(a.x, a.y - 3);
    painter->lineto(a.x, a.y + 3);
    painter->moveto(b.x, b.y - 3);
    painter->lineto(b.x, b.y + 3);
    painter->moveto(a);
    painter->lineto(b);
    painter->stroke();
}

// The cap at half the length keeps the two grab circles from overlapping: a wire 12 units long
// gives a radius of at most 6.
double DisplayConnection::inq_end_radius() const {
    GraphicCanvas_PBC* canvas = inq_canvas();
    const double zoom = canvas != nullptr ? canvas->inq_zoom() : 1.0;
    return std::min(20 * zoom, m_start.distance_to(m_end) / 2);
}

// Returns 1 for the start, 2 for the end and 0 for neither. The point must be near the wire and
// also within the end radius; the start is tested first and wins if both qualify. t is left
// unclamped to tell whether the point projects onto the wire; if not, the distance to the tested
// end is used.
int DisplayConnection::pick_end(const Vector2& point) const {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas == nullptr) {
        return 0;
    }
    const double s = canvas->inq_selection_distance2();
    const Vector2 d = m_end - m_start;
    const double len2 = d.length2();
    const double t = len2 > 0 ? (point - m_start).dot(d) / len2 : 0;
    const double r = inq_end_radius();
    auto near = [&](const Vector2& end) {
        const double line2 =
            (t < 0 || t > 1) ? point.distance2_to(end) : point.distance2_to(m_start + d * t);
        return line2 < s && point.distance2_to(end) <= r * r;
    };
    if (near(m_start)) {
        return 1;
    }
    if (near(m_end)) {
        return 2;
    }
    return 0;
}

// Answers 110 for an end, 111 for an end of a selected wire, 100 for the rest of the wire and 0
// for a miss. Finding an end also stores it in m_dragged_end, so this query changes state, even
// when inq_cursor_kind calls it.
int DisplayConnection::inq_pick_priority(const Vector2& point) {
    if (inq_style() != 0 || inq_canvas() == nullptr) {
        return 0;
    }
    const int end = pick_end(point);
    if (end != 0) {
        m_dragged_end = end;
        return is_selected() ? 111 : 110;
    }
    if (segment_distance2(point, m_start, m_end) < inq_canvas()->inq_selection_distance2()) {
        return 100;
    }
    return 0;
}

double DisplayConnection::get_selection_distance(const Vector2& p, unsigned, bool) {
    if (!is_visible() || inq_style() != 0) {
        return -1;
    }
    return segment_distance2(p, m_start, m_end);
}

bool DisplayConnection::hits(const Vector2& point, double distance) const {
    return segment_distance2(point, m_start, m_end) < distance * distance;
}

bool DisplayConnection::inq_is_dragging_part() const {
    return m_drag != nullptr;
}

Vector2 DisplayConnection::start_drag(const Vector2& point, SceneGraphPointerTool*) {
    if (inq_style() != 0 || !is_selected()) {
        return point;
    }
    const int end = pick_end(point);
    if (end == 0) {
        return point;
    }
    m_dragged_end = end;
    m_old_start = m_start;
    m_old_end = m_end;
    // The end that stays put supplies the channel and the first point: grabbing the start keeps
    // the input channel and m_end fixed.
    if (end == 1) {
        m_drag = std::make_unique<ConnectionDrag>(inq_context(), m_connection->inq_input_channel(),
                                                  m_end, m_start, m_connection);
    } else {
        m_drag = std::make_unique<ConnectionDrag>(inq_context(), m_connection->inq_output_channel(),
                                                  m_start, m_end, m_connection);
    }
    return point;
}

void DisplayConnection::drag(SceneGraphPointerTool* tool) {
    if (m_drag == nullptr) {
        return;
    }
    // Redraw is asked for on both sides of set_bounds, because the area the box leaves needs
    // repainting as well as the new one.
    need_redraw();
    m_drag->drag(tool);
    set_bounds();
    need_redraw();
    set_needs_draw();
}

// An unmoved press deselects the wire, a refused or ineffective drop restores it, a drop on
// another slot moves the end, and a drop on nothing breaks it. The returned area starts from the
// bounds held during the drag, so it includes the old wire and the dragged point.
BoundingBox DisplayConnection::end_drag() {
    BoundingBox area = inq_bounds();
    if (m_drag == nullptr) {
        return area;
    }
    // Taken out of the member first, so that set_bounds no longer counts the drag points and
    // inq_is_dragging_part answers false.
    std::unique_ptr<ConnectionDrag> drag = std::move(m_drag);
    CNodeChannel* output = m_connection->inq_output_channel();
    CNodeChannel* input = m_connection->inq_input_channel();
    CNodeGraph* graph = input->inq_node()->inq_graph();
    if (!drag->inq_moved()) {
        set_selected(false);
        update_ends();
        return area;
    }
    CNodeChannel* from = m_dragged_end == 1 ? output : input;
    const int from_index = from->find_index_of_connection(m_connection);
    CNodeChannel* target = drag->inq_target_channel();
    ChangeEvt* event = nullptr;
    const char* label = nullptr;
    if (drag->inq_refusal() != 0) {
        // Dropped on a channel that refuses it (a loop, an output onto an
        // output): the wire stays as it was and the reason stays in view;
        // breaking it would lose the wire for a drop the user meant as a
        // move.
        drag->hold_refusal();
        update_ends();
        area.add(inq_bounds());
        return area;
    }
    if (target != nullptr) {
        const int index = drag->inq_target_index();
        // On the same channel, the wire's own index and the one after it both leave the order
        // unchanged: a wire at 2 dropped at 2 or 3 makes no event, while 1 or 4 does.
        if (target != from || (index != from_index && index != from_index + 1)) {
            event = new MoveConnectionEndEvt(inq_context(), from, from_index, target, index, true);
            label = "Change Connection";
        }
    } else if (output->find_index_of_connection(m_connection) >= 0 &&
               input->find_index_of_connection(m_connection) >= 0) {
        // The input's wires and node box are collected before the break, while this wire's bounds
        // can still be read.
        area.add(wires_area(input));
        if (DisplayCNode* display = input->inq_node()->inq_display_node()) {
            area.add(display->inq_bounds());
        }
        event = new MakeConnectionEvt(inq_context(), inq_canvas(), output,
                                      output->find_index_of_connection(m_connection), input,
                                      input->find_index_of_connection(m_connection), false, true);
        label = "Break Connection";
    }
    if (event == nullptr) {
        update_ends();
        area.add(inq_bounds());
        return area;
    }
    // Breaking the wire deletes this display: nothing of it is used after
    // the toggle.
    GraphicCanvas_PBC* canvas = inq_canvas();
    // A wire inside a macro is part of the macro: changing it takes the
    // macro apart, in the same step.
    if (output->inq_is_in_macro() || input->inq_is_in_macro()) {
        MacroLibrary::break_macro(output->inq_node());
    }
    // The event acts first and is then added to the graph. The layout runs before end_change
    // closes the step under its label.
    event->toggle();
    graph->add_change_event(event);
    area.add(AutoLayout::layout_graph(graph, canvas));
    graph->end_change(label);
    if (canvas != nullptr) {
        canvas->need_redraw(area);
    }
    return area;
}

// The connection holds a copy of the flag, since draw_graphic colours by that copy while picking
// reads the graphic's own. Setting both here keeps them in step.
void DisplayConnection::set_selected(bool selected) {
    if (selected == is_selected()) {
        return;
    }
    m_connection->set_is_selected(selected);
    SceneGraphGraphic::set_selected(selected);
    need_redraw();
}

bool DisplayConnection::inq_is_inside(const KRVRectangle& r) const {
    if (inq_style() != 0) {
        return false;
    }
    return SceneGraphGraphic::inq_is_inside(r);
}

int DisplayConnection::inq_cursor_kind(const KRVMouseEvent* event) {
    if (event == nullptr || event->inq_kind() != KRVMouseEvent::MouseMoved || inq_style() != 0) {
        return 7;
    }
    const int pick = inq_pick_priority(event->inq_location());
    return pick == 110 || pick == 111 ? 2 : 7;
}

void DisplayConnection::refresh_wire_bounds(CNodeChannel* channel) {
    for (KRVObject* object : *channel->inq_connections_list()) {
        auto* connection = static_cast<CNodeConnection*>(object);
        if (DisplayConnection* display = connection->inq_display_connection()) {
            display->update_ends();
        }
    }
}

// Reads the stored bounds without recomputing them, so refresh_wire_bounds has to come first when
// the ends may have moved.
BoundingBox DisplayConnection::wires_area(CNodeChannel* channel) {
    BoundingBox box;
    for (KRVObject* object : *channel->inq_connections_list()) {
        auto* connection = static_cast<CNodeConnection*>(object);
        if (DisplayConnection* display = connection->inq_display_connection()) {
            box.add(display->inq_bounds());
        }
    }
    return box;
}

// Walks output channels alone: a connection has one of them, so it is not met again from its input
// side. The result is the first match in node order, not the nearest wire.
CNodeConnection* DisplayConnection::find_wire_near(CNodeGraph* graph, const Vector2& point,
                                                   double distance) {
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        CNodeChannelSet* outputs = node->inq_outputs();
        if (outputs == nullptr) {
            continue;
        }
        for (int i = 0; i < outputs->inq_n_channels(); ++i) {
            for (KRVObject* c : *outputs->inq_channel(i)->inq_connections_list()) {
                auto* connection = static_cast<CNodeConnection*>(c);
                DisplayConnection* display = connection->inq_display_connection();
                if (display == nullptr || display->inq_style() != 0 ||
                    !display->hits(point, distance)) {
                    continue;
                }
                DisplayCNode* a = connection->inq_output_channel()->inq_node()->inq_display_node();
                DisplayCNode* b = connection->inq_input_channel()->inq_node()->inq_display_node();
                if ((a != nullptr && a->inq_bounds().is_inside(point)) ||
                    (b != nullptr && b->inq_bounds().is_inside(point))) {
                    continue;
                }
                return connection;
            }
        }
    }
    return nullptr;
}
