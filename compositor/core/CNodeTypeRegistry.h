#pragma once
// CNodeTypeRegistry: the list of node type ids. A node type's id is the
// position of its class name in the list, from 0, handed out in the order
// node classes first ask (so ids hold for one run only and are never
// stored). Every node class asks once, through its static inq_type_s().
//
// register_type() and inq_type_name() below work on the process-wide list.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVString.h"

class CNodeTypeRegistry {
  public:
    CNodeTypeRegistry();
    CNodeTypeRegistry(const CNodeTypeRegistry&) = delete;
    CNodeTypeRegistry& operator=(const CNodeTypeRegistry&) = delete;
    ~CNodeTypeRegistry();

    // The process-wide list, made on first use and never destroyed.
    static CNodeTypeRegistry* inq_main();

    // The id of class_name; a new name is appended first. A name already in
    // the list is reported ("Warning: cdata type '<name>'already
    // registered.") and keeps its id.
    int register_type(const KRVString& class_name);
    // The class name of an id, or "Unknown" when there is none.
    const KRVString& inq_type_name(int id) const;
    int inq_count() const { return m_names.count(); }

  private:
    KRVLinkedList m_names;  // of KRVString, owned
};

// register_type and inq_type_name of the process-wide list.
int register_type(const KRVString& class_name);
const KRVString& inq_type_name(int id);
