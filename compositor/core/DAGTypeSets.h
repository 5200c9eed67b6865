#pragma once
// DAGTypeSets: the operations of the connection type check on sets of data
// type ids (cdata_tDArray, in the order found).

#include <vector>

#include "compositor/core/cdata_tDArray.h"

class DAGTypeSets {
  public:
    // Removes from set every type that other lacks; the order is kept.
    static void type_intersect(cdata_tDArray& set, const cdata_tDArray& other);
    // Removes every type whose data descriptor says it cannot be combined;
    // types without a descriptor stay.
    static void remove_non_compositable_types(cdata_tDArray& set);
    // Inserts after each type the types it converts to that the set does not
    // hold yet, and extends those in turn.
    static void extend_by_conversion(cdata_tDArray& set);
    // Removes the placeholder types 1 and 2.
    static void remove_placeholder_types(cdata_tDArray& set);
    // Every registered data type id, in registration order.
    static cdata_tDArray all_types();
    // A copy of the intersection of the given sets in order, null sets (no
    // information) left out, with conversions when convert is set; null when
    // every set is null.
    static cdata_tDArray* intersect(const std::vector<const cdata_tDArray*>& sets, bool convert,
                                    bool drop_placeholders);
};
