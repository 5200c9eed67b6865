/*
 * Compares the type set arriving at each input with the type declared there and, when all inputs
 * pass, gives each output a new set holding just its declared type. declared_type finds the type
 * to compare with, and accepts decides on a direct match or a conversion. The first mismatch
 * raises the error and ends the check.
 */
#include "compositor/core/DAGOpDefaultTypeChecker.h"

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/DAGExecTCErrorType.h"
#include "compositor/core/DAGOpNode.h"
#include "compositor/core/cdata_tDArray.h"

namespace {

// The declared data type of a channel of node: the real channel's, else the
// descriptor's for the index.
int declared_type(const CNode* node, bool input, int i) {
    if (node == nullptr) {
        return 0;
    }
    CNodeChannelSet* set = input ? node->inq_inputs() : node->inq_outputs();
    if (set != nullptr && set->inq_channel(i) != nullptr) {
        return set->inq_channel(i)->find_data_type();
    }
    const CNodeDescriptor* desc = node->inq_desc();
    if (desc == nullptr) {
        return 0;
    }
    return input ? desc->inq_input_type(i) : desc->inq_output_type(i);
}

bool accepts(const cdata_tDArray* types, int required) {
    // A null set means nothing is known about the source, so it passes. An empty set fails, since
    // it has no type to match or convert.
    if (types == nullptr || types->contains(required)) {
        return true;
    }
    for (int i = 0; i < types->size(); ++i) {
        const CDataDescriptor* desc = CDataDescriptor::find_desc_for((*types)[i]);
        if (desc != nullptr && desc->inq_can_convert_to(required)) {
            return true;
        }
    }
    return false;
}

}  // namespace

DAGOpDefaultTypeChecker::~DAGOpDefaultTypeChecker() = default;

void DAGOpDefaultTypeChecker::execute() {
    DAGOpNode* node = inq_node();
    const CNode* c_node = node->inq_c_node();
    for (int i = 0; i < node->inq_n_input_channels(); ++i) {
        auto* types = dynamic_cast<const cdata_tDArray*>(inq_input(i));
        if (!accepts(types, declared_type(c_node, true, i))) {
            // The return below comes before any output is set, so a failed node leaves its
            // outputs' data as it was.
            signal_exception(new DAGExecTCErrorType());
            return;
        }
    }
    for (int i = 0; i < node->inq_n_output_channels(); ++i) {
        auto* types = new cdata_tDArray();
        types->insert_tail(declared_type(c_node, false, i));
        set_output(i, types);
    }
}
