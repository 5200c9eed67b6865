/*
 * Ties an operation factory to a node type and keeps that tie known to the node repository for as
 * long as the descriptor lives: both constructors register it and the destructor takes it out.
 * inq_nodeop uses the factory, loading the library first when there is none.
 */
#include "compositor/core/CNodeGenericOpDescriptor.h"

#include "compositor/core/CNodeRepository.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

KRV_DEFINE_PERSISTENT(CNodeGenericOpDescriptor, "ClassDescriptor", 120)

CNodeGenericOpDescriptor::CNodeGenericOpDescriptor(const char* class_name, const char* base_name,
                                                   KRVReader reader, int version,
                                                   ClassManager* manager,
                                                   const KRVString& node_type, int data_type,
                                                   CNodeOpFactory op_factory)
    : ClassDescriptor(class_name, base_name, reader, version, manager),
      m_node_type(node_type),
      m_data_type(data_type),
      m_op_factory(op_factory) {
    // Registered in the body, after the initialisers, so the repository can already read the node
    // type and data type.
    CNodeRepository::inq_repository()->add_generic(this);
}

CNodeGenericOpDescriptor::CNodeGenericOpDescriptor(KRVIStream& is) : ClassDescriptor(is) {
    is >> m_data_type >> m_node_type.str();
    // Must follow the read above, which supplies the node type. The factory is still null at this
    // point.
    CNodeRepository::inq_repository()->add_generic(this);
}

CNodeGenericOpDescriptor::~CNodeGenericOpDescriptor() {
    CNodeRepository::inq_repository()->remove_generic(this);
}

void CNodeGenericOpDescriptor::storer(KRVOStream& os) {
    ClassDescriptor::storer(os);
    os << m_data_type << m_node_type.str();
    m_op_factory = nullptr;
}

void CNodeGenericOpDescriptor::setup_func_refs_from(const ClassDescriptor* other) {
    if (other == nullptr || other == this) {
        return;
    }
    ClassDescriptor::setup_func_refs_from(other);
    // Only a descriptor of this kind has an operation factory to give; for another kind the
    // present one is kept.
    if (auto* generic = dynamic_cast<const CNodeGenericOpDescriptor*>(other)) {
        m_op_factory = generic->m_op_factory;
    }
}

CNodeOp* CNodeGenericOpDescriptor::inq_nodeop(CNode* node) {
    // True for a descriptor read from a stream, and again after storer has run, until a factory is
    // copied in.
    if (m_op_factory == nullptr) {
        load_dll();
    }
    if (m_op_factory == nullptr) {
        KRV_REPORT_ERROR() << "Can not make new node (null function): " << inq_class_name()
                           << ".\n";
        return nullptr;
    }
    return m_op_factory(node);
}
