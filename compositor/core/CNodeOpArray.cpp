/*
 * Gathers the operations feeding one input channel and presents them as a single data object.
 * Requests go out from the union data to each operation, and results come back into it through the
 * auto_union_ methods. With a single connection there is no union and those methods do nothing.
 * reorder rearranges the operations and notifies the evaluation.
 */
#include "compositor/core/CNodeOpArray.h"

#include <algorithm>

#include "compositor/core/CData.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeOpArraySet.h"
#include "compositor/core/GraphExec.h"

CNodeOpArray::CNodeOpArray(int count, int data_type, bool selected)
    : m_ops(static_cast<std::size_t>(std::max(count, 0)), nullptr), m_selected(selected) {
    if (count >= 2) {
        m_union_data.reset(CDataDescriptor::new_data(data_type));
    }
}

CNodeOpArray::~CNodeOpArray() = default;

void CNodeOpArray::set_nodeop(int index, CNodeOp* op) {
    if (index >= 0 && index < inq_n_nodes()) {
        m_ops[static_cast<std::size_t>(index)] = op;
    }
}

CNodeOp* CNodeOpArray::inq_nodeop(int index) const {
    if (index < 0 || index >= inq_n_nodes()) {
        return nullptr;
    }
    return m_ops[static_cast<std::size_t>(index)];
}

CData* CNodeOpArray::inq_data() const {
    // The number of slots decides, not the presence of a union: after clear_union_data() a channel
    // with three operations has null data.
    if (m_ops.size() == 1) {
        return inq_data(0);
    }
    return m_union_data.get();
}

CData* CNodeOpArray::inq_data(int index) const {
    CNodeOp* op = inq_nodeop(index);
    return op != nullptr ? op->inq_output_data() : nullptr;
}

void CNodeOpArray::update_request_data() {
    // Without a union, a single operation has already received the request directly in its output
    // data.
    if (!m_union_data) {
        return;
    }
    for (CNodeOp* op : m_ops) {
        if (op != nullptr && op->inq_output_data() != nullptr) {
            op->inq_output_data()->copy_request_data_from(m_union_data.get());
        }
    }
}

void CNodeOpArray::auto_union_immediate_data(AbortPanel* panel) {
    if (m_union_data) {
        // Cleared first so that results of an earlier pass do not mix into the new union.
        m_union_data->clear_immediate_data();
        m_union_data->union_immediate_data_from(this, panel);
    }
}

void CNodeOpArray::auto_union_generated_data(AbortPanel* panel) {
    if (m_union_data) {
        m_union_data->clear_generated_data();
        m_union_data->union_generated_data_from(this, panel);
    }
}

void CNodeOpArray::auto_union_change_data() {
    if (m_union_data) {
        m_union_data->clear_change_data();
        m_union_data->union_change_data_from(this);
    }
}

void CNodeOpArray::clear_union_data() {
    m_union_data.reset();
}

void CNodeOpArray::reset_union_data() {
    if (m_union_data) {
        m_union_data->reset_data();
    }
}

void CNodeOpArray::permute(const IntArray& order) {
    // The copy is needed because slots are overwritten while others are still to be read.
    std::vector<CNodeOp*> before = m_ops;
    for (int i = 0; i < order.count(); ++i) {
        m_ops[static_cast<std::size_t>(i)] = before[static_cast<std::size_t>(order.inq(i))];
    }
}

void CNodeOpArray::reorder(const IntArray* order, bool relative) {
    if (order == nullptr || order->count() != inq_n_nodes()) {
        return;
    }
    // With the count equal, in-range values without repeats make a permutation; 0, 0, 2 is refused
    // at the second 0. Checking before any move leaves a refused order without effect.
    std::vector<bool> seen(m_ops.size(), false);
    for (int v : *order) {
        if (v < 0 || v >= inq_n_nodes() || seen[static_cast<std::size_t>(v)]) {
            return;
        }
        seen[static_cast<std::size_t>(v)] = true;
    }
    if (m_order) {
        if (!relative) {
            if (*m_order == *order) {
                return;
            }
            // Back to the positions before the kept order: the operation now
            // at i came from m_order[i].
            std::vector<CNodeOp*> now = m_ops;
            for (int i = 0; i < m_order->count(); ++i) {
                m_ops[static_cast<std::size_t>(m_order->inq(i))] = now[static_cast<std::size_t>(i)];
            }
        }
        m_order.reset();
    }
    // Example: operations A, B, C under order 2, 0, 1 become C, A, B. A following order 1, 0, 2
    // gives B, A, C when not relative, because A, B, C is restored first, and A, C, B when
    // relative. The kept order is the latest one passed in, not the combination.
    permute(*order);
    m_order = std::make_unique<IntArray>(*order);
    CNodeOp* owner = m_parent != nullptr ? m_parent->inq_owner() : nullptr;
    if (owner != nullptr && owner->inq_graph() != nullptr) {
        owner->inq_graph()->set_needs_reorder();
    }
}
