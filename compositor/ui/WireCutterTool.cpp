/*
 * Turns a press, a drag and a release into a set of selected wires and then removes that set from
 * the graph. The press decides the mode: if pick_wires hits a wire, dragging picks again at each
 * new point; if not, a rubber band runs until the release and selects then. The selection on the
 * canvas is the shared state, so cut_selected reads it back from the wires instead of keeping a
 * list. The mouse handlers do nothing without an event, a canvas and a context, and the later ones
 * count on mouse_down having reset the flags.
 */
#include "compositor/ui/WireCutterTool.h"

#include <cmath>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

// Gathers the wires by type from the canvas's linked graphics; a null canvas gives an empty list,
// which is why prepare_selected can pass inq_canvas() unchecked.
std::vector<DisplayConnection*> wires_of(GraphicCanvas_PBC* canvas) {
    std::vector<DisplayConnection*> wires;
    if (canvas == nullptr) {
        return wires;
    }
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* wire = dynamic_cast<DisplayConnection*>(g)) {
            wires.push_back(wire);
        }
    }
    return wires;
}

}  // namespace

WireCutterTool::WireCutterTool(SceneGraphContext* context, Toolkit_PBC* toolkit)
    : GraphicTool(210, toolkit), m_context(context) {
    set_cursor(KRVCreateCursor::inq_cursor(17));
}

WireCutterTool::~WireCutterTool() = default;

void WireCutterTool::pick_wires(const Vector2& point) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas == nullptr) {
        return;
    }
    // The canvas answers the squared distance, while hits is given the plain one.
    const double distance = std::sqrt(canvas->inq_selection_distance2());
    for (DisplayConnection* wire : wires_of(canvas)) {
        // Only normal wires are picked: a folded wire stands for wires
        // inside a group the user cannot see.
        if (wire->inq_style() == 0 && wire->hits(point, distance)) {
            if (!wire->is_selected()) {
                wire->set_selected(true);
            }
            m_area.add(wire->inq_bounds());
            // Not cleared when a later point misses, so after a drag off the wire it can be true
            // with nothing selected; cut_selected then finds an empty list and returns.
            m_hit_wire = true;
        } else if (wire->is_selected()) {
            m_area.add(wire->inq_bounds());
            wire->set_selected(false);
        }
        wire->prepare_drag();
    }
}

void WireCutterTool::prepare_selected() {
    for (DisplayConnection* wire : wires_of(inq_canvas())) {
        if (wire->is_selected()) {
            wire->prepare_drag();
        }
    }
}

void WireCutterTool::mouse_down(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (event == nullptr || canvas == nullptr || m_context == nullptr) {
        return;
    }
    m_banding = false;
    m_hit_wire = false;
    m_area = BoundingBox();
    m_press = event->inq_location();
    m_current = m_press;
    m_delta = Vector2();
    pick_wires(m_press);
    // A miss has also unselected every wire, so the band starts from an empty wire selection.
    if (!m_hit_wire) {
        m_banding = true;
        m_band = std::make_unique<VBoundingBox>(canvas);
        m_band->mouse_down(m_press);
    }
    BoundingBox selected;
    for (DisplayGraphic* g : canvas->inq_selection()) {
        selected.add(g->inq_bounds());
    }
    // pick_wires has put the wires it hit or unselected into m_area; the bounds of the selection
    // are added too, except when a band starts with modifier bit 1 set.
    if (!(m_banding && (event->inq_modifiers() & 1) != 0)) {
        m_area.add(selected);
    }
    if (!m_area.is_empty()) {
        canvas->need_redraw(m_area);
    }
    m_area = selected;
    m_moved = true;
}

void WireCutterTool::mouse_dragged(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (event == nullptr || canvas == nullptr || m_context == nullptr) {
        return;
    }
    m_current = event->inq_location();
    m_delta = m_current - m_press;
    if (!m_banding) {
        pick_wires(m_current);
    }
    prepare_selected();
    if (m_banding && m_band != nullptr) {
        m_band->mouse_dragged(m_current);
    }
    canvas->need_redraw();
}

void WireCutterTool::mouse_up(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (event == nullptr || canvas == nullptr || m_context == nullptr) {
        return;
    }
    m_current = event->inq_location();
    if (m_banding && m_band != nullptr) {
        m_band->mouse_up(m_current);
        const KRVRectangle band = m_band->inq_rect();
        for (DisplayConnection* wire : wires_of(canvas)) {
            // The band takes the wires lying wholly inside it, as the
            // pointer's band takes nodes: a band drawn across a wire to reach
            // others leaves it whole.
            if (wire->inq_is_inside(band)) {
                wire->set_selected(true);
                m_hit_wire = true;
            }
        }
        m_band.reset();
        m_banding = false;
    }
    if (m_hit_wire) {
        cut_selected();
    }
    prepare_selected();
    m_hit_wire = false;
    canvas->change_cursor();
    canvas->need_redraw();
}

// Works in two passes: the first only collects, so that a refusal can leave the graph untouched,
// and the second changes the graph.
void WireCutterTool::cut_selected() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    CNodeGraph* graph = m_context->inq_graph();
    std::vector<CNodeConnection*> cut;
    bool touches_macro = false;
    for (DisplayConnection* wire : wires_of(canvas)) {
        if (!wire->is_selected()) {
            continue;
        }
        CNodeConnection* c = wire->inq_connection();
        cut.push_back(c);
        touches_macro = touches_macro || c->inq_output_channel()->inq_is_in_macro() ||
                        c->inq_input_channel()->inq_is_in_macro();
    }
    if (cut.empty() || graph == nullptr) {
        return;
    }
    // The panel is reached only when touches_macro is true, and an answer other than 1 leaves
    // before a change event exists.
    if (touches_macro &&
        ui_run_alert_panel("Performing this action will break Macro into its constituent elements.",
                           "Warning", "OK", "Cancel") != 1) {
        return;
    }
    BoundingBox area;
    for (CNodeConnection* c : cut) {
        CNodeChannel* output = c->inq_output_channel();
        CNodeChannel* input = c->inq_input_channel();
        // Asked again for each wire, since breaking a macro for one wire can already have freed
        // the node of the next.
        if (output->inq_node() != nullptr && output->inq_node()->inq_is_in_macro()) {
            SceneGraphEditHandler::do_break_macro(output->inq_node());
        }
        // Taken before the toggle, while the wire still belongs to the channel and counts towards
        // the area to redraw.
        area.add(DisplayConnection::wires_area(output));
        // Indices are read now: an earlier cut on the same channel moves them.
        auto* event =
            new MakeConnectionEvt(m_context, canvas, output, output->find_index_of_connection(c),
                                  input, input->find_index_of_connection(c), false, true);
        // The toggle makes the cut at once; the event is then recorded so that undo can reverse
        // it.
        event->toggle();
        graph->add_change_event(event);
    }
    // The layout runs before end_change, so the moves it records fall into the same undo step as
    // the cuts.
    area.add(AutoLayout::layout_graph(graph, canvas));
    graph->end_change("Break Connections");
    canvas->need_redraw(area);
}

void WireCutterTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    if (m_banding && m_band != nullptr) {
        m_band->draw_self(painter);
    }
}
