#pragma once
// The persistence statics every persistent class carries.
//
// In the class body:     KRV_DECLARE_PERSISTENT(Foo)
// In the source file:    KRV_DEFINE_PERSISTENT(Foo, "BaseName", version)
//
// They give the class its function-local static ClassDescriptor (registered
// in the main registry the first time it is asked for; each library asks for
// all of its classes when it loads) and the statics:
//   reader(is)          makes a new object from a stream (for the registry);
//   reader_inline(is)   the same, typed;
//   read_from(is)       reads one object with class header of this class or
//                       a subclass (null for a null marker or on error);
//   read_owned_from(is) the same for a slot that owns the object;
//   inq_read_constructor() the reader, or null for an abstract class.
// Abstract classes use the _ABSTRACT forms: no reader, but read_from works
// for their registered subclasses.

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"

#define KRV_DECLARE_PERSISTENT_COMMON(Cls)                        \
  public:                                                         \
    static const ClassDescriptor* inq_class_descriptor_s();       \
    const ClassDescriptor* inq_class_descriptor() const override; \
    static Cls* read_from(KRVIStream& is);                        \
    static Cls* read_owned_from(KRVIStream& is);                  \
    static KRVReader inq_read_constructor();

#define KRV_DECLARE_PERSISTENT(Cls)           \
    KRV_DECLARE_PERSISTENT_COMMON(Cls)        \
    static KRVObject* reader(KRVIStream& is); \
    static Cls* reader_inline(KRVIStream& is);

#define KRV_DECLARE_ABSTRACT_PERSISTENT(Cls) KRV_DECLARE_PERSISTENT_COMMON(Cls)

#define KRV_DEFINE_PERSISTENT_COMMON(Cls, base_name, version, reader_fn)                          \
    const ClassDescriptor* Cls::inq_class_descriptor_s() {                                        \
        static ClassDescriptor cd(#Cls, base_name, reader_fn, version, ClassManager::inq_main()); \
        return &cd;                                                                               \
    }                                                                                             \
    const ClassDescriptor* Cls::inq_class_descriptor() const {                                    \
        return inq_class_descriptor_s();                                                          \
    }                                                                                             \
    Cls* Cls::read_from(KRVIStream& is) {                                                         \
        return static_cast<Cls*>(is.read_object(inq_class_descriptor_s()));                       \
    }                                                                                             \
    Cls* Cls::read_owned_from(KRVIStream& is) {                                                   \
        return static_cast<Cls*>(is.read_owned_object(inq_class_descriptor_s()));                 \
    }                                                                                             \
    KRVReader Cls::inq_read_constructor() {                                                       \
        return reader_fn;                                                                         \
    }

#define KRV_DEFINE_PERSISTENT(Cls, base_name, version)                  \
    KRV_DEFINE_PERSISTENT_COMMON(Cls, base_name, version, &Cls::reader) \
    KRVObject* Cls::reader(KRVIStream& is) {                            \
        return reader_inline(is);                                       \
    }                                                                   \
    Cls* Cls::reader_inline(KRVIStream& is) {                           \
        return new Cls(is);                                             \
    }

#define KRV_DEFINE_ABSTRACT_PERSISTENT(Cls, base_name, version) \
    KRV_DEFINE_PERSISTENT_COMMON(Cls, base_name, version, nullptr)
