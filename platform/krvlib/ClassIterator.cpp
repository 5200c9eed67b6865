/*
 * Hands out the pointers of its own list in turn; past the end it keeps answering null.
 */
#include "platform/krvlib/ClassIterator.h"

#include <utility>

ClassIterator::ClassIterator(std::vector<ClassDescriptor*> descriptors)
    : m_descriptors(std::move(descriptors)) {}

ClassDescriptor* ClassIterator::next() {
    return m_position < m_descriptors.size() ? m_descriptors[m_position++] : nullptr;
}
