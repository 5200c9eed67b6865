/*
 * Turns a table of node classes into descriptors and ties each class to the record it will answer
 * with. Both constructors run init first, so the descriptors have been added by the time the setup
 * call follows.
 */
#include "compositor/null/CNodeNullDLLInitialiser.h"

#include "compositor/core/CNodeDescriptor.h"
#include "compositor/null/CNodeGroup.h"
#include "compositor/null/CNodeNullTransform.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/null/CNodeUniversalReceiver.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "platform/krvlib/ClassManager.h"

namespace {

constexpr int misc_category = 0;
// Whatever type the connected inputs carry.
constexpr int universal_type = 1;

struct NullType {
    const char* class_name;
    KRVReader reader;
    int version;
    const char* user_name;
    bool hidden;
    int n_channels;
    CNodeFactory factory;
    // Stores the chosen record in the class itself; init calls it once for each row.
    void (*set_record)(const ClassDescriptor*);
};

// Takes the reader, factory and record setter from the one class C, so a row cannot mix functions
// of different classes.
template <class C>
NullType row(const char* class_name, int version, const char* user, bool hidden, int channels) {
    return {class_name, &C::reader, version,        user,
            hidden,     channels,   &C::new_node_s, &C::set_class_descriptor_s};
}

}  // namespace

CNodeNullDLLInitialiser::CNodeNullDLLInitialiser() {
    init();
    static_link_setup();
}

CNodeNullDLLInitialiser::CNodeNullDLLInitialiser(ClassManager* manager) {
    init();
    setup(manager);
}

CNodeNullDLLInitialiser::~CNodeNullDLLInitialiser() = default;

void CNodeNullDLLInitialiser::init() {
    const NullType table[] = {
        row<CNodeNullTransform>("CNodeNullTransform", 118, "Null", false, 1),
        row<CNodeGroup>("CNodeGroup", -1, "Group", false, 1),
        row<CNodeUniversalMacro>("CNodeUniversalMacro", -1, "Macro", true, 0),
        row<CNodeUniversalTransmitter>("CNodeUniversalTransmitter", -1, "Transmit", false, 1),
        row<CNodeUniversalReceiver>("CNodeUniversalReceiver", -1, "Receive", false, 1),
    };
    for (const NullType& t : table) {
        // The channel count is passed twice, for inputs and outputs: "Group" gets 1 and 1, "Macro"
        // 0 and 0.
        auto* desc = new CNodeDescriptor(t.class_name, "DWNode", t.reader, t.version, nullptr,
                                         t.user_name, misc_category, t.hidden, t.n_channels,
                                         t.n_channels, universal_type, t.factory);
        add(desc);
        // A record already registered under the name wins over the new descriptor; when the lookup
        // finds none, the class gets desc.
        const ClassDescriptor* found = ClassManager::inq_main()->find_cd_for(t.class_name);
        t.set_record(found != nullptr ? found : desc);
    }
}
