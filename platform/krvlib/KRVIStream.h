#pragma once
// KRVIStream: reads the binary object stream written by BinOStream.
//
// Every read is checked against the bytes left in the stream and in the
// object being read. The first problem (truncation, a value of the wrong
// kind, an unknown class, a reference to nothing, a stream that needs a newer
// program) puts the stream in an error state with a message; from then on
// every read yields zero, an empty string or a null object, so stream
// constructors finish quickly and the caller checks inq_error_state() once.
//
// Readers that loop over a stored count take it from read_count(), which
// refuses counts larger than the remaining bytes could hold.
//
// Objects read from a stream must outlive the stream's use: a later item may
// refer back to any of them.
//
// A large stream's bytes and object list go back to its thread when the
// stream is destroyed, for the next large one (ThreadKeptVector).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVStream.h"

class ClassDescriptor;
class KRVObject;

class KRVIStream : public KRVStream {
  public:
    // Reads a stream held in memory (header included).
    explicit KRVIStream(std::vector<std::uint8_t> bytes);
    KRVIStream(const void* data, std::size_t size);
    ~KRVIStream() override;

    KRVIStream& operator>>(int& v);
    KRVIStream& operator>>(unsigned int& v);
    KRVIStream& operator>>(long& v);
    KRVIStream& operator>>(unsigned long& v);
    KRVIStream& operator>>(float& v);
    KRVIStream& operator>>(double& v);
    // Reads an int and answers whether it is non-zero.
    KRVIStream& operator>>(bool& v);
    KRVIStream& operator>>(std::string& s);

    // Reads one object written with its class header: a new object of
    // expected's class or of a registered subclass (made by that class's
    // reader), the same object again for a back-reference, or null for a
    // null marker. A class that is not registered, or one that is not
    // expected or a subclass of it, is an error and gives null. expected may
    // be null to accept any class.
    KRVObject* read_object(const ClassDescriptor* expected);
    // As read_object, for a slot that will own (and delete) the object: an
    // object can be claimed this way once only, so a damaged stream cannot
    // give one object two owners. A second claim is an error and gives null.
    KRVObject* read_owned_object(const ClassDescriptor* expected);

    // A count of items that follow, each taking at least min_item_bytes in
    // the stream. A negative count or one the remaining bytes cannot hold is
    // an error and gives 0.
    int read_count(std::size_t min_item_bytes = 1);

    // The system version of the program that wrote the stream, as its header
    // records it (signed; the current one is krv_system_version).
    int inq_version() const { return m_version; }
    // Bytes not yet read in the object being read (or in the whole stream).
    std::size_t inq_remaining() const;

    // Called by the KRVObject stream constructor: the object being read by
    // read_object takes its place in the reference table before its fields
    // are read. Does nothing for embedded objects.
    void register_object(KRVObject* obj);

  protected:
    // For subclasses that fetch the bytes themselves (GeneralIStream).
    KRVIStream();
    void set_bytes(std::vector<std::uint8_t> bytes);

  private:
    struct Entry {
        KRVObject* object = nullptr;
        const ClassDescriptor* cd = nullptr;
        bool complete = false;
        bool claimed = false;
    };

    bool take(std::size_t n, const char* what);
    bool expect_tag(std::uint8_t tag);
    std::uint32_t get_u32();
    std::uint64_t get_le(int bytes);
    void fail(int code, const std::string& message);
    bool check_class(const ClassDescriptor* found, const ClassDescriptor* expected);
    KRVObject* read_object_impl(const ClassDescriptor* expected, bool claim);
    KRVObject* read_new_object(const ClassDescriptor* expected, bool claim);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_limit = 0;
    int m_version = 0;
    int m_depth = 0;
    long m_pending = -1;
    std::vector<Entry> m_objects;
    std::vector<const ClassDescriptor*> m_classes;
    std::vector<std::string> m_class_names;
    // Pairs (found, expected) already seen to be a class and one of its
    // bases: a stream repeats a few such pairs for every object, and telling
    // them apart afresh compares class names up the chain of bases.
    std::vector<std::pair<const ClassDescriptor*, const ClassDescriptor*>> m_accepted;
};
