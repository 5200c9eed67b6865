// Registers pgfvui's persistent classes when the library loads. Each
// descriptor is a function-local static, so asking for it here is safe
// whatever order the libraries' static initialisers run in.

#include "platform/pgfvui/PegDisplayPrefs.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    PegDisplayPrefs::inq_class_descriptor_s();
    return true;
}();

}  // namespace
