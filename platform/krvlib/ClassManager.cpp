/*
 * Keeps descriptors in a map by name and in a list by registration order, with later descriptors
 * of a taken name in a side list. Those tables hold plain pointers; ownership comes through adopt
 * alone. One recursive lock guards them all, since register_descriptor and find_provider_for call
 * other locking methods while holding it. A descriptor's manager pointer is set by add and cleared
 * by remove, and tells its destructor which registry to leave.
 */
#include "platform/krvlib/ClassManager.h"

#include <algorithm>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassIterator.h"

ClassManager::ClassManager() = default;

ClassManager::~ClassManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Clearing the pointer keeps a descriptor that outlives this registry from calling remove() on
    // it.
    for (ClassDescriptor* cd : m_order) {
        cd->set_manager(nullptr);
    }
    for (ClassDescriptor* cd : m_shadowed) {
        cd->set_manager(nullptr);
    }
    // Owned descriptors must not call back into a half-destroyed registry.
    for (auto& cd : m_owned) {
        cd->set_manager(nullptr);
    }
}

ClassManager* ClassManager::inq_main() {
    // Deliberately never destroyed: descriptors are function-local statics
    // in many libraries and may be torn down after any other static.
    static ClassManager* main_manager = new ClassManager;
    return main_manager;
}

ClassDescriptor* ClassManager::find_cd_for(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_by_name.find(name);
    return it == m_by_name.end() ? nullptr : it->second;
}

ClassIterator* ClassManager::new_iterator() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return new ClassIterator(m_order);
}

int ClassManager::inq_count() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<int>(m_order.size());
}

void ClassManager::add(ClassDescriptor* cd) {
    if (cd == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    cd->set_manager(this);
    // emplace leaves an existing entry alone, so the first descriptor of a name wins. Adding that
    // same descriptor again changes neither list.
    auto [it, inserted] = m_by_name.emplace(cd->inq_class_name(), cd);
    if (inserted) {
        m_order.push_back(cd);
    } else if (it->second != cd) {
        m_shadowed.push_back(cd);
    }
}

ClassDescriptor* ClassManager::register_descriptor(ClassDescriptor* cd) {
    if (cd == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ClassDescriptor* existing = find_cd_for(cd->inq_class_name());
    if (existing == cd) {
        return existing;
    }
    if (existing != nullptr) {
        // The registered descriptor takes over the functions in place, so pointers already handed
        // out stay good. The new one enters no table here.
        existing->setup_func_refs_from(cd);
        existing->did_load();
        return existing;
    }
    add(cd);
    cd->did_load();
    return cd;
}

void ClassManager::adopt(ClassDescriptor* cd) {
    if (cd == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Adopting the same pointer twice would give it two owners and delete it twice.
    for (const auto& owned : m_owned) {
        if (owned.get() == cd) {
            return;
        }
    }
    m_owned.emplace_back(cd);
}

void ClassManager::remove(ClassDescriptor* cd) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_by_name.find(cd->inq_class_name());
    // A shadowed descriptor has the same name as the registered one, so the pointer is compared
    // too; removing the shadowed one must not evict the other. Removing the registered one does
    // not promote a shadowed one.
    if (it != m_by_name.end() && it->second == cd) {
        m_by_name.erase(it);
        m_order.erase(std::remove(m_order.begin(), m_order.end(), cd), m_order.end());
    }
    m_shadowed.erase(std::remove(m_shadowed.begin(), m_shadowed.end(), cd), m_shadowed.end());
    cd->set_manager(nullptr);
}

const ClassDescriptor* ClassManager::find_provider_for(const char* name,
                                                       const ClassDescriptor* self) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const ClassDescriptor* registered = find_cd_for(name);
    if (registered != nullptr && registered != self) {
        return registered;
    }
    // Serves a registered descriptor that asks for its own name: if A is registered and B was
    // added later under that name, A skips itself and gets B.
    for (auto it = m_shadowed.rbegin(); it != m_shadowed.rend(); ++it) {
        if (*it != self && std::string((*it)->inq_class_name()) == name) {
            return *it;
        }
    }
    return nullptr;
}
