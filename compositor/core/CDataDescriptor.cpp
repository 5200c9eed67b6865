/*
 * Keeps a process-wide list of descriptors and finds types or makes data objects through it.
 * Descriptors join the list and the node repository while being constructed, and the finders walk
 * from the front, so the earliest wins if two share an id or name. Convertable types are stored
 * with their terminating zero, which lets the vector's storage be handed out as a plain array;
 * whatever changes the vector must keep that zero last.
 */
#include "compositor/core/CDataDescriptor.h"

#include "compositor/core/CNodeRepository.h"
#include "compositor/core/DAGOpTypeCompositor.h"
#include "platform/krvlib/KRVLinkedList.h"

namespace {

// Made on the first registration and kept to the end of the process.
KRVLinkedList*& data_types_list() {
    // Returned by reference so that the constructor can set it. Readers must expect null until
    // then.
    static KRVLinkedList* list = nullptr;
    return list;
}

}  // namespace

CDataDescriptor::CDataDescriptor(const char* class_name, const char* user_type_name, int type,
                                 CDataFactory factory, bool can_union, const int* convertable_types,
                                 bool can_order)
    : m_class_name(class_name),
      m_user_type_name(user_type_name),
      m_type(type),
      m_factory(factory),
      m_can_union(can_union),
      m_can_order(can_order) {
    // The list {5, 7, 0} is copied whole. A list holding only the zero still stores that zero, so
    // inq_convertable_types() then gives an empty list rather than null.
    if (convertable_types != nullptr) {
        for (const int* t = convertable_types; *t != 0; ++t) {
            m_convertable.push_back(*t);
        }
        m_convertable.push_back(0);
    }
    if (data_types_list() == nullptr) {
        data_types_list() = new KRVLinkedList(false);
    }
    // Registration comes after the fields and the convertable list are filled, since others can
    // find the descriptor from here on.
    data_types_list()->add(this);
    CNodeRepository::inq_repository()->add_data_descriptor(this);
}

CDataDescriptor::~CDataDescriptor() {
    if (data_types_list() != nullptr) {
        data_types_list()->remove(this);
    }
    CNodeRepository::inq_repository()->remove_data_descriptor(this);
}

// The pointer leads into the vector, so a later add_conversion_from can leave it dangling.
const int* CDataDescriptor::inq_convertable_types() const {
    return m_convertable.empty() ? nullptr : m_convertable.data();
}

bool CDataDescriptor::inq_can_convert_to(int type) const {
    for (int t : m_convertable) {
        // Without the test for zero, asking about type 0 would match the terminator.
        if (t != 0 && t == type) {
            return true;
        }
    }
    return false;
}

// An empty list first gets its terminator, then the type goes in before it: {} becomes {8, 0}, and
// {5, 0} becomes {5, 8, 0}. A type added twice is listed twice.
void CDataDescriptor::add_conversion_from(int type) {
    if (m_convertable.empty()) {
        m_convertable.push_back(0);
    }
    m_convertable.insert(m_convertable.end() - 1, type);
}

CData* CDataDescriptor::new_data() const {
    return m_factory != nullptr ? m_factory() : nullptr;
}

DAGOpChannelIn* CDataDescriptor::inq_bu_dag_op(const KRVString& name, DAGOpChannel* channel) const {
    return new_bu_dag_op_s(name, channel);
}

DAGOpChannelOut* CDataDescriptor::inq_td_dag_op(const KRVString&, DAGOpChannel*) const {
    return nullptr;
}

DAGOpChannelIn* CDataDescriptor::new_bu_dag_op_s(const KRVString& name, DAGOpChannel* channel) {
    if (name == "type_checker") {
        return new DAGOpTypeCompositor(channel);
    }
    return nullptr;
}

const KRVLinkedList* CDataDescriptor::inq_data_types_list() {
    return data_types_list();
}

const CDataDescriptor* CDataDescriptor::find_desc_for(const char* class_name) {
    if (data_types_list() == nullptr || class_name == nullptr) {
        return nullptr;
    }
    for (KRVObject* obj : *data_types_list()) {
        auto* desc = static_cast<CDataDescriptor*>(obj);
        if (desc->m_class_name == class_name) {
            return desc;
        }
    }
    return nullptr;
}

const CDataDescriptor* CDataDescriptor::find_desc_for(int type) {
    if (data_types_list() == nullptr) {
        return nullptr;
    }
    for (KRVObject* obj : *data_types_list()) {
        auto* desc = static_cast<CDataDescriptor*>(obj);
        if (desc->m_type == type) {
            return desc;
        }
    }
    return nullptr;
}

// Null can also mean that the descriptor was found but has no factory.
CData* CDataDescriptor::new_data(int type) {
    const CDataDescriptor* desc = find_desc_for(type);
    return desc != nullptr ? desc->new_data() : nullptr;
}
