// Registers the affine family's plain class record when orvanestore loads.
// The node classes themselves are registered by the family initialisers.

#include "compositor/affine/CNodeAffineTransform.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CNodeAffineTransform::inq_class_descriptor_s();
    return true;
}();

}  // namespace
