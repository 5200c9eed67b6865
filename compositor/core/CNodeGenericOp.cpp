/*
 * Carries the node type and data type through the stream: storer writes the base part, the string
 * and the int in the order the protected constructor reads them.
 */
#include "compositor/core/CNodeGenericOp.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(CNodeGenericOp, "KRVObject", -1)

CNodeGenericOp::CNodeGenericOp(const KRVString& node_type, int data_type)
    : m_node_type(node_type), m_data_type(data_type) {}

CNodeGenericOp::CNodeGenericOp(KRVIStream& is) : KRVObject(is), m_node_type(is) {
    is >> m_data_type;
}

CNodeGenericOp::~CNodeGenericOp() = default;

void CNodeGenericOp::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_node_type);
    os << m_data_type;
}
