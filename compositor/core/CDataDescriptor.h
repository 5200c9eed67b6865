#pragma once
// CDataDescriptor: the registered description of one kind of frame data:
// its type id, class and user names, the factory that makes a data object,
// whether several inputs of the type can be combined (union) and have a
// meaningful order, and the types it converts to.
//
// Constructing a descriptor registers it in the class-wide list (in
// registration order) and in the node repository; destroying it takes it
// out of both. Type id 100 is image data ("BG/OL"); ids 1 and 2 are
// placeholders that the type checker settles, and have no descriptor.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class CData;
class DAGOpChannel;
class DAGOpChannelIn;
class DAGOpChannelOut;
class KRVLinkedList;

using CDataFactory = CData* (*)();

class CDataDescriptor : public KRVObject {
  public:
    // convertable_types: a zero-terminated array of the type ids this type
    // converts to (copied), or null.
    CDataDescriptor(const char* class_name, const char* user_type_name, int type,
                    CDataFactory factory, bool can_union, const int* convertable_types,
                    bool can_order);
    CDataDescriptor(const CDataDescriptor&) = delete;
    CDataDescriptor& operator=(const CDataDescriptor&) = delete;
    ~CDataDescriptor() override;

    const char* inq_class_name() const { return m_class_name.c_str(); }
    const char* inq_user_type_name() const { return m_user_type_name.c_str(); }
    int inq_type() const { return m_type; }
    bool inq_can_union_data() const { return m_can_union; }
    bool inq_can_order_data() const { return m_can_order; }
    // The zero-terminated list of types this type converts to; null when none.
    const int* inq_convertable_types() const;
    // False when there is no convertable list, else whether type is in it.
    bool inq_can_convert_to(int type) const;
    // Appends type to the convertable list.
    void add_conversion_from(int type);

    // A new data object of the type (the caller owns it); null when the
    // descriptor has no factory.
    CData* new_data() const;

    // The channel operation of a graph walk for channels of this type:
    // bottom-up, a new DAGOpTypeCompositor for "type_checker" and null for
    // any other name; top-down, null for every name. The caller owns it.
    DAGOpChannelIn* inq_bu_dag_op(const KRVString& name, DAGOpChannel* channel) const;
    DAGOpChannelOut* inq_td_dag_op(const KRVString& name, DAGOpChannel* channel) const;
    // The bottom-up operation for channels whose type has no descriptor:
    // the type checker works on channels of any data type.
    static DAGOpChannelIn* new_bu_dag_op_s(const KRVString& name, DAGOpChannel* channel);

    // Every registered descriptor in registration order; null before the first.
    static const KRVLinkedList* inq_data_types_list();
    // The first descriptor of that class name (case-sensitive), or null.
    static const CDataDescriptor* find_desc_for(const char* class_name);
    // The first descriptor of that type id, or null.
    static const CDataDescriptor* find_desc_for(int type);
    // A new data object of that type; null when no descriptor has the id.
    static CData* new_data(int type);

  private:
    KRVString m_class_name;
    KRVString m_user_type_name;
    int m_type;
    CDataFactory m_factory;
    bool m_can_union;
    bool m_can_order;
    std::vector<int> m_convertable;  // zero-terminated when not empty
};
