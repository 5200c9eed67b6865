/*
 * Supplies what concrete data types inherit: an input order, unions that only report an error, and
 * answers taken from the type's descriptor. An order array from sort_input_order goes to a union
 * that accepts one, and that union frees it. A type whose inputs can be combined has to override
 * the unions it uses. The descriptor questions go through the virtual inq_desc(), and a null
 * descriptor counts as a type that combines and converts nothing.
 */
#include "compositor/core/CData.h"

#include <memory>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeOpArray.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVReporting.h"

CData::CData() = default;

CData::~CData() = default;

// Null inputs give an empty array, never a null one; three inputs give 2, 1, 0.
IntArray* CData::sort_input_order(CNodeOpArray* inputs) {
    const int n = inputs != nullptr ? inputs->inq_n_nodes() : 0;
    auto* order = new IntArray(n);
    for (int i = n - 1; i >= 0; --i) {
        order->add(i);
    }
    return order;
}

// The unions below belong to the concrete data types. The order array is
// deleted even here: the caller has handed it over whatever happens.

void CData::union_immediate_data_from(CNodeOpArray*, AbortPanel*, IntArray* order) {
    std::unique_ptr<IntArray> owned(order);
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_immediate_data_from(CData*, AbortPanel*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_immediate_data_from(CNodeOpArray*, AbortPanel*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_generated_data_from(CNodeOpArray*, AbortPanel*, IntArray* order) {
    std::unique_ptr<IntArray> owned(order);
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_generated_data_from(CData*, AbortPanel*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_generated_data_from(CNodeOpArray*, AbortPanel*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_change_data_from(CNodeOpArray*, IntArray* order) {
    std::unique_ptr<IntArray> owned(order);
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_change_data_from(CData*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

void CData::union_change_data_from(CNodeOpArray*) {
    KRV_REPORT_ERROR() << "Program error.\n";
}

// Both clears are virtual, so a derived type's versions run. A type whose clear can decline to
// drop its data must override this too. Change data is left as it is.
void CData::reset_data() {
    clear_immediate_data();
    clear_generated_data();
}

bool CData::inq_can_union_data() const {
    const CDataDescriptor* desc = inq_desc();
    return desc != nullptr && desc->inq_can_union_data();
}

// Null may also mean that there is no descriptor, so test the pointer before walking to the zero.
const int* CData::inq_convertable_types() const {
    const CDataDescriptor* desc = inq_desc();
    return desc != nullptr ? desc->inq_convertable_types() : nullptr;
}

bool CData::inq_can_convert_to(int type) const {
    const CDataDescriptor* desc = inq_desc();
    return desc != nullptr && desc->inq_can_convert_to(type);
}
