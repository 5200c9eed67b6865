/*
 * Turns class names into integer ids and back, using the position in one list as the id. Names are
 * only ever appended here, so an id stays good for the life of its registry. The two free
 * functions forward to the list shared by the process.
 */
#include "compositor/core/CNodeTypeRegistry.h"

#include "platform/krvlib/KRVReporting.h"

CNodeTypeRegistry::CNodeTypeRegistry() : m_names(true) {}

CNodeTypeRegistry::~CNodeTypeRegistry() = default;

CNodeTypeRegistry* CNodeTypeRegistry::inq_main() {
    static CNodeTypeRegistry* registry = new CNodeTypeRegistry;
    return registry;
}

int CNodeTypeRegistry::register_type(const KRVString& class_name) {
    int position = 0;
    for (KRVObject* obj : m_names) {
        if (*static_cast<KRVString*>(obj) == class_name) {
            KRV_REPORT_ERROR() << "Warning: cdata type '" << class_name.c_str()
                               << "'already registered.\n";
            return position;
        }
        ++position;
    }
    m_names.add(new KRVString(class_name));
    // After the loop position equals the old count, which is the index the new name took: with two
    // names listed, the third gets 2.
    return position;
}

const KRVString& CNodeTypeRegistry::inq_type_name(int id) const {
    // Static because a reference to it is returned and must outlive the call.
    static const KRVString unknown("Unknown");
    KRVObject* obj = m_names.inq_at(id);
    return obj != nullptr ? *static_cast<KRVString*>(obj) : unknown;
}

int register_type(const KRVString& class_name) {
    return CNodeTypeRegistry::inq_main()->register_type(class_name);
}

const KRVString& inq_type_name(int id) {
    return CNodeTypeRegistry::inq_main()->inq_type_name(id);
}
