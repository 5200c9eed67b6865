/*
 * Follows the free end of a wire and decides at each step whether the channel under it may take
 * the wire. The tool's mouse travel becomes a canvas point, a channel is looked up there, and the
 * pair is sorted into output and input before the type checker runs on a mirror graph. A pass
 * snaps the free end to the channel's slot and sets the target that the drop will use. The three
 * verdict flags belong to m_last_tested. Each check makes its trial wire in the mirror, so the
 * checker is built anew afterwards.
 */
#include "compositor/ui/ConnectionDrag.h"

#include <cmath>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/ui/ConnectionRuleMessage.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

namespace {

// Null gives false, so a failed lookup can be passed straight in. The visible count is taken on
// the channel's own side: an input channel does not count because its node shows outputs.
bool counts(const CNodeChannel* channel) {
    if (channel == nullptr) {
        return false;
    }
    const CNode* node = channel->inq_node();
    if (node == nullptr || node->inq_hidden()) {
        return false;
    }
    return channel->inq_channel_set()->inq_is_input_channel_set()
               ? node->inq_n_vis_input_channels() > 0
               : node->inq_n_vis_output_channels() > 0;
}

bool is_input(const CNodeChannel* channel) {
    return channel->inq_channel_set()->inq_is_input_channel_set();
}

}  // namespace

ConnectionDrag::ConnectionDrag(SceneGraphContext* context, CNodeChannel* start_channel,
                               const Vector2& start_point, const Vector2& current_point,
                               CNodeConnection* connection)
    : m_context(context),
      m_start_channel(start_channel),
      m_connection(connection),
      m_reporter(new DAGExecTypeCheckerReporter()),
      m_start_point(start_point),
      m_current_point(current_point),
      m_grab_point(current_point) {
    make_checker();
}

ConnectionDrag::~ConnectionDrag() = default;

namespace {

// Types 0 to 2 (none, any, whatever the input carries) take any data.
bool declared_types_convert(const CNodeChannel* output, const CNodeChannel* input) {
    const int from = output->find_data_type();
    const int to = input->find_data_type();
    if (from == to || from <= 2 || to <= 2) {
        return true;
    }
    const CDataDescriptor* desc = CDataDescriptor::find_desc_for(from);
    return desc == nullptr || desc->inq_can_convert_to(to);
}

}  // namespace

void ConnectionDrag::make_checker() {
    // Checking must never change the graph's stored types: the result is
    // not stored.
    m_checker = std::make_unique<DAGExec>(m_start_channel->inq_node()->inq_graph(),
                                          KRVString("type_checker"), new DAGOpBottomUpDefault());
    m_checker->set_store_result(false);
    // Taking the re-dragged wire out of the mirror keeps it from counting as a second connection
    // on its old channel or as part of a loop with its own replacement.
    if (m_connection != nullptr) {
        m_checker->inq_graph()->delete_connection(m_connection);
    }
    m_checker->set_reporter(m_reporter.get());
    m_checker->init();
}

// The travel since the press is added to the free end's first place, so a press slightly off the
// end causes no jump: grab point (10, 4), press (11, 5) and pointer (21, 5) give (20, 4).
void ConnectionDrag::drag(SceneGraphPointerTool* tool) {
    // The free end is the mouse position itself: no grid snapping.
    drag_to(m_grab_point + (tool->inq_current_point() - tool->inq_press_point()),
            tool->inq_modifiers(), tool);
}

void ConnectionDrag::drag_to(const Vector2& point, int modifiers, SceneGraphPointerTool* tool) {
    m_moved = true;
    // At zoom level 3 a step without modifier bit 4 ends here, so the free end, target and verdict
    // stay as the last full step left them.
    if (m_context->inq_zoom_level() == 3 && (modifiers & 4) == 0) {
        return;
    }
    m_current_point = point;
    if (tool != nullptr) {
        tool->set_cursor_kind(7);
    }
    // Cleared at every full step, so a channel the pointer has left cannot remain the target of
    // the drop.
    m_target_channel = nullptr;
    m_target_index = 0;
    m_candidate = false;
    m_refusal = 0;
    CNodeChannel* found = channel_at(m_current_point);
    if (counts(found) && found->inq_node() != m_start_channel->inq_node()) {
        const bool start_input = is_input(m_start_channel);
        const bool found_input = is_input(found);
        if (start_input && found_input) {
            refuse(4);
            m_valid = false;
        } else if (start_input) {
            // The found channel goes in twice, as one side of the pair and as the target, so the
            // kept verdict and the snap belong to it whichever way the wire runs.
            test(found, m_start_channel, found);
        } else if (found_input) {
            test(m_start_channel, found, found);
        } else {
            refuse(5);
            m_valid = false;
        }
        if (!m_valid && tool != nullptr) {
            tool->set_cursor_kind(4);
        }
    }
    apply_macro_rule();
}

CNodeChannel* ConnectionDrag::channel_at(const Vector2& point) const {
    CNodeGraph* graph = m_context->inq_graph();
    CNodeChannel* found = graph->find_channel_at(point);
    if (counts(found)) {
        return found;
    }
    // A wire is dropped with the tolerance it was picked up with: a drop on
    // the dot where an output's wires leave it lies just past the channel's
    // strip, and would otherwise make nothing and say nothing.
    GraphicCanvas_PBC* canvas = m_context->inq_canvas();
    if (canvas == nullptr) {
        return found;
    }
    CNodeChannel* near =
        graph->find_channel_near(point, std::sqrt(canvas->inq_selection_distance2()));
    // With no counting channel nearby the first answer goes back, which may be null or fail
    // counts, so the caller has to test the result again.
    return counts(near) ? near : found;
}

void ConnectionDrag::refuse(int code) {
    m_refusal = code;
    m_context->set_rule_message(code, false);
}

void ConnectionDrag::hold_refusal() const {
    if (m_refusal == 0) {
        return;
    }
    // Shown outside the rule bookkeeping: with no rule pending and none
    // counted as shown, the pointer tool's next show finds nothing to clear.
    m_context->set_rule_message(0, false);
    m_context->show_rule_message();
    m_context->set_message(ConnectionRuleMessage::text(m_refusal));
}

// This warns without refusing: m_refusal and m_valid are left alone, so the wire can still be
// made.
void ConnectionDrag::apply_macro_rule() {
    if (m_start_channel->inq_is_in_macro() ||
        (m_target_channel != nullptr && m_target_channel->inq_is_in_macro())) {
        m_context->set_rule_message(8, false);
    }
}

void ConnectionDrag::test(CNodeChannel* output, CNodeChannel* input, CNodeChannel* target) {
    m_candidate = true;
    m_valid = false;
    // Moving off to empty canvas and back to the same channel runs no new check, because
    // m_last_tested is not reset in between.
    if (target != m_last_tested) {
        m_last_tested = target;
        ++m_checks;
        m_reporter->clear();
        m_checker->inq_graph()->make_connection(output, input);
        m_checker->init();
        if (m_reporter->inq_error() == 0) {
            m_checker->execute();
        }
        m_types_ok = m_multiple_ok = m_loops_ok = true;
        switch (m_reporter->inq_error()) {
            case 1002:
                m_types_ok = false;
                break;
            case 1001:
                m_multiple_ok = false;
                break;
            case 1000:
                // The walk stops at the loop before it compares any types,
                // so a wire that is also of the wrong type would be reported
                // only as a loop: compare the declared types here.
                m_loops_ok = false;
                m_types_ok = declared_types_convert(output, input);
                break;
            default:
                break;
        }
        make_checker();
    }
    // Types are asked first, so a wire that both closes a loop and mismatches is refused with code
    // 1, not 3.
    if (!m_types_ok) {
        refuse(1);
        return;
    }
    if (!m_multiple_ok) {
        refuse(2);
        return;
    }
    if (!m_loops_ok) {
        refuse(3);
        return;
    }
    CNode* start_node = m_start_channel->inq_node();
    // A wire started at a Receive node's input ends here without a target or refusal code, and
    // m_valid stays false.
    if (start_node->inq_type_name() == KRVString("Receive") && is_input(m_start_channel)) {
        return;
    }
    const Vector2 origin = target->inq_node()->inq_position();
    // The slot must be found from the pointer's place before the next statement overwrites
    // m_current_point with the slot's own location; both are relative to the target's node.
    m_target_index = target->find_new_con_index(m_current_point - origin);
    m_current_point = target->inq_connection_location(m_target_index, true) + origin;
    m_target_channel = target;
    m_valid = true;
}

void ConnectionDrag::draw(GraphicCanvasPainter_PBC* painter) const {
    painter->setgray(0);
    painter->newpath();
    painter->moveto(m_start_point);
    painter->lineto(m_current_point);
    painter->stroke();
    const ControlPoint* cp = ControlPoint::get_cp(3);
    if (cp != nullptr) {
        cp->draw(painter, m_start_point);
        cp->draw(painter, m_current_point);
    }
}
