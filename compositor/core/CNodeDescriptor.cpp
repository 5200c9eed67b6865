/*
 * Describes a node type well enough to list it, check its channel types and make nodes of it.
 * Channel types come either from one shared data type or, when that is 0, from two arrays that
 * belong to the caller or, after reading, to the descriptor itself. The factory may be missing at
 * first; new_node then loads the library and expects setup_func_refs_from to have filled it in.
 * The node repository gets the descriptor in did_load and loses it in the destructor.
 */
#include "compositor/core/CNodeDescriptor.h"

#include <algorithm>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/CNodeRepository.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

KRV_DEFINE_PERSISTENT(CNodeDescriptor, "ClassDescriptor", 106)

namespace {
constexpr int hidden_since = 106;
}  // namespace

CNodeDescriptor::CNodeDescriptor(const char* class_name, const char* base_name, KRVReader reader,
                                 int version, ClassManager* manager, const char* user_type_name,
                                 int category, bool hidden, int n_inputs, int n_outputs,
                                 int data_type, CNodeFactory factory)
    : ClassDescriptor(class_name, base_name, reader, version, manager),
      m_user_type_name(user_type_name),
      m_category(category),
      m_hidden(hidden),
      m_n_inputs(n_inputs),
      m_n_outputs(n_outputs),
      m_data_type(data_type),
      m_factory(factory) {}

// The data type is set to 0 here because that value is what sends inq_input_type and
// inq_output_type to the arrays.
CNodeDescriptor::CNodeDescriptor(const char* class_name, const char* base_name, KRVReader reader,
                                 int version, ClassManager* manager, const char* user_type_name,
                                 int category, bool hidden, int n_inputs, int n_outputs,
                                 const int* input_types, const int* output_types,
                                 CNodeFactory factory)
    : ClassDescriptor(class_name, base_name, reader, version, manager),
      m_user_type_name(user_type_name),
      m_category(category),
      m_hidden(hidden),
      m_n_inputs(n_inputs),
      m_n_outputs(n_outputs),
      m_data_type(0),
      m_input_types(input_types),
      m_output_types(output_types),
      m_factory(factory) {}

CNodeDescriptor::CNodeDescriptor(KRVIStream& is) : ClassDescriptor(is), m_user_type_name(is) {
    is >> m_category >> m_n_inputs >> m_n_outputs >> m_data_type;
    // A negative count becomes 0, so the loops and index tests that use it later need no test of
    // their own.
    m_n_inputs = std::max(m_n_inputs, 0);
    m_n_outputs = std::max(m_n_outputs, 0);
    if (m_data_type == 0) {
        // Entries are taken one by one while the stream holds them, so a
        // damaged count cannot make us allocate more than the stream carries.
        auto read_types = [&is](int n, std::vector<int>& types) {
            for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
                int t = 0;
                is >> t;
                if (is.inq_error_state() == 0) {
                    types.push_back(t);
                }
            }
            return static_cast<int>(types.size());
        };
        // The count becomes the number of types really read. If the stream says 5 and fails after
        // 3, there are 3 inputs, and inq_input_type(3) answers 0.
        m_n_inputs = read_types(m_n_inputs, m_read_input_types);
        m_n_outputs = read_types(m_n_outputs, m_read_output_types);
        // Taken only after both vectors are full, since push_back may move their storage. Nothing
        // changes the vectors later, so the pointers hold as long as the descriptor.
        m_input_types = m_read_input_types.data();
        m_output_types = m_read_output_types.data();
    }
    if (is.inq_version() >= hidden_since) {
        is >> m_hidden;
    }
}

CNodeDescriptor::~CNodeDescriptor() {
    // The repository must let go while the descriptor is still whole. Deleting m_generics frees
    // only the list, as it does not own the generic descriptors in it.
    CNodeRepository::inq_repository()->remove_descriptor(this);
    delete m_generics;
}

void CNodeDescriptor::storer(KRVOStream& os) {
    ClassDescriptor::storer(os);
    os.insert_without_class_hdr(&m_user_type_name);
    os << m_category << m_n_inputs << m_n_outputs << m_data_type;
    // The per-channel types are written under the same condition and in the same order as the
    // reading constructor expects; writing them for a shared type would shift the hidden flag.
    if (m_data_type == 0) {
        for (int i = 0; i < m_n_inputs; ++i) {
            os << inq_input_type(i);
        }
        for (int i = 0; i < m_n_outputs; ++i) {
            os << inq_output_type(i);
        }
    }
    os << (m_hidden ? 1 : 0);
}

void CNodeDescriptor::setup_func_refs_from(const ClassDescriptor* other) {
    if (other == nullptr || other == this) {
        return;
    }
    ClassDescriptor::setup_func_refs_from(other);
    // The base part accepts any class record, but only a node descriptor has a factory to copy;
    // for another kind m_factory stays as it is.
    if (auto* node_desc = dynamic_cast<const CNodeDescriptor*>(other)) {
        m_factory = node_desc->m_factory;
    }
}

void CNodeDescriptor::did_load() {
    CNodeRepository::inq_repository()->add_descriptor(this);
}

int CNodeDescriptor::inq_input_type(int i) const {
    // A shared type is answered before the index is looked at, so even an index outside the
    // channels gets it.
    if (m_data_type != 0) {
        return m_data_type;
    }
    if (i < 0 || i >= m_n_inputs || m_input_types == nullptr) {
        return 0;
    }
    return m_input_types[i];
}

int CNodeDescriptor::inq_output_type(int i) const {
    if (m_data_type != 0) {
        return m_data_type;
    }
    if (i < 0 || i >= m_n_outputs || m_output_types == nullptr) {
        return 0;
    }
    return m_output_types[i];
}

void CNodeDescriptor::add_generic(CNodeGenericOpDescriptor* generic) {
    if (m_generics == nullptr) {
        // Made on first use. Once made, the list stays until the destructor, so after the last
        // removal it is empty rather than null.
        m_generics = new KRVLinkedList(false);
    }
    m_generics->add(generic);
}

void CNodeDescriptor::remove_generic(CNodeGenericOpDescriptor* generic) {
    if (m_generics != nullptr) {
        // Repeats until remove finds no more, so a generic that was attached twice leaves no
        // pointer behind.
        while (m_generics->remove(generic)) {
        }
    }
}

CNode* CNodeDescriptor::new_node(CNodeGraph* graph, bool* more) const {
    if (m_factory == nullptr) {
        // Loading the providing library registers its descriptors, and the
        // registry copies the live factory into this one.
        const_cast<CNodeDescriptor*>(this)->load_dll();
    }
    // Tested again because load_dll may have set m_factory on this same object.
    if (m_factory == nullptr) {
        KRV_REPORT_ERROR() << "Can not make new node (null function): " << inq_class_name()
                           << ".\n";
        return nullptr;
    }
    CNode* node = m_factory(graph, more);
    if (node == nullptr) {
        return nullptr;
    }
    // init runs after the factory has returned, on a fully constructed node, and is skipped when
    // the factory declines.
    node->init();
    return node;
}
