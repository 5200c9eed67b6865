/*
 * Turns requests and answers into length-prefixed little-endian frames and back, over a stream
 * socket. The put methods append to m_bytes and send writes the frame; receive refills m_bytes and
 * rewinds m_at, from which the get methods take values in the order they were put. Nothing in the
 * bytes marks a value's type, so writer and reader must agree on order and width. The two
 * descriptor functions bypass this buffer: they pass one fixed-size tag with three file
 * descriptors as ancillary data.
 */
#include "platform/rasterkit/ImageReaderMessage.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rasterkit/ImageFileAccess.h"

namespace {

// Sends or receives exactly n bytes; false when the other side is gone (or
// the deadline passed, which *timed_out then says).
bool send_all(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        // The socket may take only part of the bytes, so the loop advances by what was accepted
        // and sends the rest.
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        p += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Receives exactly n bytes; false when the other side is gone (or wait
// gave up, which *why then says).
bool receive_all(int fd, std::uint8_t* p, std::size_t n, const ImageReaderMessage::Wait& wait,
                 ImageReaderMessage::Received* why) {
    while (n > 0) {
        // Asked before every recv, also between the pieces of one frame, so a slow sender cannot
        // outlast the caller's limit. With n of 0 it is not asked at all.
        if (!wait()) {
            *why = ImageReaderMessage::Received::timed_out;
            return false;
        }
        // MSG_DONTWAIT keeps recv from blocking when wait reported readiness but no data is there;
        // the loop then goes back to wait, which can still give up.
        const ssize_t got = ::recv(fd, p, n, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got <= 0) {
            // A peer that ended with bytes of ours unread resets the
            // connection; one that took them all just closes it.
            *why = got < 0 && errno == ECONNRESET ? ImageReaderMessage::Received::not_taken
                                                  : ImageReaderMessage::Received::closed;
            return false;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

// Lowest byte first, whatever the machine's order: 0x0102 in 4 bytes becomes 02 01 00 00. bytes
// may be at most 8, as a shift by 64 is undefined.
void ImageReaderMessage::put_u64(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// The bit pattern travels unchanged, so infinities and NaN survive too.
void ImageReaderMessage::put_f64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put_u64(bits);
}

void ImageReaderMessage::put_string(const std::string& s) {
    put_u64(s.size(), 4);
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
}

// The order here must match get_info field for field.
void ImageReaderMessage::put_info(const ImageFileInfo& info) {
    put_string(info.format);
    put_i32(info.width);
    put_i32(info.height);
    put_i32(info.samples_per_pixel);
    put_i32(info.file_bits_per_sample);
    put_i32(info.levels);
    put_u8(info.tiled ? 1 : 0);
    put_f64(info.dpi_x);
    put_f64(info.dpi_y);
    put_string(std::string(info.icc_profile.begin(), info.icc_profile.end()));
    put_i32(info.x_offset);
    put_i32(info.y_offset);
}

bool ImageReaderMessage::take(void* dest, std::size_t n) {
    // Compares with what remains rather than adding n to m_at, which could overflow. m_at never
    // passes the size, so the subtraction cannot wrap: with 10 bytes and m_at 8, a request for 4
    // fails against 2.
    if (n > m_bytes.size() - m_at) {
        return false;
    }
    std::memcpy(dest, m_bytes.data() + m_at, n);
    m_at += n;
    return true;
}

bool ImageReaderMessage::get_u8(std::uint8_t& v) {
    return take(&v, 1);
}

bool ImageReaderMessage::get_i32(std::int32_t& v) {
    std::uint64_t u = 0;
    if (!get_u64(u, 4)) {
        return false;
    }
    // Undoes put_i32: -1 travels as FF FF FF FF and comes back as -1.
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    return true;
}

bool ImageReaderMessage::get_u64(std::uint64_t& v, int bytes) {
    std::uint8_t b[8];
    // The width is checked before take copies into b, which holds 8 bytes.
    if (bytes < 1 || bytes > 8 || !take(b, static_cast<std::size_t>(bytes))) {
        return false;
    }
    v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= std::uint64_t{b[i]} << (8 * i);
    }
    return true;
}

bool ImageReaderMessage::get_f64(double& v) {
    std::uint64_t bits = 0;
    if (!get_u64(bits)) {
        return false;
    }
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool ImageReaderMessage::get_string(std::string& s) {
    std::uint64_t n = 0;
    // The claimed length is compared with the bytes left before anything is allocated: a length of
    // 100 with 20 bytes left fails. The four length bytes are consumed by then, though s is
    // unchanged.
    if (!get_u64(n, 4) || n > m_bytes.size() - m_at) {
        return false;
    }
    s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), static_cast<std::size_t>(n));
    m_at += static_cast<std::size_t>(n);
    return true;
}

// Fields are filled as they are read, so a message that runs short leaves info partly written.
// open_on therefore reads into a local and moves it out only on success.
bool ImageReaderMessage::get_info(ImageFileInfo& info) {
    std::uint8_t tiled = 0;
    std::string icc;
    if (!get_string(info.format) || !get_i32(info.width) || !get_i32(info.height) ||
        !get_i32(info.samples_per_pixel) || !get_i32(info.file_bits_per_sample) ||
        !get_i32(info.levels) || !get_u8(tiled) || !get_f64(info.dpi_x) || !get_f64(info.dpi_y) ||
        !get_string(icc) || !get_i32(info.x_offset) || !get_i32(info.y_offset)) {
        return false;
    }
    info.tiled = tiled != 0;
    info.icc_profile.assign(icc.begin(), icc.end());
    return true;
}

bool ImageReaderMessage::send(int fd) const {
    // The same limit receive applies; a larger frame would be answered there as closed. Nothing
    // has been written at this point.
    if (m_bytes.size() > k_max_bytes) {
        return false;
    }
    std::uint8_t head[4];
    const auto n = static_cast<std::uint32_t>(m_bytes.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<std::uint8_t>(n >> (8 * i));
    }
    return send_all(fd, head, 4) && send_all(fd, m_bytes.data(), m_bytes.size());
}

ImageReaderMessage::Received ImageReaderMessage::receive(
    int fd, std::optional<std::chrono::steady_clock::time_point> deadline) {
    return receive(fd, [fd, deadline] {
        for (;;) {
            int wait_ms = -1;
            if (deadline) {
                // Rounded up, so 0.4 ms left polls for 1 ms; rounding down would give 0 and end
                // the wait before the deadline.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    *deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    return false;
                }
                // Capped to fit poll's int. If the cap runs out first, poll returns 0 and the loop
                // works out the remaining time anew.
                wait_ms = static_cast<int>(std::min<long long>(left.count(), 1 << 30));
            }
            pollfd p_fd{fd, POLLIN, 0};
            const int ready = ::poll(&p_fd, 1, wait_ms);
            if (ready != 0 && !(ready < 0 && errno == EINTR)) {
                // Readable, closed or failed: recv tells which.
                return true;
            }
        }
    });
}

// The message is left empty on every result but ok, with m_at at its start.
ImageReaderMessage::Received ImageReaderMessage::receive(int fd, const Wait& wait) {
    m_bytes.clear();
    m_at = 0;
    Received why = Received::closed;
    std::uint8_t head[4];
    if (!receive_all(fd, head, 4, wait, &why)) {
        return why;
    }
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n |= std::uint32_t{head[i]} << (8 * i);
    }
    // Checked before the resize, so a nonsense length allocates nothing.
    if (n > k_max_bytes) {
        return Received::closed;
    }
    m_bytes.resize(n);
    if (!receive_all(fd, m_bytes.data(), n, wait, &why)) {
        m_bytes.clear();
        return why;
    }
    return Received::ok;
}

namespace {

// One message of a tag and three descriptors, as sendmsg and recvmsg take it.
// The tag is the protocol, with k_with_library added when the template is
// to load the library first.
constexpr std::uint64_t k_with_library = 1ull << 32;

// header points at this object's own data and control, and data at its tag; a copy would still
// point into the original, hence no copying.
struct DescriptorMessage {
    std::uint64_t tag = 0;
    iovec data{&tag, sizeof tag};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
    msghdr header{};

    DescriptorMessage() {
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

}  // namespace

bool ImageReaderMessage::send_descriptors(int fd, const int descriptors[3], bool with_library) {
    DescriptorMessage m;
    // The flag is bit 32, above the 32-bit protocol, so the two cannot mix: protocol 5 gives 5, or
    // 0x100000005 with the library.
    m.tag = k_protocol + (with_library ? k_with_library : 0);
    cmsghdr* rights = CMSG_FIRSTHDR(&m.header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(3 * sizeof(int));
    std::memcpy(CMSG_DATA(rights), descriptors, 3 * sizeof(int));
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(fd, &m.header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof m.tag);
}

bool ImageReaderMessage::receive_descriptors(int fd, int descriptors[3], bool& with_library) {
    DescriptorMessage m;
    ssize_t got = 0;
    do {
        // The close-on-exec flag is set as the descriptors arrive, leaving no moment in which
        // another thread's exec could inherit them.
        got = ::recvmsg(fd, &m.header, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    const cmsghdr* rights = CMSG_FIRSTHDR(&m.header);
    // rights is null when no ancillary data came, so it is tested before its fields. The exact
    // length means three descriptors, no fewer.
    if (got != static_cast<ssize_t>(sizeof m.tag) || rights == nullptr ||
        rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS ||
        rights->cmsg_len != CMSG_LEN(3 * sizeof(int)) ||
        (m.tag != k_protocol && m.tag != k_protocol + k_with_library)) {
        return false;
    }
    with_library = m.tag != k_protocol;
    std::memcpy(descriptors, CMSG_DATA(rights), 3 * sizeof(int));
    return true;
}
