// Registers ztstore's classes when the library loads, in a fixed order: the
// palette part files are object streams of these classes. Each descriptor is
// a function-local static, so asking for it here is safe whatever order the
// libraries' static initialisers run in. The built-in templates and system
// arrangements are made here too, so their first use never races with a
// worker thread.

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    VisualAttribute::inq_class_descriptor_s();
    PalTemplate::inq_class_descriptor_s();
    PalArrangeMap::inq_class_descriptor_s();
    PalPalette::inq_class_descriptor_s();
    SysPalTemplate::inq_syspal_template();
    DefPalTemplate::inq_defpal_template();
    SysPalPalette::inq_syspal_arrangement();
    SysPalPalette::inq_syspalreg_arrangement();
    return true;
}();

}  // namespace
