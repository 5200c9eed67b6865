/*
 * Moves a node and its display in and out of the graph, with ownership of the node passing between
 * graph and event. Adding builds a new display each time, and removing drops the display and wires
 * before the node leaves. Both directions record the affected bounds when there is a display, and
 * end by refreshing the root's display if the node is a camera.
 */
#include "compositor/ui/AddNodeEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphContext.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/XSNode.h"

// A node about to be added is in no graph yet, so the event starts as its owner; for a removal the
// graph still holds it.
AddNodeEvt::AddNodeEvt(SceneGraphContext* context, CNode* node, bool direction)
    : ChangeEvt(new BBoxChangeUnion(), direction),
      m_context(context),
      m_node(node),
      m_owns(direction) {}

AddNodeEvt::~AddNodeEvt() {
    if (m_owns) {
        // Detaching the column first keeps the node's destructor away from a column that belongs
        // to another event.
        if (m_column_elsewhere) {
            if (auto* xs = dynamic_cast<XSNode*>(m_node)) {
                xs->set_column(nullptr);
            }
        }
        delete m_node;
    }
}

void AddNodeEvt::do_action() {
    m_context->inq_graph()->add_node(m_node);
    // A display from an earlier round is gone by now. Hidden nodes keep this null, which
    // do_opp_action accepts.
    m_node->set_display_node(nullptr);
    if (!m_node->inq_hidden()) {
        auto* display = new DisplayCNode(m_node, m_context);
        // Node displays go before the first wire, so wires draw on top.
        m_context->inq_canvas()->add_graphic(display, [](const DisplayGraphic* g) {
            return g->inq_DG_type() != 30 &&
                   (g->inq_next() == nullptr || g->inq_next()->inq_DG_type() == 30 ||
                    dynamic_cast<const DisplayCNode*>(g->inq_next()) == nullptr);
        });
        // Must come before the change union, which copies the affected bounds.
        display->set_bounds();
        set_change_union(new BBoxChangeUnion(display->inq_affected_bounds()));
        display->need_redraw();
    }
    m_owns = false;
    after_change();
}

void AddNodeEvt::do_opp_action() {
    if (DisplayCNode* display = m_node->inq_display_node()) {
        // The bounds are read while the display is still on the canvas; nothing touches it after
        // remove_graphic.
        set_change_union(new BBoxChangeUnion(display->inq_affected_bounds()));
        display->set_selected(false);
        m_context->inq_canvas()->need_redraw(display->inq_affected_bounds());
        m_context->inq_canvas()->remove_graphic(display);
        m_node->set_display_node(nullptr);
    }
    // The graph deletes the node's connections with it; their wires go
    // first.
    auto drop_wires = [this](const KRVLinkedList& list) {
        for (KRVObject* object : list) {
            auto* connection = static_cast<CNodeConnection*>(object);
            if (DisplayConnection* wire = connection->inq_display_connection()) {
                wire->set_selected(false);
                m_context->inq_canvas()->remove_graphic(wire);
            }
        }
    };
    drop_wires(m_node->inq_in_connections_list());
    drop_wires(m_node->inq_out_connections_list());
    m_context->inq_graph()->remove_node(m_node);
    m_owns = true;
    after_change();
}

// A camera coming or going can alter the bounds of the root's display. Other nodes return early,
// and a missing root or root display is allowed.
void AddNodeEvt::after_change() {
    auto* dw = dynamic_cast<DWNode*>(m_node);
    if (dw == nullptr || !dw->inq_is_camera()) {
        return;
    }
    CNode* root = m_context->inq_graph()->inq_root_node();
    if (root != nullptr && root->inq_display_node() != nullptr) {
        root->inq_display_node()->set_bounds();
    }
}
