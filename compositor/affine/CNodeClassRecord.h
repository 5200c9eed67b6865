#pragma once
// The statics every built-in node class carries.
//
// In the class body:   CNODE_DECLARE_CLASS_RECORD(Foo)
// In the source file:  CNODE_DEFINE_CLASS_RECORD(Foo)
//                      CNODE_DEFINE_DEFAULT_FACTORY(Foo)  (or a factory of its own)
//
// A node class answers the class record that its family's initialiser gives
// it (set_class_descriptor_s): the node type descriptor registered under its
// name, or one registered earlier under the same name. Until then it looks
// itself up in the main class registry by name, and answers null when it is
// registered nowhere. The statics are:
//   reader(is), reader_inline(is)  make a node from a stream;
//   read_from(is)      reads one node with class header (null for anything
//                      else, a null marker or an error);
//   new_node_s(graph, flag)  the node type's factory: clears *flag (when
//                      given) and makes a node with the default constructor;
//   inq_type_s()       the node type id of the class name, registered with
//                      register_type on the first call.

#include "compositor/core/CNodeTypeRegistry.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"

class CNode;
class CNodeGraph;

#define CNODE_DECLARE_CLASS_RECORD(Cls)                            \
  public:                                                          \
    static const ClassDescriptor* inq_class_descriptor_s();        \
    static void set_class_descriptor_s(const ClassDescriptor* cd); \
    const ClassDescriptor* inq_class_descriptor() const override;  \
    static KRVObject* reader(KRVIStream& is);                      \
    static Cls* reader_inline(KRVIStream& is);                     \
    static Cls* read_from(KRVIStream& is);                         \
    static KRVReader inq_read_constructor() {                      \
        return &Cls::reader;                                       \
    }                                                              \
    const char* class_name() const override {                      \
        return #Cls;                                               \
    }                                                              \
    KRVObject* clone() const override {                            \
        return new Cls(*this);                                     \
    }                                                              \
    static CNode* new_node_s(CNodeGraph* graph, bool* flag);       \
    static int inq_type_s();                                       \
    int inq_type() const override {                                \
        return inq_type_s();                                       \
    }

#define CNODE_DEFINE_CLASS_RECORD(Cls)                            \
    namespace {                                                   \
    const ClassDescriptor*& Cls##_class_record() {                \
        static const ClassDescriptor* cd = nullptr;               \
        return cd;                                                \
    }                                                             \
    }                                                             \
    const ClassDescriptor* Cls::inq_class_descriptor_s() {        \
        if (Cls##_class_record() == nullptr) {                    \
            return ClassManager::inq_main()->find_cd_for(#Cls);   \
        }                                                         \
        return Cls##_class_record();                              \
    }                                                             \
    void Cls::set_class_descriptor_s(const ClassDescriptor* cd) { \
        Cls##_class_record() = cd;                                \
    }                                                             \
    const ClassDescriptor* Cls::inq_class_descriptor() const {    \
        return inq_class_descriptor_s();                          \
    }                                                             \
    KRVObject* Cls::reader(KRVIStream& is) {                      \
        return reader_inline(is);                                 \
    }                                                             \
    Cls* Cls::reader_inline(KRVIStream& is) {                     \
        return new Cls(is);                                       \
    }                                                             \
    Cls* Cls::read_from(KRVIStream& is) {                         \
        const ClassDescriptor* cd = inq_class_descriptor_s();     \
        if (cd == nullptr) {                                      \
            return nullptr;                                       \
        }                                                         \
        return dynamic_cast<Cls*>(is.read_object(cd));            \
    }                                                             \
    int Cls::inq_type_s() {                                       \
        static int type = -2;                                     \
        if (type == -2) {                                         \
            type = register_type(KRVString(#Cls));                \
        }                                                         \
        return type;                                              \
    }

#define CNODE_DEFINE_DEFAULT_FACTORY(Cls)             \
    CNode* Cls::new_node_s(CNodeGraph*, bool* flag) { \
        if (flag != nullptr) {                        \
            *flag = false;                            \
        }                                             \
        return new Cls();                             \
    }
