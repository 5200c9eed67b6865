/*
 * Works out which types can arrive at an input channel by intersecting the sets of its sources. A
 * first pass looks for types shared as they stand; only if that leaves nothing does a second pass
 * allow conversions, and its failures raise the errors. The channel's data is replaced on each
 * path, with null standing for no known types.
 */
#include "compositor/core/DAGOpTypeCompositor.h"

#include <memory>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/DAGExecTCErrorComposite.h"
#include "compositor/core/DAGExecTCErrorType.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpNode.h"
#include "compositor/core/DAGTypeSets.h"

DAGOpTypeCompositor::~DAGOpTypeCompositor() = default;

bool DAGOpTypeCompositor::accepts_several() const {
    DAGOpNode* node = inq_channel()->inq_node();
    CNode* c_node = node != nullptr ? node->inq_c_node() : nullptr;
    return c_node != nullptr && c_node->inq_can_connect_multiple_inputs(inq_channel()->inq_index());
}

void DAGOpTypeCompositor::execute() {
    DAGOpChannel* channel = inq_channel();
    const int n = channel->inq_connections_list()->count();
    if (n == 0) {
        channel->set_data(nullptr);
        return;
    }
    // A source without a set (one whose own check failed) tells nothing
    // about the types and is left out.
    std::vector<const cdata_tDArray*> sources;
    for (int i = 0; i < n; ++i) {
        sources.push_back(dynamic_cast<const cdata_tDArray*>(inq_input(i)));
    }
    if (n == 1) {
        // The set is copied because each channel deletes its own data; sharing the source's set
        // would delete it twice.
        channel->set_data(sources[0] != nullptr ? new cdata_tDArray(*sources[0]) : nullptr);
        return;
    }
    std::unique_ptr<cdata_tDArray> types(DAGTypeSets::intersect(sources, false, false));
    if (types == nullptr) {
        channel->set_data(nullptr);
        return;
    }
    if (!types->empty()) {
        // Sources {3, 5} and {5, 7} share 5. If 5 cannot be combined and the node takes one
        // connection, the set becomes empty and the second pass runs.
        if (!accepts_several()) {
            DAGTypeSets::remove_non_compositable_types(*types);
        }
        if (!types->empty()) {
            channel->set_data(types.release());
            return;
        }
    }
    types.reset(DAGTypeSets::intersect(sources, true, false));
    if (types->empty()) {
        channel->set_data(nullptr);
        signal_exception(new DAGExecTCErrorType());
        return;
    }
    // After conversion the filter applies even where the node takes several connections.
    DAGTypeSets::remove_non_compositable_types(*types);
    if (types->empty()) {
        channel->set_data(nullptr);
        signal_exception(new DAGExecTCErrorComposite());
        return;
    }
    channel->set_data(types.release());
}
