#pragma once
// CDataConvertor: converts the data of one node operation from the node's
// own type to the type its consumer asked for. Made by a
// CDataConvertorDescriptor for one operation (its owner) and owned by it.
//
// During an evaluation the owner calls convert_request_data after its
// consumer has set the request on the converted data, and the two other
// conversions after computing its own immediate and generated data.

class AbortPanel;
class CData;
class CNodeOp;

class CDataConvertor {
  public:
    explicit CDataConvertor(CNodeOp* owner) : m_owner(owner) {}
    CDataConvertor(const CDataConvertor&) = delete;
    CDataConvertor& operator=(const CDataConvertor&) = delete;
    virtual ~CDataConvertor();

    CNodeOp* inq_owner() const { return m_owner; }

    // Carries the request set on converted back to node_data.
    virtual void convert_request_data(CData* node_data, CData* converted) = 0;
    // Carry the results of node_data forward to converted.
    virtual void convert_immediate_data(CData* node_data, CData* converted) = 0;
    virtual void convert_generated_data(CData* node_data, CData* converted, AbortPanel* panel) = 0;
    // Whether the owner may draw straight into a consumer's data through
    // this convertor.
    virtual bool inq_can_composite() const { return false; }

  private:
    CNodeOp* m_owner;
};
