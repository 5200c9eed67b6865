/*
 * Describes a persistent class by name and ties that description to a registry. A descriptor built
 * in code with a manager registers itself during construction, and its destructor unregisters it.
 * One read from a stream belongs to no registry and has no reader until load_dll copies one from a
 * live descriptor of the same name. Base classes are held as names, so walking a base chain means
 * a registry lookup per step.
 */
#include "platform/krvlib/ClassDescriptor.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

ClassDescriptor::ClassDescriptor(const char* class_name, const char* base_name, KRVReader reader,
                                 int version, ClassManager* manager)
    : m_class_name(class_name ? class_name : ""),
      m_base_name(base_name ? base_name : ""),
      m_reader(reader),
      m_version(version),
      m_library(KRVDLLManager::inq_loading_library()) {
    // Comes last because add() reads the class name and makes this object visible to other
    // threads.
    if (manager != nullptr) {
        manager->add(this);
    }
}

// Reads the fields in the order storer writes them. The reader is a function address, so it is not
// streamed and stays null here.
ClassDescriptor::ClassDescriptor(KRVIStream& is) : KRVObject(is) {
    is >> m_class_name >> m_base_name >> m_version >> m_library;
}

ClassDescriptor::~ClassDescriptor() {
    if (m_manager != nullptr) {
        m_manager->remove(this);
    }
}

void ClassDescriptor::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_class_name << m_base_name << m_version << m_library;
}

const ClassDescriptor* ClassDescriptor::inq_class_descriptor_s() {
    static ClassDescriptor cd("ClassDescriptor", "KRVObject", &ClassDescriptor::reader, -1,
                              ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* ClassDescriptor::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* ClassDescriptor::reader(KRVIStream& is) {
    return new ClassDescriptor(is);
}

int ClassDescriptor::inq_version() const {
    return m_version;
}

bool ClassDescriptor::is_subclass_of(const char* name) const {
    if (name == nullptr) {
        return false;
    }
    // A descriptor read from a stream has no manager, so its chain is followed in the main
    // registry.
    const ClassManager* registry = m_manager != nullptr ? m_manager : ClassManager::inq_main();
    const ClassDescriptor* cd = this;
    // Bounded: a registry with a cycle of base names must not hang us.
    for (int depth = 0; cd != nullptr && depth < 256; ++depth) {
        if (cd->m_class_name == name || cd->m_base_name == name) {
            return true;
        }
        if (cd->m_base_name.empty()) {
            return false;
        }
        cd = registry->find_cd_for(cd->m_base_name.c_str());
    }
    return false;
}

bool ClassDescriptor::load_dll() {
    ClassManager* registry = ClassManager::inq_main();
    // Passing this keeps a registered descriptor from being taken as its own provider.
    const ClassDescriptor* live = registry->find_provider_for(m_class_name.c_str(), this);
    if (live == nullptr) {
        KRVDLLManager::load_library_for(*this);
        live = registry->find_provider_for(m_class_name.c_str(), this);
    }
    if (live == nullptr) {
        return false;
    }
    setup_func_refs_from(live);
    return true;
}

void ClassDescriptor::setup_func_refs_from(const ClassDescriptor* other) {
    if (other == nullptr || other == this) {
        return;
    }
    m_reader = other->m_reader;
    // A library name already held is kept; a descriptor without one takes the provider's.
    if (m_library.empty()) {
        m_library = other->m_library;
    }
}

void ClassDescriptor::did_load() {}
