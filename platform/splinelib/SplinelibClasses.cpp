// Registers splinelib's persistent classes when the library loads, in a
// fixed order. Each descriptor is a function-local static, so asking for it
// here is safe whatever order the libraries' static initialisers run in.

#include "platform/splinelib/BaseBeadKnot.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/SquidgeSet.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    Fairing::inq_class_descriptor_s();
    BaseBeadKnot::inq_class_descriptor_s();
    Knot::inq_class_descriptor_s();
    Bead::inq_class_descriptor_s();
    Squidge::inq_class_descriptor_s();
    SetSquidge::inq_class_descriptor_s();
    SquidgeSet::inq_class_descriptor_s();
    return true;
}();

}  // namespace
