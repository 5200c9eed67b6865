// Registers Tessary's persistent classes when the library loads. Each
// descriptor is a function-local static, so asking for it here is safe
// whatever order the libraries' static initialisers run in.

#include "scan/tessary/SplicePrefs.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    SplicePrefs::inq_class_descriptor_s();
    return true;
}();

}  // namespace
