/*
 * Serialises objects into a tagged byte stream, kept in memory or sent to a file. Values are
 * appended through extend to one buffer, which grow enlarges or, for a file, empties once it has
 * reached 64 KB. insert_with_class_hdr reserves a length, lets the object store itself and then
 * patches that length, in the buffer or, if the slot has already left it, later through
 * write_late_lengths. The file gets its final header and late lengths in sync, which close_stream
 * and the destructor run.
 */
#include "platform/krvlib/BinOStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVStreamFormat.h"

namespace fmt = krv_stream_format;

namespace {

void append_le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// What a file stream holds before it writes, whole objects or not. A scene
// part of a hundred thousand keys is megabytes: held whole, every save took
// that many fresh pages (the allocator hands large blocks back to the system
// between saves), at tens of microseconds each on a busy virtual machine.
constexpr std::size_t held_block = std::size_t{64} << 10;

}  // namespace

BinOStream::BinOStream() : m_claimed_version(krv_system_version) {
    set_name("memory stream");
}

BinOStream::BinOStream(const char* path, int, int) : m_claimed_version(krv_system_version) {
    set_name(path ? path : "");
    m_file = path ? std::fopen(path, "wb") : nullptr;
    if (m_file == nullptr) {
        set_error(krv_stream_open_failed,
                  std::string("Cannot open the file for writing: ") + std::strerror(errno));
    }
}

BinOStream::BinOStream(int fd, const char* name) : m_claimed_version(krv_system_version) {
    set_name(name ? name : "");
    m_file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (m_file == nullptr) {
        // errno is read before close, which may overwrite it; a negative fd never reached fdopen,
        // so EBADF stands in.
        int error = fd >= 0 ? errno : EBADF;
        if (fd >= 0) {
            ::close(fd);
        }
        set_error(krv_stream_open_failed,
                  std::string("Cannot open the file for writing: ") + std::strerror(error));
    }
}

BinOStream::~BinOStream() {
    BinOStream::close_stream();
}

// The size does not depend on the version values, so sync can write a new header over the old one.
std::vector<std::uint8_t> BinOStream::make_header() const {
    std::vector<std::uint8_t> h(fmt::magic, fmt::magic + sizeof fmt::magic);
    append_le(h, fmt::layout_revision, 2);
    append_le(h, 0, 2);
    append_le(h, static_cast<std::uint32_t>(m_claimed_version), 4);
    append_le(h, static_cast<std::uint32_t>(inq_sys_vsn_required_for_restore()), 4);
    return h;
}

std::vector<std::uint8_t> BinOStream::inq_bytes() const {
    std::vector<std::uint8_t> all = make_header();
    all.insert(all.end(), m_body.get(), m_body.get() + m_used);
    return all;
}

// Makes room for n more bytes. A file stream whose buffer has reached 64 KB writes it out and
// reuses it: with 60000 of 65536 bytes used and 10000 wanted, m_used falls to 0 and nothing is
// allocated. Otherwise the buffer doubles until n fits, from 4096 to 16384 for a first request of
// 10000.
bool BinOStream::grow(std::size_t n) {
    if (m_file != nullptr && !m_closed && m_capacity >= held_block) {
        write_held();
        if (m_capacity - m_used >= n) {
            return true;
        }
    }
    std::size_t want = m_capacity < 4096 ? 4096 : m_capacity * 2;
    while (want - m_used < n) {
        want *= 2;
    }
    // On failure realloc leaves the old block alone and m_body still owns it. On success the old
    // pointer must not be freed again, so m_body releases it before taking the new one.
    void* more = std::realloc(m_body.get(), want);
    if (more == nullptr) {
        set_error(krv_stream_write_failed, "Cannot write: out of memory.");
        return false;
    }
    (void)m_body.release();
    m_body.reset(static_cast<std::uint8_t*>(more));
    m_capacity = want;
    return true;
}

// Reserves n contiguous bytes and returns their start, or null with nothing reserved. The pointer
// is good only until the next growth or write-out, so callers fill it at once.
inline std::uint8_t* BinOStream::extend(std::size_t n) {
    if (m_capacity - m_used < n && !grow(n)) {
        return nullptr;
    }
    std::uint8_t* at = m_body.get() + m_used;
    m_used += n;
    return at;
}

inline void BinOStream::put_raw(const void* p, std::size_t n) {
    if (n == 0) {
        return;
    }
    if (std::uint8_t* at = extend(n)) {
        std::memcpy(at, p, n);
    }
}

inline void BinOStream::put_tag(std::uint8_t tag) {
    if (std::uint8_t* at = extend(1)) {
        *at = tag;
    }
}

namespace {

inline void store_le(std::uint8_t* at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

}  // namespace

inline void BinOStream::put_u32(std::uint32_t v) {
    if (std::uint8_t* at = extend(4)) {
        store_le(at, v, 4);
    }
}

inline void BinOStream::put_u64(std::uint64_t v) {
    if (std::uint8_t* at = extend(8)) {
        store_le(at, v, 8);
    }
}

void BinOStream::patch_u32(std::uint64_t at, std::uint32_t v) {
    // The buffer is written out whole and put_u32 reserves its four bytes in one piece, so a slot
    // is either entirely gone or entirely held.
    if (at < m_written) {
        m_late_lengths.emplace_back(at, v);
        return;
    }
    // Out of memory, the slot may never have been written.
    if (at - m_written + 4 <= m_used) {
        store_le(m_body.get() + (at - m_written), v, 4);
    }
}

void BinOStream::put_int(std::int32_t v) {
    put_tag(fmt::tag_int);
    put_u32(static_cast<std::uint32_t>(v));
}

void BinOStream::put_long(std::int64_t v) {
    put_tag(fmt::tag_long);
    put_u64(static_cast<std::uint64_t>(v));
}

void BinOStream::put_float(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_tag(fmt::tag_float);
    put_u32(bits);
}

void BinOStream::put_double(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_tag(fmt::tag_double);
    put_u64(bits);
}

void BinOStream::put_text(const char* s, std::size_t n) {
    put_tag(fmt::tag_text);
    put_u32(static_cast<std::uint32_t>(n));
    put_raw(s, n);
}

// Looks the class up by descriptor address first, which needs no string, then by name, so that two
// descriptors with one name share a number. New classes count up from 0. name and version are
// filled in only when the address lookup misses, which includes every case where is_new comes back
// true.
std::uint32_t BinOStream::class_ref_for(const KRVObject* obj, bool& is_new, std::string& name,
                                        int& version) {
    const ClassDescriptor* cd = obj->inq_class_descriptor();
    std::uint32_t ref = 0;
    if (cd != nullptr && m_class_of_descriptor.find(cd, ref)) {
        is_new = false;
        return ref;
    }
    name = cd ? cd->inq_class_name() : obj->class_name();
    version = cd ? cd->inq_version() : -1;
    auto known = m_classes.find(name);
    is_new = known == m_classes.end();
    ref = is_new ? static_cast<std::uint32_t>(m_classes.size()) : known->second;
    if (is_new) {
        m_classes.emplace(name, ref);
    }
    if (cd != nullptr) {
        m_class_of_descriptor.insert(cd, ref, ref);
    }
    return ref;
}

void BinOStream::insert_with_class_hdr(KRVObject* obj) {
    if (obj == nullptr) {
        put_tag(fmt::tag_null_object);
        return;
    }
    std::uint32_t seen = 0;
    // The object gets its number before its storer runs, so a cycle back to it becomes a reference
    // instead of endless recursion. Identity is the address alone: objects must stay alive while
    // the stream is in use, or a new one at a reused address is taken for the old.
    if (!m_objects.insert(obj, static_cast<std::uint32_t>(m_objects.size()), seen)) {
        put_tag(fmt::tag_reference);
        put_u32(seen);
        return;
    }

    bool is_new = false;
    std::string name;
    int version = -1;
    std::uint32_t class_ref = class_ref_for(obj, is_new, name, version);
    put_tag(fmt::tag_object);
    if (!is_new) {
        put_u32(class_ref);
    } else {
        put_u32(fmt::new_class);
        put_u32(static_cast<std::uint32_t>(name.size()));
        put_raw(name.data(), name.size());
        put_u32(static_cast<std::uint32_t>(version));
    }
    // This offset stays right even if put_u32 empties the buffer first, because write_held moves
    // m_used into m_written and leaves their sum unchanged.
    std::uint64_t length_at = m_written + m_used;
    put_u32(0);
    ++m_depth;
    obj->storer(*this);
    --m_depth;
    // The length leaves out its own four bytes: a slot at 100 with the stream now at 150 gets 46.
    patch_u32(length_at, static_cast<std::uint32_t>(m_written + m_used - length_at - 4));
    // Only the outermost object triggers this write, so the lengths of objects that fit in the
    // buffer can be patched in memory.
    if (m_depth == 0) {
        write_pending();
    }
}

void BinOStream::write_pending() {
    if (m_file == nullptr || m_closed || m_depth != 0 || inq_error_state() != krv_stream_ok) {
        return;
    }
    write_held();
}

void BinOStream::write_held() {
    if (inq_error_state() == krv_stream_ok) {
        // Position 0 means nothing was written yet, so the header goes first, even when the buffer
        // is empty and no body follows.
        if (std::ftell(m_file) == 0) {
            std::vector<std::uint8_t> header = make_header();
            if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
                set_error(krv_stream_write_failed,
                          std::string("Cannot write: ") + std::strerror(errno));
            }
        }
        if (inq_error_state() == krv_stream_ok && m_used != 0 &&
            std::fwrite(m_body.get(), 1, m_used, m_file) != m_used) {
            set_error(krv_stream_write_failed,
                      std::string("Cannot write: ") + std::strerror(errno));
        }
    }
    // Once writing has failed these bytes can never reach the file: they are
    // let go, so that a failed stream holds no more than a working one.
    m_written += m_used;
    m_used = 0;
}

// Fills in lengths whose slots had left the buffer before the object was complete. Without the
// flush, placeholder zeros still in stdio's buffer could later overwrite them. Slots are body
// offsets, hence the added header size.
void BinOStream::write_late_lengths() {
    if (m_late_lengths.empty()) {
        return;
    }
    // Written past the stream's buffer, which must be empty first; the
    // file position is left where it was.
    if (std::fflush(m_file) != 0) {
        set_error(krv_stream_write_failed, std::string("Cannot write: ") + std::strerror(errno));
        return;
    }
    const std::size_t header_size = make_header().size();
    for (const auto& [at, length] : m_late_lengths) {
        std::uint8_t bytes[4];
        store_le(bytes, length, 4);
        if (::pwrite(fileno(m_file), bytes, sizeof bytes, static_cast<off_t>(header_size + at)) !=
            static_cast<ssize_t>(sizeof bytes)) {
            set_error(krv_stream_write_failed,
                      std::string("Cannot write: ") + std::strerror(errno));
            return;
        }
    }
    m_late_lengths.clear();
}

void BinOStream::sync() {
    if (m_file == nullptr || m_closed) {
        return;
    }
    write_pending();
    if (inq_error_state() != krv_stream_ok) {
        return;
    }
    // The required version may have been raised after the header went out.
    std::vector<std::uint8_t> header = make_header();
    // Later objects must follow the present data, so the end is noted before the header is
    // rewritten and restored below.
    long end = std::ftell(m_file);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
        set_error(krv_stream_write_failed, std::string("Cannot write: ") + std::strerror(errno));
        return;
    }
    write_late_lengths();
    if (inq_error_state() == krv_stream_ok &&
        (std::fseek(m_file, end, SEEK_SET) != 0 || std::fflush(m_file) != 0)) {
        set_error(krv_stream_write_failed, std::string("Cannot write: ") + std::strerror(errno));
    }
}

// The order matters: sync hands over held bytes and late lengths, fsync asks for them to reach the
// disk, then the file is closed. fclose runs even after an error, so the descriptor is released. A
// second call just repeats the result.
bool BinOStream::close_stream() {
    if (m_file != nullptr && !m_closed) {
        sync();
        // EINVAL means the descriptor does not support syncing, as with a pipe, which is no failed
        // write.
        if (inq_error_state() == krv_stream_ok && ::fsync(fileno(m_file)) != 0 && errno != EINVAL) {
            set_error(krv_stream_write_failed,
                      std::string("Cannot write: ") + std::strerror(errno));
        }
        if (std::fclose(m_file) != 0) {
            set_error(krv_stream_write_failed,
                      std::string("Cannot close: ") + std::strerror(errno));
        }
        m_file = nullptr;
        m_closed = true;
    }
    return inq_error_state() == krv_stream_ok;
}
