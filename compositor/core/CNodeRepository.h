#pragma once
// CNodeRepository: the process-wide registry of node type descriptors,
// frame data descriptors, data convertors and generic operation
// descriptors. Made on first use and kept to the end of the process.
//
// A generic operation descriptor whose node type has no descriptor yet
// waits in the pending list and is attached when that node type arrives.
// Descriptors take themselves out when they are destroyed, so the lists
// never hold dead ones.

#include "platform/krvlib/KRVLinkedList.h"

class CDataConvertorDescriptor;
class CDataDescriptor;
class CNodeDescriptor;
class CNodeGenericOpDescriptor;

class CNodeRepository {
  public:
    static CNodeRepository* inq_repository();

    // Appends a node type (once), then attaches waiting generic operations.
    void add_descriptor(CNodeDescriptor* desc);
    // The node types in the order added.
    const KRVLinkedList& inq_descriptors() const { return m_descriptors; }

    // Queues a generic operation and attaches what can be attached.
    void add_generic(CNodeGenericOpDescriptor* generic);
    // The generic operations not yet attached to a node type.
    const KRVLinkedList& inq_pending_generics() const { return m_pending_generics; }

    void add_data_descriptor(CDataDescriptor* desc);
    const KRVLinkedList& inq_data_descriptors() const { return m_data_descriptors; }

    // Appends the convertor; the first data descriptor of its from-type
    // learns that it converts to the to-type.
    void add_convertor(CDataConvertorDescriptor* convertor);
    // The first convertor from from_type to to_type, or null.
    const CDataConvertorDescriptor* inq_convertor(int from_type, int to_type) const;

    // Used by the descriptors' destructors.
    void remove_descriptor(CNodeDescriptor* desc);
    void remove_generic(CNodeGenericOpDescriptor* generic);
    void remove_data_descriptor(CDataDescriptor* desc);
    void remove_convertor(CDataConvertorDescriptor* convertor);

  private:
    CNodeRepository() = default;
    // Attaches each pending generic operation to every node type of its
    // class name; those that found one leave the pending list.
    void store_generics();
    void prune() {}

    KRVLinkedList m_descriptors;
    KRVLinkedList m_convertors;
    KRVLinkedList m_data_descriptors;
    KRVLinkedList m_pending_generics;

    static CNodeRepository* the_repository;
};
