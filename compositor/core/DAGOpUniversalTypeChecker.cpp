/*
 * Works out which data type ids a node can carry and hands a copy of that one set to each output
 * channel. The set arithmetic is left to DAGTypeSets: execute intersects the input sets as they
 * stand and tries again through conversions only when nothing is left. In generic mode the types
 * of the node type's generic operations replace the registered types as the widest possible
 * answer, and the intersections are cut down to them.
 */
#include "compositor/core/DAGOpUniversalTypeChecker.h"

#include <memory>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/DAGExecTCErrorType.h"
#include "compositor/core/DAGOpNode.h"
#include "compositor/core/DAGTypeSets.h"
#include "platform/krvlib/KRVLinkedList.h"

namespace {

// The data types of the node type's generic operations, in list order.
cdata_tDArray generic_types(const CNode* node) {
    cdata_tDArray types;
    const CNodeDescriptor* desc = node != nullptr ? node->inq_desc() : nullptr;
    const KRVLinkedList* generics = desc != nullptr ? desc->inq_generic_descriptors() : nullptr;
    if (generics != nullptr) {
        for (KRVObject* obj : *generics) {
            types.insert_tail(static_cast<CNodeGenericOpDescriptor*>(obj)->inq_data_type());
        }
    }
    return types;
}

}  // namespace

DAGOpUniversalTypeChecker::~DAGOpUniversalTypeChecker() = default;

void DAGOpUniversalTypeChecker::execute() {
    DAGOpNode* node = inq_node();
    CNode* c_node = node->inq_c_node();
    const cdata_tDArray all = m_generic ? generic_types(c_node) : DAGTypeSets::all_types();
    auto restrict_to_generic = [this, &all](cdata_tDArray& types) {
        if (m_generic) {
            DAGTypeSets::type_intersect(types, all);
        }
    };

    const int n = node->inq_n_input_channels();
    std::vector<const cdata_tDArray*> inputs;
    for (int i = 0; i < n; ++i) {
        // The cast yields null for a channel without a type set; null entries stay in the vector
        // so that the indices match the channels.
        inputs.push_back(dynamic_cast<const cdata_tDArray*>(inq_input(i)));
    }
    std::unique_ptr<cdata_tDArray> result;
    if (n == 0 || (n == 1 && inputs[0] == nullptr)) {
        result = std::make_unique<cdata_tDArray>(all);
    } else if (n == 1 && !m_generic) {
        result = std::make_unique<cdata_tDArray>(*inputs[0]);
    } else {
        // A single connected input also comes here in generic mode, because its types must still
        // be cut down to the generic ones.
        result.reset(DAGTypeSets::intersect(inputs, false, false));
        if (result == nullptr) {
            // Nothing connected: no input narrows the types.
            result = std::make_unique<cdata_tDArray>(all);
        } else {
            restrict_to_generic(*result);
            if (result->empty()) {
                // A second attempt through conversions, without placeholders.
                result.reset(DAGTypeSets::intersect(inputs, true, true));
                // The first call found at least one non-null set, so this one does too and returns
                // an object, perhaps an empty one.
                restrict_to_generic(*result);
                if (result->empty()) {
                    signal_exception(new DAGExecTCErrorType());
                    // Leaves before any output is set or the node's stored types are replaced.
                    return;
                }
            }
        }
    }
    for (int i = 0; i < node->inq_n_output_channels(); ++i) {
        set_output(i, new cdata_tDArray(*result));
    }
    if (inq_store_result() && c_node != nullptr) {
        c_node->set_types(new cdata_tDArray(*result));
    }
}
