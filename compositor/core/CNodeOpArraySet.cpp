/*
 * Fans each step of a pass out over the input channels of one operation. A request is first set on
 * each channel's data by copy_request_data_from, then update_request_data takes it from union data
 * to the operations behind it, so the two run in that order. Slots may be null, and the loops skip
 * them.
 */
#include "compositor/core/CNodeOpArraySet.h"

#include <algorithm>

#include "compositor/core/CData.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeOpArray.h"

CNodeOpArraySet::CNodeOpArraySet(CNodeOp* owner, int n_channels)
    : m_owner(owner), m_arrays(static_cast<std::size_t>(std::max(n_channels, 0))) {}

CNodeOpArraySet::~CNodeOpArraySet() = default;

void CNodeOpArraySet::set_nodeop_array(int channel, CNodeOpArray* array) {
    // Owned from the start, so the early return for a bad channel deletes the array.
    std::unique_ptr<CNodeOpArray> owned(array);
    if (channel < 0 || channel >= inq_n_channels()) {
        return;
    }
    if (array != nullptr) {
        // This link lets an operation climb to its consumer and lets an array's reorder find the
        // evaluation to notify.
        array->set_parent(this);
    }
    m_arrays[static_cast<std::size_t>(channel)] = std::move(owned);
}

CNodeOpArray* CNodeOpArraySet::inq_nodeop_array(int channel) const {
    if (channel < 0 || channel >= inq_n_channels()) {
        return nullptr;
    }
    return m_arrays[static_cast<std::size_t>(channel)].get();
}

CNode* CNodeOpArraySet::inq_node() const {
    return m_owner != nullptr ? m_owner->inq_node() : nullptr;
}

void CNodeOpArraySet::copy_request_data_from(CData* data) {
    for (const auto& array : m_arrays) {
        if (array == nullptr) {
            continue;
        }
        // This is the union data with several connections, or the operation's own output data with
        // one. An unconnected channel has neither and is passed over.
        if (CData* d = array->inq_data()) {
            d->copy_request_data_from(data);
        }
    }
}

void CNodeOpArraySet::update_request_data() {
    for (const auto& array : m_arrays) {
        if (array != nullptr) {
            array->update_request_data();
        }
    }
}

void CNodeOpArraySet::auto_union_immediate_data(AbortPanel* panel) {
    for (const auto& array : m_arrays) {
        if (array != nullptr) {
            array->auto_union_immediate_data(panel);
        }
    }
}

void CNodeOpArraySet::auto_union_generated_data(AbortPanel* panel) {
    for (const auto& array : m_arrays) {
        if (array != nullptr) {
            array->auto_union_generated_data(panel);
        }
    }
}

void CNodeOpArraySet::auto_union_change_data() {
    for (const auto& array : m_arrays) {
        if (array != nullptr) {
            array->auto_union_change_data();
        }
    }
}

void CNodeOpArraySet::reset_union_data() {
    for (const auto& array : m_arrays) {
        if (array != nullptr) {
            array->reset_union_data();
        }
    }
}

// Counts slots, including those whose operation is null.
int CNodeOpArraySet::inq_n_connections(int channel) const {
    CNodeOpArray* array = inq_nodeop_array(channel);
    return array != nullptr ? array->inq_n_connections() : 0;
}

// Gives one operation's own output data, even where the channel combines several into a union.
CData* CNodeOpArraySet::inq_data(int channel, int index) const {
    CNodeOpArray* array = inq_nodeop_array(channel);
    return array != nullptr ? array->inq_data(index) : nullptr;
}
