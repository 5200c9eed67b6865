// A plug-in that registers one class, named when it is built, as it loads.
// The loader tests build several to see in which order plug-ins load.

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    static ClassDescriptor cd(ORDER_PLUGIN_CLASS, "KRVObject", nullptr, 1,
                              ClassManager::inq_main());
    return true;
}();

}  // namespace
