/*
 * Runs one named operation over a mirror of a node graph. init sorts the mirror and installs the
 * operations, and execute then walks the node list, so init has to come first. Operations report
 * errors through signal_exception, which sets the m_stop flag that the loops in execute test. The
 * direction follows from the constructor used: a null top-down default means a bottom-up walk.
 */
#include "compositor/core/DAGExec.h"

#include "compositor/core/DAGExecReporter.h"
#include "compositor/core/DAGExecTCErrorCyclic.h"
#include "compositor/core/DAGOpBottomUp.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpChannelIn.h"
#include "compositor/core/DAGOpChannelOut.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/core/DAGOpNode.h"
#include "compositor/core/DAGOpTopDown.h"
#include "platform/krvlib/KRVError.h"

DAGExec::DAGExec(CNodeGraph* graph, const KRVString& name, DAGOpBottomUp* default_op)
    : m_graph(graph), m_mirror(new DAGOpGraph(graph)), m_default_bu(default_op), m_name(name) {}

DAGExec::DAGExec(CNodeGraph* graph, const KRVString& name, DAGOpTopDown* default_op)
    : m_graph(graph), m_mirror(new DAGOpGraph(graph)), m_default_td(default_op), m_name(name) {}

DAGExec::~DAGExec() {
    // The mirror first: its nodes may still point at the default operation.
    delete m_mirror;
    // Each constructor sets just one of the two defaults; the other is null, and deleting it does
    // nothing.
    delete m_default_bu;
    delete m_default_td;
}

void DAGExec::init() {
    m_cyclic = !m_mirror->top_sort_nodes();
    if (m_cyclic) {
        // A reporter has to be set before init to hear of this. execute clears m_stop again, so it
        // is m_cyclic that carries the failure over to it.
        signal_exception(new DAGExecTCErrorCyclic());
        return;
    }
    const bool bottom_up = m_default_td == nullptr;
    for (KRVObject* obj : m_mirror->inq_nodes_list()) {
        auto* node = static_cast<DAGOpNode*>(obj);
        if (bottom_up) {
            node->set_op(m_name, m_default_bu);
            node->set_exec(this);
            for (int i = 0; i < node->inq_n_input_channels(); ++i) {
                DAGOpChannel* channel = node->inq_inputs()->inq_channel(i);
                // The cast picks the input overload, as a bare nullptr would be ambiguous. With a
                // null default, an input channel that gets no operation of its own does nothing
                // when executed.
                channel->set_op(m_name, static_cast<DAGOpChannelIn*>(nullptr));
                // Has to follow set_op, since the walker is handed only to the operation installed
                // at that moment.
                channel->set_exec(this);
            }
        } else {
            node->set_op(m_name, m_default_td);
            node->set_exec(this);
            for (int i = 0; i < node->inq_n_output_channels(); ++i) {
                node->inq_outputs()->inq_channel(i)->set_op(m_name,
                                                            static_cast<DAGOpChannelOut*>(nullptr));
            }
        }
    }
}

bool DAGExec::execute() {
    // Cleared so that a stop in an earlier run does not end this one.
    m_stop = false;
    if (m_cyclic) {
        return false;
    }
    const bool bottom_up = m_default_td == nullptr;
    for (KRVObject* obj : m_mirror->inq_nodes_list()) {
        if (m_stop) {
            break;
        }
        auto* node = static_cast<DAGOpNode*>(obj);
        if (bottom_up) {
            // Inputs run before their node, whose operation may read their data through inq_input.
            // If the second of three inputs stops the walk, neither the third nor the node runs.
            for (int i = 0; i < node->inq_n_input_channels() && !m_stop; ++i) {
                node->inq_inputs()->inq_channel(i)->execute();
            }
            if (!m_stop) {
                node->execute();
            }
        } else {
            node->execute();
            for (int i = 0; i < node->inq_n_output_channels() && !m_stop; ++i) {
                node->inq_outputs()->inq_channel(i)->execute();
            }
        }
    }
    // True means that the walk was not stopped, not that no error was raised: a reporter may let
    // errors pass.
    return !m_stop;
}

bool DAGExec::signal_exception(KRVError* error) {
    if (m_reporter == nullptr) {
        delete error;
        m_stop = true;
    } else {
        // The answer is inverted because true from the reporter means go on. The error now belongs
        // to the reporter and must not be used after this call.
        m_stop = !m_reporter->signal_exception(error);
    }
    return m_stop;
}
