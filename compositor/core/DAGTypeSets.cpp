/*
 * Set operations on lists of data type ids, kept in a meaningful order with the left operand's
 * order winning. The small helpers edit a set in place; intersect copies each given set,
 * optionally widens it by conversions and strips placeholders, then folds it into a running
 * result.
 */
#include "compositor/core/DAGTypeSets.h"

#include <memory>

#include "compositor/core/CDataDescriptor.h"
#include "platform/krvlib/KRVLinkedList.h"

void DAGTypeSets::type_intersect(cdata_tDArray& set, const cdata_tDArray& other) {
    // Runs from the tail so that a removal shifts only entries already examined.
    for (int i = set.size() - 1; i >= 0; --i) {
        if (!other.contains(set[i])) {
            set.remove_at(i);
        }
    }
}

void DAGTypeSets::remove_non_compositable_types(cdata_tDArray& set) {
    for (int i = set.size() - 1; i >= 0; --i) {
        const CDataDescriptor* desc = CDataDescriptor::find_desc_for(set[i]);
        if (desc != nullptr && !desc->inq_can_union_data()) {
            set.remove_at(i);
        }
    }
}

void DAGTypeSets::extend_by_conversion(cdata_tDArray& set) {
    // Only types not yet in the set are inserted, so the set stays finite
    // even when conversions form a cycle.
    for (int i = 0; i < set.size(); ++i) {
        const CDataDescriptor* desc = CDataDescriptor::find_desc_for(set[i]);
        const int* to = desc != nullptr ? desc->inq_convertable_types() : nullptr;
        // New types go right behind their source and are visited next: if 5 converts to 6 and 7,
        // {5, 9} becomes {5, 6, 7, 9}, and 6 is extended before 9.
        int at = i + 1;
        // The conversion list ends with a 0 entry.
        for (; to != nullptr && *to != 0; ++to) {
            if (!set.contains(*to)) {
                set.insert_at(at++, *to);
            }
        }
    }
}

void DAGTypeSets::remove_placeholder_types(cdata_tDArray& set) {
    for (int i = set.size() - 1; i >= 0; --i) {
        if (set[i] == 1 || set[i] == 2) {
            set.remove_at(i);
        }
    }
}

cdata_tDArray DAGTypeSets::all_types() {
    cdata_tDArray all;
    if (const KRVLinkedList* list = CDataDescriptor::inq_data_types_list()) {
        for (KRVObject* obj : *list) {
            all.insert_tail(static_cast<CDataDescriptor*>(obj)->inq_type());
        }
    }
    return all;
}

cdata_tDArray* DAGTypeSets::intersect(const std::vector<const cdata_tDArray*>& sets, bool convert,
                                      bool drop_placeholders) {
    std::unique_ptr<cdata_tDArray> result;
    for (const cdata_tDArray* set : sets) {
        if (set == nullptr) {
            continue;
        }
        cdata_tDArray next(*set);
        if (convert) {
            extend_by_conversion(next);
        }
        if (drop_placeholders) {
            // Must follow the extension, since a conversion could bring a placeholder in.
            remove_placeholder_types(next);
        }
        if (result == nullptr) {
            result = std::make_unique<cdata_tDArray>(next);
        } else {
            type_intersect(*result, next);
        }
        // An empty set can only stay empty. It is still returned as an object, which callers tell
        // apart from null.
        if (result->empty()) {
            break;
        }
    }
    // The caller owns the returned set.
    return result.release();
}
