// A plug-in that registers one class when loaded.

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class TestPluginThing : public KRVObject {
  public:
    TestPluginThing() = default;
    // Must read what storer writes, here a single int, or the stream gets out of step.
    explicit TestPluginThing(KRVIStream& is) : KRVObject(is) { is >> value; }
    KRV_DECLARE_PERSISTENT(TestPluginThing)
    void storer(KRVOStream& os) override { os << value; }
    int value = 42;
};

KRV_DEFINE_PERSISTENT(TestPluginThing, "KRVObject", 1)

namespace {
[[maybe_unused]] const bool registered = [] {
    // Runs during static initialisation, so loading the library is enough to register the class.
    TestPluginThing::inq_class_descriptor_s();
    return true;
}();
}  // namespace
