#pragma once
// CNodeGenericOpDescriptor: pairs a node type (by class name) with a data
// type and the factory of the operation that evaluates nodes of that type
// for that data type, so a node type can be evaluated for data it does not
// know itself. The type checker reads the data types of the generic
// operations attached to a node type.
//
// Constructing one (also from a stream) hands it to the node repository,
// which attaches it to the node type's descriptor now or when that
// descriptor is added; destroying it detaches it again.
//
// Stream form: the class record, the data type (int), the node type's class
// name (string). Storing a descriptor clears its operation factory.

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class CNode;
class CNodeOp;

// Makes the operation that evaluates node; null when it cannot.
using CNodeOpFactory = CNodeOp* (*)(CNode* node);

class CNodeGenericOpDescriptor : public ClassDescriptor {
  public:
    CNodeGenericOpDescriptor(const char* class_name, const char* base_name, KRVReader reader,
                             int version, ClassManager* manager, const KRVString& node_type,
                             int data_type, CNodeOpFactory op_factory);
    explicit CNodeGenericOpDescriptor(KRVIStream& is);
    CNodeGenericOpDescriptor(const CNodeGenericOpDescriptor&) = delete;
    CNodeGenericOpDescriptor& operator=(const CNodeGenericOpDescriptor&) = delete;
    ~CNodeGenericOpDescriptor() override;

    KRV_DECLARE_PERSISTENT(CNodeGenericOpDescriptor)
    void storer(KRVOStream& os) override;
    // The class record's functions, then the operation factory of other (a
    // generic operation descriptor of the same class).
    void setup_func_refs_from(const ClassDescriptor* other) override;

    KRVString inq_node_type() const { return m_node_type; }
    int inq_data_type() const { return m_data_type; }
    CNodeOpFactory inq_op_factory() const { return m_op_factory; }

    // The operation evaluating node for this data type, owned by the caller.
    // Loads the providing library when the factory is missing; still
    // missing, reports "Can not make new node (null function): <class>." and
    // answers null.
    CNodeOp* inq_nodeop(CNode* node);

  private:
    KRVString m_node_type;
    int m_data_type = 0;
    CNodeOpFactory m_op_factory = nullptr;
};
