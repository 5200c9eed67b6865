/*
 * Queues descriptors, hands their ownership to the main registry at once, and registers them when
 * setup is called.
 */
#include "platform/krvlib/DLLInitialiser.h"

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"

DLLInitialiser::~DLLInitialiser() = default;

void DLLInitialiser::add(ClassDescriptor* cd) {
    if (cd == nullptr) {
        return;
    }
    ClassManager::inq_main()->adopt(cd);
    m_descriptors.push_back(cd);
}

void DLLInitialiser::setup(ClassManager* manager) {
    if (manager == nullptr) {
        return;
    }
    // The counter outlives the call: after three descriptors are set up and two more added, the
    // next call starts at index 3.
    for (; m_registered < m_descriptors.size(); ++m_registered) {
        manager->register_descriptor(m_descriptors[m_registered]);
    }
}

void DLLInitialiser::static_link_setup() {
    setup(ClassManager::inq_main());
}

ClassDescriptor* DLLInitialiser::inq_descriptor(int i) const {
    return i >= 0 && i < inq_count() ? m_descriptors[static_cast<std::size_t>(i)] : nullptr;
}
