/*
 * Registers the object from its base constructor, when both types are set but new_convertor is
 * still pure virtual and must not be called.
 */
#include "compositor/core/CDataConvertorDescriptor.h"

#include "compositor/core/CNodeRepository.h"

CDataConvertorDescriptor::CDataConvertorDescriptor(int from_type, int to_type)
    : m_from_type(from_type), m_to_type(to_type) {
    CNodeRepository::inq_repository()->add_convertor(this);
}

CDataConvertorDescriptor::~CDataConvertorDescriptor() {
    CNodeRepository::inq_repository()->remove_convertor(this);
}
