#pragma once
// BinOStream: writes the binary object stream, to a file or to memory.
//
// The file is opened (and truncated) when the stream is made; an open failure
// shows through the error state at once. Bytes reach the file whenever no
// object is half written, whenever the bytes held pass a block of 64 KB (an
// object's length is then put in place in the file once the object ends),
// and when the stream is checked or closed, so alert_user_if_error() and
// close_stream() both report write failures such as a full disk; the file
// is whole and right only once the stream has been checked or closed.
// Closing flushes the file to the device. A stream to a file holds about one
// block however much it writes; a memory stream holds everything.
//
// Objects inserted with class header must stay alive until the stream is
// closed: they are recognised by address when inserted again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/krvlib/AddressIndexTable.h"
#include "platform/krvlib/KRVOStream.h"

class BinOStream : public KRVOStream {
  public:
    // A stream kept in memory; read it with inq_bytes().
    BinOStream();
    // A stream written to path. mode and permissions are accepted for the
    // callers' sake and not used: the file is always written whole, binary,
    // with the process's default permissions.
    BinOStream(const char* path, int mode, int permissions);
    // A stream written to the file open for writing on fd, which the stream
    // takes over (and closes); name is the file's path, for messages. For
    // callers that must make the file themselves (exclusively, with a given
    // mode). A negative fd leaves the stream in its error state.
    BinOStream(int fd, const char* name);
    ~BinOStream() override;

    void insert_with_class_hdr(KRVObject* obj) override;
    bool close_stream() override;

    // Header and body of a memory stream (the header as it stands now).
    std::vector<std::uint8_t> inq_bytes() const;

    // Tests only: the header claims this system version instead of the
    // current one, so readers take their older-version branches. The caller
    // writes the older layout itself.
    void claim_sys_version_for_tests(int version) { m_claimed_version = version; }

  protected:
    void put_int(std::int32_t v) override;
    void put_long(std::int64_t v) override;
    void put_float(float v) override;
    void put_double(double v) override;
    void put_text(const char* s, std::size_t n) override;
    void sync() override;

  private:
    struct FreeBytes {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    // Room for n more bytes at the end of the body; null (and the stream in
    // its error state) when memory runs out.
    std::uint8_t* extend(std::size_t n);
    bool grow(std::size_t n);
    void put_tag(std::uint8_t tag);
    void put_u32(std::uint32_t v);
    void put_u64(std::uint64_t v);
    void put_raw(const void* p, std::size_t n);
    void patch_u32(std::uint64_t at, std::uint32_t v);
    std::uint32_t class_ref_for(const KRVObject* obj, bool& is_new, std::string& name,
                                int& version);
    std::vector<std::uint8_t> make_header() const;
    void write_pending();
    // Hands the bytes held to the file, even in the middle of an object.
    void write_held();
    void write_late_lengths();

    // The body not yet written: a malloc'd block, so that growing a large
    // one can move pages instead of copying them. It starts at body byte
    // m_written: those before it are in the file.
    std::unique_ptr<std::uint8_t, FreeBytes> m_body;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::uint64_t m_written = 0;
    // Lengths of objects that began in bytes already written: body position
    // and value, put in the file when it is next made whole.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_late_lengths;
    std::FILE* m_file = nullptr;
    bool m_closed = false;
    int m_depth = 0;
    int m_claimed_version;
    AddressIndexTable m_objects;
    // Classes are numbered by name, in the order first written; the table
    // by descriptor only saves forming and hashing the name for each object.
    std::unordered_map<std::string, std::uint32_t> m_classes;
    AddressIndexTable m_class_of_descriptor;
};
