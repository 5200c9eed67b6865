#pragma once
// CNodeDescriptor: the run-time class record of one node type. Besides the
// class record (name, base name, reader, version, providing library) it
// holds what the node panel and the type checker need without making a
// node: the user type name, the category, whether the panel hides the type,
// the channel counts and their data types, and the factory.
//
// Node families build one descriptor per node class at start-up and hand
// it to the class registry; the registry's did_load puts it into the node
// repository. A descriptor read from a stream has no factory until
// new_node loads the library that provides the class.
//
// Stream form: the class record, the user type name (embedded), category,
// inputs, outputs and data type (ints); when the data type is 0, one type
// per input and then per output (ints); the hidden flag (int, since 106).

#include <vector>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class CNode;
class CNodeGenericOpDescriptor;
class CNodeGraph;
class KRVLinkedList;

// Makes a node for graph (not added to it); sets *more when the caller
// should call again for a further node. May decline with null.
using CNodeFactory = CNode* (*)(CNodeGraph* graph, bool* more);

class CNodeDescriptor : public ClassDescriptor {
  public:
    // Every channel carries data_type.
    CNodeDescriptor(const char* class_name, const char* base_name, KRVReader reader, int version,
                    ClassManager* manager, const char* user_type_name, int category, bool hidden,
                    int n_inputs, int n_outputs, int data_type, CNodeFactory factory);
    // One data type per channel, from the arrays of n_inputs and n_outputs
    // entries; the arrays are not copied and must outlive the descriptor.
    CNodeDescriptor(const char* class_name, const char* base_name, KRVReader reader, int version,
                    ClassManager* manager, const char* user_type_name, int category, bool hidden,
                    int n_inputs, int n_outputs, const int* input_types, const int* output_types,
                    CNodeFactory factory);
    explicit CNodeDescriptor(KRVIStream& is);
    CNodeDescriptor(const CNodeDescriptor&) = delete;
    CNodeDescriptor& operator=(const CNodeDescriptor&) = delete;
    // Leaves the node repository.
    ~CNodeDescriptor() override;

    KRV_DECLARE_PERSISTENT(CNodeDescriptor)
    void storer(KRVOStream& os) override;

    // The class record's functions, then the factory of other (a node
    // descriptor of the same class).
    void setup_func_refs_from(const ClassDescriptor* other) override;
    // Puts this descriptor into the node repository.
    void did_load() override;

    const KRVString& inq_user_type_name() const { return m_user_type_name; }
    int inq_catagory_type() const { return m_category; }
    bool inq_is_hidden() const { return m_hidden; }
    int inq_n_inputs() const { return m_n_inputs; }
    int inq_n_outputs() const { return m_n_outputs; }
    int inq_data_type() const { return m_data_type; }
    CNodeFactory inq_factory() const { return m_factory; }
    // The generic operations attached to this node type; null when none.
    const KRVLinkedList* inq_generic_descriptors() const { return m_generics; }

    // The data type of input (output) channel i: the data type when it is
    // not 0; else the array entry, or 0 for an index outside the channels.
    int inq_input_type(int i) const;
    int inq_output_type(int i) const;

    // Attaches a generic operation (called by the repository).
    void add_generic(CNodeGenericOpDescriptor* generic);
    // Detaches it; used when a generic descriptor is destroyed.
    void remove_generic(CNodeGenericOpDescriptor* generic);

    // Makes a node of this type and initialises its channels (CNode::init);
    // the caller adds it to the graph. Loads the providing library when the
    // factory is missing; still missing, reports "Can not make new node
    // (null function): <class>." and answers null. Null too when the factory
    // declines.
    CNode* new_node(CNodeGraph* graph, bool* more) const;

  private:
    KRVString m_user_type_name;
    int m_category = 0;
    bool m_hidden = false;
    int m_n_inputs = 0;
    int m_n_outputs = 0;
    int m_data_type = 0;
    const int* m_input_types = nullptr;
    const int* m_output_types = nullptr;
    // The arrays of a descriptor read from a stream, which it owns.
    std::vector<int> m_read_input_types;
    std::vector<int> m_read_output_types;
    CNodeFactory m_factory = nullptr;
    KRVLinkedList* m_generics = nullptr;
};
