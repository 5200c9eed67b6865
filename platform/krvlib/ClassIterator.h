#pragma once
// ClassIterator: a walk over a snapshot of the registered class descriptors,
// in registration order. Made by ClassManager::new_iterator; the caller deletes it.

#include <cstddef>
#include <vector>

class ClassDescriptor;

class ClassIterator {
  public:
    explicit ClassIterator(std::vector<ClassDescriptor*> descriptors);

    // The next descriptor, or null past the end.
    ClassDescriptor* next();
    void reset() { m_position = 0; }

  private:
    std::vector<ClassDescriptor*> m_descriptors;
    std::size_t m_position = 0;
};
