/*
 * Keeps the process-wide lists of node, data, convertor and generic descriptors, and answers which
 * convertor links two data types. It stores plain pointers and deletes none of them, so a
 * descriptor must be removed here before it goes away. Generics wait in a pending list until a
 * node descriptor with their class name is present.
 */
#include "compositor/core/CNodeRepository.h"

#include <cstring>

#include "compositor/core/CDataConvertorDescriptor.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"

CNodeRepository* CNodeRepository::the_repository = nullptr;

CNodeRepository* CNodeRepository::inq_repository() {
    // Never destroyed: descriptors that are statics of other libraries may
    // leave it at any point of the process's end.
    if (the_repository == nullptr) {
        the_repository = new CNodeRepository;
    }
    return the_repository;
}

void CNodeRepository::add_descriptor(CNodeDescriptor* desc) {
    if (desc != nullptr && m_descriptors.find(desc) == nullptr) {
        m_descriptors.add(desc);
    }
    // The new descriptor may be the one a pending generic waits for, so either can be registered
    // first.
    store_generics();
}

void CNodeRepository::add_generic(CNodeGenericOpDescriptor* generic) {
    if (generic != nullptr) {
        m_pending_generics.add(generic);
    }
    store_generics();
}

void CNodeRepository::add_data_descriptor(CDataDescriptor* desc) {
    if (desc != nullptr) {
        m_data_descriptors.add(desc);
    }
}

void CNodeRepository::add_convertor(CDataConvertorDescriptor* convertor) {
    if (convertor == nullptr) {
        return;
    }
    m_convertors.add(convertor);
    // Looks just at data descriptors already registered, so a data descriptor has to be added
    // before its convertors for the conversion to be noted on it.
    for (KRVObject* obj : m_data_descriptors) {
        auto* desc = static_cast<CDataDescriptor*>(obj);
        if (desc->inq_type() == convertor->inq_from_type()) {
            desc->add_conversion_from(convertor->inq_to_type());
            break;
        }
    }
}

// Finds direct conversions and builds no chains: with 1 to 2 and 2 to 3 registered, asking for 1
// to 3 gives null, and CNodeOp::set_outputs then makes no converted data.
const CDataConvertorDescriptor* CNodeRepository::inq_convertor(int from_type, int to_type) const {
    for (KRVObject* obj : m_convertors) {
        auto* convertor = static_cast<CDataConvertorDescriptor*>(obj);
        if (convertor->inq_from_type() == from_type && convertor->inq_to_type() == to_type) {
            return convertor;
        }
    }
    return nullptr;
}

void CNodeRepository::store_generics() {
    if (m_pending_generics.is_empty()) {
        return;
    }
    // Walks a copy, because attached generics are removed from the pending list inside the loop.
    KRVLinkedList pending(m_pending_generics);
    for (KRVObject* obj : pending) {
        auto* generic = static_cast<CNodeGenericOpDescriptor*>(obj);
        bool attached = false;
        for (KRVObject* d : m_descriptors) {
            auto* desc = static_cast<CNodeDescriptor*>(d);
            // The search goes on after a match, so several descriptors sharing a class name each
            // receive the generic.
            if (std::strcmp(desc->inq_class_name(), generic->inq_node_type().c_str()) == 0) {
                desc->add_generic(generic);
                attached = true;
            }
        }
        if (attached) {
            m_pending_generics.remove(generic);
        }
    }
}

void CNodeRepository::remove_descriptor(CNodeDescriptor* desc) {
    while (m_descriptors.remove(desc)) {
    }
}

void CNodeRepository::remove_generic(CNodeGenericOpDescriptor* generic) {
    // add_generic does not check for duplicates, so removal repeats until no entry is left.
    while (m_pending_generics.remove(generic)) {
    }
    for (KRVObject* obj : m_descriptors) {
        static_cast<CNodeDescriptor*>(obj)->remove_generic(generic);
    }
}

void CNodeRepository::remove_data_descriptor(CDataDescriptor* desc) {
    while (m_data_descriptors.remove(desc)) {
    }
}

void CNodeRepository::remove_convertor(CDataConvertorDescriptor* convertor) {
    while (m_convertors.remove(convertor)) {
    }
}
