#pragma once
// KRVObject: the root of every persistent class.
//
// A persistent class registers a ClassDescriptor (name, base name, reader,
// version), has a stream constructor that reads exactly what its storer
// writes after its base's part, and the statics reader / reader_inline /
// read_from / inq_read_constructor. KRV_DECLARE_PERSISTENT and
// KRV_DEFINE_PERSISTENT (KRVPersistence.h) write that boilerplate.

#include <cstddef>

class ClassDescriptor;
class KRVIStream;
class KRVOStream;

class KRVObject {
  public:
    KRVObject() = default;
    // Stream constructor. Registers the object with the stream first, so a
    // back-reference read while the object is still being built (a child
    // pointing at its owner) resolves to it.
    explicit KRVObject(KRVIStream& is);
    KRVObject(const KRVObject&) = default;
    KRVObject& operator=(const KRVObject&) = default;

    // The ten virtual slots, in this order.
    // Writes the object's fields after its base's part. The KRVObject part is empty.
    virtual void storer(KRVOStream& os);
    virtual const ClassDescriptor* inq_class_descriptor() const;
    // The registered class name; "KRVObject" for the root.
    virtual const char* class_name() const;
    virtual ~KRVObject();
    // What a back-reference to this object in a stream resolves to; the object itself.
    virtual KRVObject* reference_from_stream(KRVIStream& is);
    virtual std::size_t hash() const;
    // Identity unless a class compares its values.
    virtual bool is_same_as(const KRVObject* other) const;
    // A human-readable description on a text stream; the class name by default.
    virtual void dump_on(KRVOStream& os) const;
    // A new copy, owned by the caller; null for classes that cannot be copied.
    virtual KRVObject* clone() const;
    // Brings derived state up to date; nothing by default.
    virtual void update();

    // True when the object's class is class_name or registered under it
    // (through base names, including base names that no class registers).
    bool is_kind_of(const char* class_name) const;

    static const ClassDescriptor* inq_class_descriptor_s();
};
