#pragma once
// CDataConvertorDescriptor: registers that data of one type can be
// converted to another, and makes the convertor that does it for one node
// operation. Constructing one registers it with the node repository, which
// also adds the to-type to the convertable types of the from-type's data
// descriptor; destroying it takes it out of the repository.

#include "platform/krvlib/KRVObject.h"

class CDataConvertor;
class CNodeOp;

class CDataConvertorDescriptor : public KRVObject {
  public:
    CDataConvertorDescriptor(int from_type, int to_type);
    CDataConvertorDescriptor(const CDataConvertorDescriptor&) = delete;
    CDataConvertorDescriptor& operator=(const CDataConvertorDescriptor&) = delete;
    ~CDataConvertorDescriptor() override;

    int inq_from_type() const { return m_from_type; }
    int inq_to_type() const { return m_to_type; }

    // A new convertor for the given node operation, owned by the caller.
    virtual CDataConvertor* new_convertor(CNodeOp* op) const = 0;

  private:
    int m_from_type;
    int m_to_type;
};
