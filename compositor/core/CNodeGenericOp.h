#pragma once
// CNodeGenericOp: base of the generic operation classes that node families
// register, naming the node type (class name) and the data type an
// operation serves.
//
// Stream form: the node type (embedded string), the data type (int).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class CNodeGenericOp : public KRVObject {
  public:
    CNodeGenericOp(const KRVString& node_type, int data_type);
    ~CNodeGenericOp() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(CNodeGenericOp)
    void storer(KRVOStream& os) override;

    KRVString inq_node_type() const { return m_node_type; }
    int inq_data_type() const { return m_data_type; }

  protected:
    explicit CNodeGenericOp(KRVIStream& is);

  private:
    KRVString m_node_type;
    int m_data_type = 0;
};
