// Registers the compositing graph's persistent classes when orvanestore
// loads, in a fixed order. Each descriptor is a function-local static, so
// asking for it here is safe whatever order the static initialisers run in.

#include "compositor/core/cdata_tDArray.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    cdata_tDArray::inq_class_descriptor_s();
    return true;
}();

}  // namespace
