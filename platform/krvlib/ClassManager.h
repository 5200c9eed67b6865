#pragma once
// ClassManager: the registry of class descriptors, looked up by class name.
//
// inq_main() is the process-wide registry. It is made on first use and never
// destroyed, so descriptors may unregister themselves at exit in any order.
// Lookups and registration are safe from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class ClassDescriptor;
class ClassIterator;

class ClassManager {
  public:
    ClassManager();
    ~ClassManager();
    ClassManager(const ClassManager&) = delete;
    ClassManager& operator=(const ClassManager&) = delete;

    static ClassManager* inq_main();

    // The registered descriptor of name; null when none.
    ClassDescriptor* find_cd_for(const char* name) const;
    // A new iterator, owned by the caller, over the registered descriptors in
    // registration order (a snapshot: later registrations are not seen).
    ClassIterator* new_iterator() const;
    int inq_count() const;

    // Registration at construction of a descriptor. The first descriptor of a
    // name stays registered; a later one is kept aside (see find_provider_for).
    void add(ClassDescriptor* cd);
    // Registration by a library initialiser, which has finished building the
    // descriptor: when the name is taken, the registered one copies the new
    // one's functions (setup_func_refs_from) and is told did_load(); otherwise
    // the new one is registered and told did_load(). Returns the registered one.
    ClassDescriptor* register_descriptor(ClassDescriptor* cd);
    // Takes ownership of a descriptor for the rest of the process.
    void adopt(ClassDescriptor* cd);
    // Forgets a descriptor (registered or kept aside); does not delete it.
    void remove(ClassDescriptor* cd);
    // A live descriptor of name other than self: the registered one, else the
    // latest one kept aside. Used to give a descriptor read from a stream, or
    // registered without its functions, the real ones.
    const ClassDescriptor* find_provider_for(const char* name, const ClassDescriptor* self) const;

  private:
    mutable std::recursive_mutex m_mutex;
    std::vector<ClassDescriptor*> m_order;
    std::unordered_map<std::string, ClassDescriptor*> m_by_name;
    std::vector<ClassDescriptor*> m_shadowed;
    std::vector<std::unique_ptr<ClassDescriptor>> m_owned;
};
