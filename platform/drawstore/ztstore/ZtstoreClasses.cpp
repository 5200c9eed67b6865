// Registers ztstore's classes when the library loads. The region engine's
// classes are plain values, not streamed objects, so nothing is registered
// yet; the built-in templates are made here so their first use never races
// with a worker thread.

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    SysPalTemplate::inq_syspal_template();
    DefPalTemplate::inq_defpal_template();
    return true;
}();

}  // namespace
