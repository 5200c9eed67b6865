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
    all.insert(all.end(), m_body.begin(), m_body.end());
    return all;
}

void BinOStream::put_raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_body.insert(m_body.end(), b, b + n);
}

void BinOStream::put_tag(std::uint8_t tag) {
    m_body.push_back(tag);
}

void BinOStream::put_u32(std::uint32_t v) {
    append_le(m_body, v, 4);
}

void BinOStream::patch_u32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        m_body[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void BinOStream::put_int(std::int32_t v) {
    put_tag(fmt::tag_int);
    append_le(m_body, static_cast<std::uint32_t>(v), 4);
}

void BinOStream::put_long(std::int64_t v) {
    put_tag(fmt::tag_long);
    append_le(m_body, static_cast<std::uint64_t>(v), 8);
}

void BinOStream::put_float(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_tag(fmt::tag_float);
    append_le(m_body, bits, 4);
}

void BinOStream::put_double(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_tag(fmt::tag_double);
    append_le(m_body, bits, 8);
}

void BinOStream::put_text(const char* s, std::size_t n) {
    put_tag(fmt::tag_text);
    put_u32(static_cast<std::uint32_t>(n));
    put_raw(s, n);
}

void BinOStream::insert_with_class_hdr(KRVObject* obj) {
    if (obj == nullptr) {
        put_tag(fmt::tag_null_object);
        return;
    }
    auto seen = m_objects.find(obj);
    if (seen != m_objects.end()) {
        put_tag(fmt::tag_reference);
        put_u32(seen->second);
        return;
    }
    m_objects.emplace(obj, static_cast<std::uint32_t>(m_objects.size()));

    const ClassDescriptor* cd = obj->inq_class_descriptor();
    std::string name = cd ? cd->inq_class_name() : obj->class_name();
    put_tag(fmt::tag_object);
    auto known = m_classes.find(name);
    if (known != m_classes.end()) {
        put_u32(known->second);
    } else {
        m_classes.emplace(name, static_cast<std::uint32_t>(m_classes.size()));
        put_u32(fmt::new_class);
        put_u32(static_cast<std::uint32_t>(name.size()));
        put_raw(name.data(), name.size());
        append_le(m_body, static_cast<std::uint32_t>(cd ? cd->inq_version() : -1), 4);
    }
    std::size_t length_at = m_body.size();
    put_u32(0);
    ++m_depth;
    obj->storer(*this);
    --m_depth;
    patch_u32(length_at, static_cast<std::uint32_t>(m_body.size() - length_at - 4));
    if (m_depth == 0) {
        write_pending();
    }
}

void BinOStream::write_pending() {
    if (m_file == nullptr || m_closed || m_depth != 0 || inq_error_state() != krv_stream_ok) {
        return;
    }
    if (ftell(m_file) == 0) {
        std::vector<std::uint8_t> header = make_header();
        if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
            set_error(krv_stream_write_failed,
                      std::string("Cannot write: ") + std::strerror(errno));
            return;
        }
    }
    if (!m_body.empty() && std::fwrite(m_body.data(), 1, m_body.size(), m_file) != m_body.size()) {
        set_error(krv_stream_write_failed, std::string("Cannot write: ") + std::strerror(errno));
        return;
    }
    m_body.clear();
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
    long end = std::ftell(m_file);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), m_file) != header.size() ||
        std::fseek(m_file, end, SEEK_SET) != 0 || std::fflush(m_file) != 0) {
        set_error(krv_stream_write_failed, std::string("Cannot write: ") + std::strerror(errno));
    }
}

bool BinOStream::close_stream() {
    if (m_file != nullptr && !m_closed) {
        sync();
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
