#pragma once
// DLLInitialiser: registers a library's class descriptors in one go.
//
// A node family (or any library that builds descriptors in code rather than
// at static initialisation) adds its descriptors and then calls setup() with
// a registry, or static_link_setup() for the main registry. Descriptors added
// here belong to the main registry from then on and live to the end of the
// process, so copies of an initialiser share them safely.

#include <vector>

#include "platform/krvlib/KRVObject.h"

class ClassManager;

class DLLInitialiser : public KRVObject {
  public:
    DLLInitialiser() = default;
    DLLInitialiser(const DLLInitialiser&) = default;
    DLLInitialiser& operator=(const DLLInitialiser&) = default;
    ~DLLInitialiser() override;

    // Queues cd for registration; the main registry takes ownership now.
    void add(ClassDescriptor* cd);
    // Registers the queued descriptors with manager, in the order added
    // (ClassManager::register_descriptor). A later call registers only what
    // was added since.
    void setup(ClassManager* manager);
    // setup() with the main registry.
    void static_link_setup();

    int inq_count() const { return static_cast<int>(m_descriptors.size()); }
    ClassDescriptor* inq_descriptor(int i) const;

  private:
    std::vector<ClassDescriptor*> m_descriptors;
    std::size_t m_registered = 0;
};
