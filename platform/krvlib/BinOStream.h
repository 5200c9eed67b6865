#pragma once
// BinOStream: writes the binary object stream, to a file or to memory.
//
// The file is opened (and truncated) when the stream is made; an open failure
// shows through the error state at once. Bytes reach the file whenever no
// object is half written and when the stream is checked or closed, so
// alert_user_if_error() and close_stream() both report write failures such as
// a full disk. Closing flushes the file to the device.
//
// Objects inserted with class header must stay alive until the stream is
// closed: they are recognised by address when inserted again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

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
    void put_tag(std::uint8_t tag);
    void put_u32(std::uint32_t v);
    void put_raw(const void* p, std::size_t n);
    void patch_u32(std::size_t at, std::uint32_t v);
    std::vector<std::uint8_t> make_header() const;
    void write_pending();

    std::vector<std::uint8_t> m_body;
    std::FILE* m_file = nullptr;
    bool m_closed = false;
    int m_depth = 0;
    int m_claimed_version;
    std::unordered_map<const KRVObject*, std::uint32_t> m_objects;
    std::unordered_map<std::string, std::uint32_t> m_classes;
};
