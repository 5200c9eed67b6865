// Registers panelkit's persistent classes when the library loads, in a fixed
// order. Each descriptor is a function-local static, so asking for it here is
// safe whatever order the libraries' static initialisers run in.

#include "platform/panelkit/KRVPrefs.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    KRVPrefs::inq_class_descriptor_s();
    return true;
}();

}  // namespace
