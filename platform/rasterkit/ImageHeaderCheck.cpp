#include "platform/rasterkit/ImageHeaderCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"

namespace {

// Bounded reads of one file: nothing is read past its end, and a window of
// it is kept so that walking a file's blocks a byte at a time stays cheap.
class Source {
  public:
    explicit Source(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
            m_size = static_cast<std::uint64_t>(st.st_size);
            m_ok = true;
        } else {
            m_errno = m_fd < 0 ? errno : EINVAL;
        }
    }
    ~Source() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool ok() const { return m_ok; }
    int error() const { return m_errno; }
    std::uint64_t size() const { return m_size; }

    // The n bytes at `at`; false when they are not all in the file.
    bool read(std::uint64_t at, void* dest, std::size_t n) {
        if (!m_ok || at > m_size || n > m_size - at) {
            return false;
        }
        auto* out = static_cast<std::uint8_t*>(dest);
        while (n > 0) {
            if (!fill(at)) {
                return false;
            }
            const std::size_t from = static_cast<std::size_t>(at - m_window_at);
            const std::size_t take = std::min(n, m_window.size() - from);
            std::memcpy(out, m_window.data() + from, take);
            out += take;
            at += take;
            n -= take;
        }
        return true;
    }
    // The byte at `at`, or -1 past the end.
    int byte(std::uint64_t at) {
        std::uint8_t b = 0;
        return read(at, &b, 1) ? b : -1;
    }
    bool u16(std::uint64_t at, bool big, std::uint32_t& v) {
        std::uint8_t b[2];
        if (!read(at, b, 2)) {
            return false;
        }
        v = big ? (std::uint32_t{b[0]} << 8 | b[1]) : (std::uint32_t{b[1]} << 8 | b[0]);
        return true;
    }
    bool u32(std::uint64_t at, bool big, std::uint32_t& v) {
        std::uint8_t b[4];
        if (!read(at, b, 4)) {
            return false;
        }
        v = big ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                   std::uint32_t{b[2]} << 8 | b[3])
                : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                   std::uint32_t{b[1]} << 8 | b[0]);
        return true;
    }
    bool u64(std::uint64_t at, bool big, std::uint64_t& v) {
        std::uint32_t a = 0, b = 0;
        if (!u32(at, big, a) || !u32(at + 4, big, b)) {
            return false;
        }
        v = big ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
        return true;
    }

  private:
    static constexpr std::size_t k_window = 64 * 1024;

    bool fill(std::uint64_t at) {
        if (at >= m_window_at && at < m_window_at + m_window.size()) {
            return true;
        }
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(k_window, m_size - at));
        m_window.resize(want);
        std::size_t done = 0;
        while (done < want) {
            const ssize_t n =
                ::pread(m_fd, m_window.data() + done, want - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // The file shrank under us: what is left is all there is.
                m_size = at + done;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        m_window.resize(done);
        m_window_at = at;
        return done > 0;
    }

    int m_fd;
    bool m_ok = false;
    int m_errno = 0;
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t> m_window;
    std::uint64_t m_window_at = 0;
};

const std::string k_cut_short = "it is cut short";
const std::string k_damaged = "its header is damaged";

std::string mb(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20);
}

// Why a level 0 of width x height with `channels` kept samples cannot be
// read within the limits and the budget; empty when it can.
std::string size_problem(std::uint64_t width, std::uint64_t height, int channels,
                         std::uint64_t budget) {
    if (width < 1 || height < 1) {
        return "its size of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is empty";
    }
    const std::uint64_t side = ImageFileAccess::max_side;
    if (width > side || height > side) {
        return "its size of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is beyond the limit of " + std::to_string(side) + " pixels a side";
    }
    if (channels > ImageFileAccess::max_channels) {
        return "it has " + std::to_string(channels) + " channels, more than " +
               std::to_string(ImageFileAccess::max_channels);
    }
    const int kept = std::clamp(channels, 1, 4);
    const std::uint64_t bytes = width * height * static_cast<std::uint64_t>(kept) * 2;
    if (bytes > budget) {
        return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
               mb(bytes) + " MB, beyond the limits of the image memory setting ImageCacheMB (" +
               std::to_string(budget >> 20) + " MB)";
    }
    return {};
}

// Pixel data of `need` bytes stored plainly from `at`.
std::string plain_data_problem(const Source& f, std::uint64_t at, std::uint64_t need) {
    if (at > f.size()) {
        return "its header places the image outside the file";
    }
    if (need > f.size() - at) {
        return k_cut_short + ": its pixels need " + std::to_string(need) +
               " bytes, the file holds " + std::to_string(f.size() - at);
    }
    return {};
}

// Compressed data of `have` bytes that cannot make `pixels` pixels when
// each byte makes at most `per_byte` of them.
std::string compressed_data_problem(std::uint64_t width, std::uint64_t height, std::uint64_t have,
                                    std::uint64_t per_byte, const std::string& what) {
    const std::uint64_t pixels = width * height;
    // Headroom for the codes that open and close a stream.
    if (pixels / per_byte > have + 64) {
        return "its " + what + " of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels cannot be decoded from the " + std::to_string(have) +
               " bytes of data it holds";
    }
    return {};
}

// ---- GIF ----

// Skips data sub-blocks from `at` (each a length byte and that many bytes,
// ended by a zero length); answers the bytes of data, or -1 when the file
// ends first.
std::int64_t skip_sub_blocks(Source& f, std::uint64_t& at) {
    std::int64_t data = 0;
    for (;;) {
        const int n = f.byte(at);
        if (n < 0) {
            return -1;
        }
        ++at;
        if (n == 0) {
            return data;
        }
        at += static_cast<std::uint64_t>(n);
        data += n;
        if (at > f.size()) {
            return -1;
        }
    }
}

std::string gif_problem(Source& f, std::uint64_t budget) {
    std::uint32_t width = 0, height = 0;
    const int flags = f.byte(10);
    if (!f.u16(6, false, width) || !f.u16(8, false, height) || flags < 0) {
        return k_cut_short;
    }
    // The reader paints every frame on a canvas of the screen's size.
    std::string problem = size_problem(width, height, 4, budget);
    if (!problem.empty()) {
        return problem;
    }
    std::uint64_t at = 13;
    if (flags & 0x80) {
        at += 3u << ((flags & 7) + 1);
    }
    int frames = 0;
    for (;;) {
        const int record = f.byte(at);
        if (record < 0) {
            // Frames read so far stand; a file that ends before any does not.
            return frames > 0 ? std::string() : k_cut_short;
        }
        if (record == ';') {
            return frames > 0 ? std::string() : "it holds no image";
        }
        if (record == '!') {
            at += 2;
            if (skip_sub_blocks(f, at) < 0) {
                return frames > 0 ? std::string() : k_cut_short;
            }
            continue;
        }
        if (record != ',') {
            return frames > 0 ? std::string() : "its blocks are damaged";
        }
        std::uint32_t frame_w = 0, frame_h = 0;
        const int frame_flags = f.byte(at + 9);
        if (!f.u16(at + 5, false, frame_w) || !f.u16(at + 7, false, frame_h) || frame_flags < 0) {
            return k_cut_short;
        }
        at += 10;
        if (frame_flags & 0x80) {
            at += 3u << ((frame_flags & 7) + 1);
        }
        at += 1;  // the LZW code size
        const std::int64_t data = skip_sub_blocks(f, at);
        if (data < 0) {
            return k_cut_short;
        }
        // An LZW code of w bits stands for at most 2^w pixels and codes are
        // at most 12 bits wide, so each byte of data makes at most
        // 4096 * 8 / 12 pixels.
        problem = compressed_data_problem(frame_w, frame_h, static_cast<std::uint64_t>(data), 2731,
                                          "frame");
        if (!problem.empty()) {
            return problem;
        }
        // The reader goes no further than the images a file may hold.
        if (++frames > 64) {
            return {};
        }
    }
}

// ---- PNG ----

std::string png_problem(Source& f, std::uint64_t budget) {
    std::uint8_t ihdr[25];
    if (!f.read(8, ihdr, sizeof ihdr)) {
        return k_cut_short;
    }
    if (std::memcmp(ihdr + 4, "IHDR", 4) != 0) {
        return k_damaged;
    }
    const std::uint32_t width = std::uint32_t{ihdr[8]} << 24 | std::uint32_t{ihdr[9]} << 16 |
                                std::uint32_t{ihdr[10]} << 8 | ihdr[11];
    const std::uint32_t height = std::uint32_t{ihdr[12]} << 24 | std::uint32_t{ihdr[13]} << 16 |
                                 std::uint32_t{ihdr[14]} << 8 | ihdr[15];
    const int depth = ihdr[16];
    const int type = ihdr[17];
    const int samples = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : 4;
    std::uint64_t at = 8;
    std::uint64_t idat = 0;
    bool seen_idat = false;
    bool transparency = false;
    for (;;) {
        std::uint32_t length = 0;
        std::uint8_t kind[4];
        if (!f.u32(at, true, length) || !f.read(at + 4, kind, 4)) {
            if (seen_idat) {
                break;  // the chunks after the pixels are not needed for them
            }
            return k_cut_short;
        }
        const bool is_idat = std::memcmp(kind, "IDAT", 4) == 0;
        if (length > 0x7fffffffu || at + 12 + length > f.size()) {
            if (seen_idat && !is_idat) {
                break;
            }
            return k_cut_short;
        }
        if (is_idat) {
            seen_idat = true;
            idat += length;
        }
        transparency = transparency || std::memcmp(kind, "tRNS", 4) == 0;
        at += 12 + std::uint64_t{length};
        if (std::memcmp(kind, "IEND", 4) == 0) {
            break;
        }
    }
    // The samples the image is read as: a palette and transparency
    // entries add colour and alpha.
    const int kept = type == 4 || type == 6 ? samples
                     : type == 0            ? (transparency ? 2 : 1)
                                            : (transparency ? 4 : 3);
    std::string problem = size_problem(width, height, kept, budget);
    if (!problem.empty()) {
        return problem;
    }
    if (!seen_idat) {
        return "it holds no image data";
    }
    // Deflate makes at most 1032 bytes of each byte; each row is a filter
    // byte and its samples.
    const std::uint64_t row = 1 + (std::uint64_t{width} * samples * std::max(depth, 1) + 7) / 8;
    if (row * height / 1032 > idat + 64) {
        return "its image of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels cannot be decoded from the " + std::to_string(idat) +
               " bytes of data it holds";
    }
    return {};
}

// ---- JPEG ----

// Moves `at` past the next marker outside entropy-coded data (0xFF and a
// byte that is neither a stuffed zero nor a restart marker, fill bytes
// skipped) and answers its code; -1 when the file ends first.
int next_jpeg_marker(Source& f, std::uint64_t& at) {
    std::uint8_t chunk[4096];
    while (at < f.size()) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, f.size() - at));
        if (!f.read(at, chunk, n)) {
            return -1;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (chunk[i] != 0xFF) {
                continue;
            }
            std::uint64_t p = at + i + 1;
            int b = f.byte(p);
            while (b == 0xFF) {
                b = f.byte(++p);
            }
            if (b < 0) {
                return -1;
            }
            if (b != 0x00 && (b < 0xD0 || b > 0xD7)) {
                at = p + 1;
                return b;
            }
        }
        at += n;
    }
    return -1;
}

// Which coefficients of which components a progressive JPEG's scans have
// sent so far, and to which bit: the image is whole once every one of
// them has been sent down to its lowest bit.
class Progression {
  public:
    explicit Progression(const std::vector<int>& components)
        : m_ids(components), m_low(components.size()) {
        for (auto& c : m_low) {
            c.fill(k_unsent);
        }
    }

    // Takes in the scan whose header (its length field first) is at `at`;
    // a header that cannot be read adds nothing.
    void add_scan(Source& f, std::uint64_t at) {
        std::uint32_t length = 0;
        const int count = f.byte(at + 2);
        if (!f.u16(at, true, length) || count < 1 ||
            length < 6 + 2 * static_cast<std::uint32_t>(count)) {
            return;
        }
        const std::uint64_t bands = at + 3 + 2 * static_cast<std::uint64_t>(count);
        const int first = f.byte(bands);
        const int last = f.byte(bands + 1);
        const int bits = f.byte(bands + 2);
        if (first < 0 || last < first || last > 63 || bits < 0) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int id = f.byte(at + 3 + 2 * static_cast<std::uint64_t>(i));
            for (std::size_t c = 0; c < m_ids.size(); ++c) {
                if (m_ids[c] != id) {
                    continue;
                }
                for (int k = first; k <= last; ++k) {
                    m_low[c][static_cast<std::size_t>(k)] =
                        std::min(m_low[c][static_cast<std::size_t>(k)], bits & 0x0f);
                }
            }
        }
    }

    bool whole() const {
        for (const auto& c : m_low) {
            for (int bit : c) {
                if (bit != 0) {
                    return false;
                }
            }
        }
        return !m_low.empty();
    }

  private:
    static constexpr int k_unsent = 99;
    std::vector<int> m_ids;
    std::vector<std::array<int, 64>> m_low;
};

// A progressive JPEG is decoded only once every scan has been read, so one
// cut short would be drawn from the scans it still holds, a coarser
// picture, without a word: its scans must all be there, up to the end
// marker. `at` is where its first scan's header starts (its length field),
// `components` the identifiers its frame gives its components. A file
// that ends without its end marker once its scans have sent every
// coefficient may be whole but for that marker, or cut in its last scan:
// its markers cannot tell which, and the words say so.
std::string progressive_scans_problem(Source& f, std::uint64_t at,
                                      const std::vector<int>& components) {
    Progression progression(components);
    auto ended = [&] {
        return progression.whole() ? std::string(
                                         "it has no end marker: its last scan may be cut "
                                         "short")
                                   : k_cut_short + ": it ends before its last scan does";
    };
    progression.add_scan(f, at);
    std::uint32_t length = 0;
    f.u16(at, true, length);
    at += length;
    for (;;) {
        const int marker = next_jpeg_marker(f, at);
        if (marker < 0) {
            return ended();
        }
        if (marker == 0xD9) {
            return {};
        }
        if (marker == 0x01 || marker == 0xD8) {
            continue;
        }
        if (!f.u16(at, true, length) || length < 2 || at + length > f.size()) {
            return ended();
        }
        if (marker == 0xDA) {
            progression.add_scan(f, at);
        }
        at += length;
    }
}

std::string jpeg_problem(Source& f, std::uint64_t budget) {
    std::uint64_t at = 2;
    bool frame = false;
    bool progressive = false;
    std::uint64_t scan_at = 0;  // where the first scan's header starts
    std::uint32_t width = 0, height = 0;
    int components = 0;
    std::vector<int> component_ids;
    for (;;) {
        int b = f.byte(at);
        if (b != 0xFF) {
            return b < 0 ? k_cut_short : "its markers are damaged";
        }
        // Fill bytes may pad a marker.
        while (b == 0xFF) {
            b = f.byte(++at);
        }
        if (b < 0) {
            return k_cut_short;
        }
        const int marker = b;
        ++at;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (marker == 0xD9) {
            return "it holds no image";
        }
        std::uint32_t length = 0;
        if (!f.u16(at, true, length)) {
            return k_cut_short;
        }
        if (length < 2) {
            return "its markers are damaged";
        }
        if (at + length > f.size()) {
            return k_cut_short;
        }
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            const int count = f.byte(at + 7);
            if (length < 8 || !f.u16(at + 3, true, height) || !f.u16(at + 5, true, width) ||
                count < 0) {
                return k_damaged;
            }
            components = count;
            component_ids.clear();
            for (int i = 0; i < count && i < 4; ++i) {
                component_ids.push_back(f.byte(at + 8 + 3 * static_cast<std::uint64_t>(i)));
            }
            frame = true;
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        if (marker == 0xDA) {
            if (!frame) {
                return k_damaged;
            }
            scan_at = at;
            break;
        }
        at += length;
    }
    if (components < 1 || components > 4) {
        return "it has " + std::to_string(components) + " colour components";
    }
    std::string problem = size_problem(width, height, components == 1 ? 1 : 3, budget);
    if (!problem.empty()) {
        return problem;
    }
    // Every 8 x 8 block of the image takes at least a bit in its first scan.
    problem = compressed_data_problem(width, height, f.size() - at, 512, "image");
    if (!problem.empty() || !progressive) {
        return problem;
    }
    return progressive_scans_problem(f, scan_at, component_ids);
}

// ---- BMP ----

std::string bmp_problem(Source& f, std::uint64_t budget) {
    std::uint32_t data_at = 0, header = 0;
    if (!f.u32(10, false, data_at) || !f.u32(14, false, header)) {
        return k_cut_short;
    }
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, colours = 0;
    if (header == 12) {
        std::uint32_t w = 0, h = 0;
        if (!f.u16(18, false, w) || !f.u16(20, false, h) || !f.u16(24, false, bits)) {
            return k_cut_short;
        }
        width = w;
        height = h;
    } else if (header >= 40 && header <= 124) {
        std::uint32_t w = 0, h = 0;
        if (!f.u32(18, false, w) || !f.u32(22, false, h) || !f.u16(28, false, bits) ||
            !f.u32(30, false, compression) || !f.u32(46, false, colours)) {
            return k_cut_short;
        }
        width = static_cast<std::int32_t>(w);
        height = static_cast<std::int32_t>(h);
        // Rows stored from the top have a negative height.
        if (height < 0) {
            height = -height;
        }
        if (width < 0) {
            return k_damaged;
        }
    } else {
        return k_damaged;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
        bits != 32) {
        return k_damaged;
    }
    std::string problem =
        size_problem(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                     bits == 32 ? 4 : 3, budget);
    if (!problem.empty()) {
        return problem;
    }
    // The palette follows the header; a count beyond what the depth can
    // index, or beyond the file, is a damaged header.
    const std::uint64_t entry = header == 12 ? 3 : 4;
    if (bits <= 8 && colours > (1u << bits)) {
        return k_damaged;
    }
    const std::uint64_t palette = colours != 0 ? colours : bits <= 8 ? (1u << bits) : 0;
    if (14 + std::uint64_t{header} + palette * entry > f.size()) {
        return k_cut_short;
    }
    if (data_at < 14 + header || data_at >= f.size()) {
        return "its header places the image outside the file";
    }
    if (compression == 0 || compression == 3 || compression == 6) {
        const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        return plain_data_problem(f, data_at, row * static_cast<std::uint64_t>(height));
    }
    return {};
}

// ---- SGI ----

std::string sgi_problem(Source& f, std::uint64_t budget) {
    const int storage = f.byte(2);
    const int bytes = f.byte(3);
    std::uint32_t dimension = 0, xs = 0, ys = 0, zs = 0;
    if (storage < 0 || bytes < 0 || !f.u16(4, true, dimension) || !f.u16(6, true, xs) ||
        !f.u16(8, true, ys) || !f.u16(10, true, zs) || f.size() < 512) {
        return k_cut_short;
    }
    if ((storage != 0 && storage != 1) || (bytes != 1 && bytes != 2) || dimension < 1 ||
        dimension > 3) {
        return k_damaged;
    }
    if (dimension < 3) {
        zs = 1;
    }
    if (dimension < 2) {
        ys = 1;
    }
    std::string problem = size_problem(xs, ys, static_cast<int>(zs), budget);
    if (!problem.empty()) {
        return problem;
    }
    const std::uint64_t rows = std::uint64_t{ys} * zs;
    if (storage == 0) {
        return plain_data_problem(f, 512, rows * xs * static_cast<std::uint64_t>(bytes));
    }
    // Run-length rows: a table of offsets and one of lengths, then the
    // rows, each of which must lie in the file.
    const std::uint64_t tables = 512 + rows * 8;
    if (tables > f.size()) {
        return k_cut_short;
    }
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::uint32_t offset = 0, length = 0;
        if (!f.u32(512 + r * 4, true, offset) || !f.u32(512 + rows * 4 + r * 4, true, length)) {
            return k_cut_short;
        }
        if (offset < tables || std::uint64_t{offset} + length > f.size()) {
            return k_cut_short + ": a row lies outside the file";
        }
    }
    return {};
}

// ---- PNM ----

std::string pnm_problem(Source& f, std::uint64_t budget) {
    const int kind = f.byte(1);
    if (kind == '7') {
        return {};  // left to the reader, which says what it makes of it
    }
    const bool floats = kind == 'f' || kind == 'F';
    const bool bitmap = kind == '1' || kind == '4';
    const int fields = bitmap ? 2 : 3;
    std::uint64_t at = 2;
    std::uint64_t values[3] = {0, 0, 0};
    for (int i = 0; i < fields; ++i) {
        // Whitespace and comments, then a number.
        for (;;) {
            const int c = f.byte(at);
            if (c == '#') {
                int d = 0;
                while ((d = f.byte(++at)) >= 0 && d != '\n' && d != '\r') {
                }
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++at;
                continue;
            }
            if (c < 0) {
                return k_cut_short;
            }
            break;
        }
        if (floats && i == 2) {
            // The scale is a real number; only its end matters here.
            int c = f.byte(at);
            if (c != '-' && c != '+' && c != '.' && (c < '0' || c > '9')) {
                return k_damaged;
            }
            int n = 0;
            while ((c = f.byte(at)) >= 0 && c > ' ' && ++n < 64) {
                ++at;
            }
            values[i] = 1;
            continue;
        }
        int digits = 0;
        int c = 0;
        while ((c = f.byte(at)) >= '0' && c <= '9') {
            if (++digits > 10) {
                return k_damaged;
            }
            values[i] = values[i] * 10 + static_cast<std::uint64_t>(c - '0');
            ++at;
        }
        if (digits == 0) {
            return k_damaged;
        }
    }
    // One whitespace byte ends the header.
    ++at;
    const std::uint64_t width = values[0], height = values[1];
    const int channels = (kind == '3' || kind == '6' || kind == 'F') ? 3 : 1;
    std::string problem = size_problem(width, height, channels, budget);
    if (!problem.empty()) {
        return problem;
    }
    const std::uint64_t maxval = bitmap || floats ? 1 : values[2];
    if (maxval < 1 || maxval > 65535) {
        return k_damaged;
    }
    const std::uint64_t samples = width * height * static_cast<std::uint64_t>(channels);
    switch (kind) {
        case '4':
            return plain_data_problem(f, at, (width + 7) / 8 * height);
        case '5':
        case '6':
            return plain_data_problem(f, at, samples * (maxval > 255 ? 2 : 1));
        case 'f':
        case 'F':
            return plain_data_problem(f, at, samples * 4);
        case '1':
            // Each pixel takes a digit at least.
            return plain_data_problem(f, at, samples);
        default:
            // Each sample takes a digit and a separator.
            return plain_data_problem(f, at, samples * 2 - 1);
    }
}

// ---- PSD ----

std::string psd_problem(Source& f, std::uint64_t budget) {
    std::uint32_t version = 0, channels = 0, height = 0, width = 0, depth = 0;
    if (!f.u16(4, true, version) || !f.u16(12, true, channels) || !f.u32(14, true, height) ||
        !f.u32(18, true, width) || !f.u16(22, true, depth)) {
        return k_cut_short;
    }
    if ((version != 1 && version != 2) || channels < 1 ||
        (depth != 1 && depth != 8 && depth != 16 && depth != 32)) {
        return k_damaged;
    }
    std::string problem = size_problem(width, height, static_cast<int>(channels), budget);
    if (!problem.empty()) {
        return problem;
    }
    // Three sections of declared lengths come before the image: each must
    // lie in the file.
    std::uint64_t at = 26;
    for (int section = 0; section < 3; ++section) {
        std::uint64_t length = 0;
        if (section == 2 && version == 2) {
            if (!f.u64(at, true, length)) {
                return k_cut_short;
            }
            at += 8;
        } else {
            std::uint32_t l = 0;
            if (!f.u32(at, true, l)) {
                return k_cut_short;
            }
            length = l;
            at += 4;
        }
        if (length > f.size() - std::min(at, f.size())) {
            return k_cut_short + ": a section claims more than the file holds";
        }
        at += length;
    }
    std::uint32_t compression = 0;
    if (!f.u16(at, true, compression)) {
        return k_cut_short;
    }
    at += 2;
    const std::uint64_t rows = std::uint64_t{height} * channels;
    if (compression == 0) {
        const std::uint64_t row =
            depth == 1 ? (std::uint64_t{width} + 7) / 8 : std::uint64_t{width} * (depth / 8);
        return plain_data_problem(f, at, rows * row);
    }
    if (compression == 1) {
        // Packed rows: a table of their lengths, then the rows.
        const std::uint64_t entry = version == 1 ? 2 : 4;
        if (rows * entry > f.size() - std::min(at, f.size())) {
            return k_cut_short;
        }
        std::uint64_t total = 0;
        for (std::uint64_t r = 0; r < rows; ++r) {
            std::uint32_t n = 0;
            if (!(entry == 2 ? f.u16(at + r * 2, true, n) : f.u32(at + r * 4, true, n))) {
                return k_cut_short;
            }
            total += n;
        }
        return plain_data_problem(f, at + rows * entry, total);
    }
    return {};
}

// ---- WebP ----

std::string webp_problem(Source& f, std::uint64_t budget) {
    std::uint32_t riff = 0, chunk = 0;
    std::uint8_t kind[4];
    if (!f.u32(4, false, riff) || !f.read(12, kind, 4) || !f.u32(16, false, chunk)) {
        return k_cut_short;
    }
    if (std::uint64_t{riff} + 8 > f.size() || 20 + std::uint64_t{chunk} > f.size()) {
        return k_cut_short;
    }
    std::uint32_t width = 0, height = 0;
    if (std::memcmp(kind, "VP8 ", 4) == 0) {
        std::uint32_t w = 0, h = 0;
        if (!f.u16(26, false, w) || !f.u16(28, false, h)) {
            return k_cut_short;
        }
        width = w & 0x3fff;
        height = h & 0x3fff;
    } else if (std::memcmp(kind, "VP8L", 4) == 0) {
        std::uint32_t bits = 0;
        if (f.byte(20) != 0x2f || !f.u32(21, false, bits)) {
            return k_damaged;
        }
        width = (bits & 0x3fff) + 1;
        height = ((bits >> 14) & 0x3fff) + 1;
    } else if (std::memcmp(kind, "VP8X", 4) == 0) {
        std::uint8_t b[6];
        if (!f.read(24, b, 6)) {
            return k_cut_short;
        }
        width = (std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16) + 1;
        height = (std::uint32_t{b[3]} | std::uint32_t{b[4]} << 8 | std::uint32_t{b[5]} << 16) + 1;
    } else {
        return k_damaged;
    }
    return size_problem(width, height, 4, budget);
}

// ---- Radiance HDR ----

std::string hdr_problem(Source& f, std::uint64_t budget) {
    // Header lines up to an empty one, then the resolution line.
    std::uint64_t at = 0;
    std::string line;
    bool blank = false;
    for (int lines = 0; lines < 4096; ++lines) {
        line.clear();
        int c = 0;
        while ((c = f.byte(at)) >= 0 && c != '\n') {
            if (line.size() < 256) {
                line.push_back(static_cast<char>(c));
            }
            ++at;
        }
        if (c < 0) {
            return k_cut_short;
        }
        ++at;
        if (blank) {
            break;
        }
        blank = line.empty();
    }
    if (!blank) {
        return k_damaged;
    }
    char y_axis[3] = {0}, x_axis[3] = {0};
    long long first = 0, second = 0;
    if (std::sscanf(line.c_str(), "%2s %lld %2s %lld", y_axis, &first, x_axis, &second) != 4 ||
        first < 0 || second < 0) {
        return k_damaged;
    }
    // "-Y h +X w" (or the axes the other way round).
    const bool y_first = y_axis[1] == 'Y';
    const auto width = static_cast<std::uint64_t>(y_first ? second : first);
    const auto height = static_cast<std::uint64_t>(y_first ? first : second);
    std::string problem = size_problem(width, height, 3, budget);
    if (!problem.empty()) {
        return problem;
    }
    // Each scanline takes four bytes at least.
    return plain_data_problem(f, at, height * 4);
}

// ---- JPEG 2000 ----

std::string jpeg2000_problem(Source& f, std::uint64_t budget) {
    std::uint64_t stream = 0;
    std::uint64_t stream_end = f.size();
    if (f.byte(0) != 0xFF) {
        // Boxes: find the codestream.
        std::uint64_t at = 0;
        bool found = false;
        for (int boxes = 0; boxes < 4096 && at < f.size(); ++boxes) {
            std::uint32_t length = 0;
            std::uint8_t kind[4];
            if (!f.u32(at, true, length) || !f.read(at + 4, kind, 4)) {
                return k_cut_short;
            }
            std::uint64_t header = 8;
            std::uint64_t size = length;
            if (length == 1) {
                if (!f.u64(at + 8, true, size)) {
                    return k_cut_short;
                }
                header = 16;
            } else if (length == 0) {
                size = f.size() - at;
            }
            if (size < header || size > f.size() - at) {
                return k_cut_short;
            }
            if (std::memcmp(kind, "jp2c", 4) == 0) {
                stream = at + header;
                stream_end = at + size;
                found = true;
                break;
            }
            at += size;
        }
        if (!found) {
            return "it holds no image";
        }
    }
    std::uint32_t marker = 0, siz = 0, xsiz = 0, ysiz = 0, xo = 0, yo = 0, xt = 0, yt = 0, xto = 0,
                  yto = 0, components = 0;
    if (!f.u16(stream, true, marker) || !f.u16(stream + 2, true, siz) ||
        !f.u32(stream + 8, true, xsiz) || !f.u32(stream + 12, true, ysiz) ||
        !f.u32(stream + 16, true, xo) || !f.u32(stream + 20, true, yo) ||
        !f.u32(stream + 24, true, xt) || !f.u32(stream + 28, true, yt) ||
        !f.u32(stream + 32, true, xto) || !f.u32(stream + 36, true, yto) ||
        !f.u16(stream + 40, true, components)) {
        return k_cut_short;
    }
    if (marker != 0xFF4F || siz != 0xFF51 || xo >= xsiz || yo >= ysiz || xt == 0 || yt == 0 ||
        xto > xo || yto > yo || components < 1) {
        return k_damaged;
    }
    std::string problem = size_problem(xsiz - xo, ysiz - yo, static_cast<int>(components), budget);
    if (!problem.empty()) {
        return problem;
    }
    // Every tile needs a tile-part header of its own (14 bytes at least).
    const std::uint64_t tiles =
        (std::uint64_t{xsiz} - xto + xt - 1) / xt * ((std::uint64_t{ysiz} - yto + yt - 1) / yt);
    if (tiles > 65535 || tiles * 14 > stream_end - stream) {
        return "its " + std::to_string(tiles) + " tiles cannot be held in the file";
    }
    return {};
}

// ---- Targa ----

struct TargaHeader {
    int id_length = 0;
    int map_type = 0;
    int type = 0;
    std::uint32_t map_first = 0;
    std::uint32_t map_length = 0;
    int map_bits = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bits = 0;
    int descriptor = 0;
};

// A Targa header as far as it can be told from noise: Targa has no magic
// number, so every field must hold a value the format knows.
bool read_targa_header(Source& f, TargaHeader& h) {
    std::uint8_t b[18];
    if (!f.read(0, b, sizeof b)) {
        return false;
    }
    h.id_length = b[0];
    h.map_type = b[1];
    h.type = b[2];
    h.map_first = std::uint32_t{b[4]} << 8 | b[3];
    h.map_length = std::uint32_t{b[6]} << 8 | b[5];
    h.map_bits = b[7];
    h.width = std::uint32_t{b[13]} << 8 | b[12];
    h.height = std::uint32_t{b[15]} << 8 | b[14];
    h.bits = b[16];
    h.descriptor = b[17];
    const int kind = h.type & ~8;  // run-length types are the plain ones plus 8
    if (h.map_type > 1 || (kind != 1 && kind != 2 && kind != 3) || h.type == 8) {
        return false;
    }
    if (h.map_type == 1 && (h.map_length == 0 || (h.map_bits != 15 && h.map_bits != 16 &&
                                                  h.map_bits != 24 && h.map_bits != 32))) {
        return false;
    }
    if (kind == 1 && (h.map_type != 1 || (h.bits != 8 && h.bits != 16))) {
        return false;
    }
    if (kind == 2 && h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
        return false;
    }
    if (kind == 3 && h.bits != 8 && h.bits != 16) {
        return false;
    }
    return h.width > 0 && h.height > 0;
}

// Why one of the `count` pixels of a colour-mapped Targa stored from `at`
// names an entry its colour map does not hold; empty when none does. The
// library's reader looks each index up unchecked, counting from the map's
// first entry, so one past the map is drawn from whatever memory lies
// beyond it. The pixels lie in the file: reading them is bounded by it.
std::string colour_index_problem(Source& f, const TargaHeader& h, std::uint64_t at,
                                 std::uint64_t count) {
    const std::uint64_t pixel = h.bits == 16 ? 2 : 1;
    std::uint8_t chunk[4096];
    while (count > 0) {
        const std::uint64_t n = std::min<std::uint64_t>(count, sizeof chunk / pixel);
        if (!f.read(at, chunk, static_cast<std::size_t>(n * pixel))) {
            return k_cut_short;
        }
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint32_t index =
                pixel == 2 ? (std::uint32_t{chunk[2 * i + 1]} << 8 | chunk[2 * i]) : chunk[i];
            const std::uint64_t entry = std::uint64_t{h.map_first} + index;
            if (entry >= h.map_length) {
                return "its colour map has " + std::to_string(h.map_length) +
                       (h.map_length == 1 ? " entry" : " entries") + ", a pixel names entry " +
                       std::to_string(entry);
            }
        }
        at += n * pixel;
        count -= n;
    }
    return {};
}

std::string targa_problem(Source& f, std::uint64_t budget) {
    TargaHeader h;
    if (!read_targa_header(f, h)) {
        return "it is not an image file of a readable type";
    }
    const bool alpha = h.bits == 32 || (h.descriptor & 0x0F) != 0;
    const bool grey = (h.type & ~8) == 3;
    std::string problem =
        size_problem(h.width, h.height, grey ? (alpha ? 2 : 1) : (alpha ? 4 : 3), budget);
    if (!problem.empty()) {
        return problem;
    }
    const std::uint64_t pixel = (static_cast<std::uint64_t>(h.bits) + 7) / 8;
    const std::uint64_t map =
        h.map_type == 1
            ? std::uint64_t{h.map_length} * ((static_cast<std::uint64_t>(h.map_bits) + 7) / 8)
            : 0;
    const std::uint64_t data_at = 18 + static_cast<std::uint64_t>(h.id_length) + map;
    const std::uint64_t pixels = std::uint64_t{h.width} * h.height;
    const bool mapped = (h.type & ~8) == 1;
    if ((h.type & 8) == 0) {
        problem = plain_data_problem(f, data_at, pixels * pixel);
        if (problem.empty() && mapped) {
            problem = colour_index_problem(f, h, data_at, pixels);
        }
        return problem;
    }
    // Run-length packets: a count byte, then one pixel repeated or that
    // many pixels; together they must make every pixel of the image.
    std::uint64_t at = data_at;
    std::uint64_t made = 0;
    while (made < pixels) {
        const int count = f.byte(at);
        if (count < 0) {
            return k_cut_short + ": its pixels stop after " + std::to_string(made) + " of " +
                   std::to_string(pixels);
        }
        const std::uint64_t n = static_cast<std::uint64_t>(count & 0x7f) + 1;
        const std::uint64_t stored = (count & 0x80) ? 1 : n;
        if (stored * pixel > f.size() - std::min(at + 1, f.size())) {
            return k_cut_short + ": its pixels stop after " + std::to_string(made) + " of " +
                   std::to_string(pixels);
        }
        if (mapped) {
            problem = colour_index_problem(f, h, at + 1, stored);
            if (!problem.empty()) {
                return problem;
            }
        }
        at += 1 + stored * pixel;
        made += n;
    }
    return {};
}

// ---- Cineon ----

std::string cineon_problem(Source& f, std::uint64_t budget) {
    const bool big = f.byte(0) == 0x80;
    std::uint32_t image_at = 0, user = 0, width = 0, height = 0, line_padding = 0;
    const int channels = f.byte(193);
    const int bits = f.byte(198);
    const int packing = f.byte(681);
    if (f.size() < 1024 || !f.u32(4, big, image_at) || !f.u32(16, big, user) ||
        !f.u32(200, big, width) || !f.u32(204, big, height) || !f.u32(684, big, line_padding) ||
        channels < 0 || bits < 0 || packing < 0) {
        return k_cut_short;
    }
    if (channels < 1 || channels > 8) {
        return k_damaged;
    }
    // The reader decodes every channel as the first one is laid out, and
    // asserts on depths it has no decoder for: each channel must match it.
    if (bits != 8 && bits != 10 && bits != 12 && bits != 16) {
        return "its samples of " + std::to_string(bits) + " bits cannot be read";
    }
    for (int c = 1; c < channels; ++c) {
        std::uint32_t w = 0, h = 0;
        const std::uint64_t at = 196 + 28 * static_cast<std::uint64_t>(c);
        if (f.byte(at + 2) != bits || !f.u32(at + 4, big, w) || !f.u32(at + 8, big, h) ||
            w != width || h != height) {
            return "its channels differ in size or depth";
        }
    }
    std::string problem = size_problem(width, height, channels, budget);
    if (!problem.empty()) {
        return problem;
    }
    // The reader allocates and reads the user data the header claims.
    if (user != 0 && user != 0xFFFFFFFFu && 2048 + std::uint64_t{user} > f.size()) {
        return "its header claims more user data than the file holds";
    }
    if (image_at < 1024 || image_at > f.size()) {
        return "its header places the image outside the file";
    }
    if (line_padding == 0xFFFFFFFFu) {
        line_padding = 0;
    }
    const std::uint64_t samples = std::uint64_t{width} * static_cast<std::uint64_t>(channels);
    std::uint64_t line = 0;
    const int how = packing & 0x7f;
    if (bits == 10 && (how == 5 || how == 6)) {
        line = (samples + 2) / 3 * 4;  // three samples in each 32-bit word
    } else {
        line = samples * static_cast<std::uint64_t>(bits) / 8;  // at least
    }
    return plain_data_problem(
        f, image_at, std::uint64_t{height} * line + std::uint64_t{height - 1} * line_padding);
}

// ---- DPX ----

// The DPX reader trusts the header's sizes and offsets: a small file that
// claims a huge user-data block or thousands of image elements costs
// seconds and gigabytes before anything can be refused.
std::string dpx_problem(Source& f, std::uint64_t budget) {
    constexpr std::uint64_t k_header = 1664;  // the generic header
    if (f.size() < k_header) {
        return "the file is shorter than a DPX header";
    }
    const bool big = f.byte(0) == 'S';
    std::uint32_t image_at = 0, user = 0, elements = 0, width = 0, height = 0, element_at = 0,
                  packing = 0, encoding = 0;
    const int descriptor = f.byte(800);
    const int bits = f.byte(803);
    if (!f.u32(4, big, image_at) || !f.u32(32, big, user) || !f.u16(770, big, elements) ||
        !f.u32(772, big, width) || !f.u32(776, big, height) || !f.u16(804, big, packing) ||
        !f.u16(806, big, encoding) || !f.u32(808, big, element_at)) {
        return k_cut_short;
    }
    if (image_at < k_header || image_at >= f.size()) {
        return "its header places the image outside the file";
    }
    if (user != 0xFFFFFFFFu && user > f.size()) {
        return "its header claims more user data than the file holds";
    }
    if (elements < 1 || elements > 8) {
        return "its header claims " + std::to_string(elements) +
               " image elements (a DPX file holds 1 to 8)";
    }
    if (width < 1 || height < 1 || width > std::uint32_t(ImageFileAccess::max_side) ||
        height > std::uint32_t(ImageFileAccess::max_side)) {
        return "its header claims a size beyond the limits";
    }
    int channels = 0;
    if (descriptor >= 1 && descriptor <= 8) {
        channels = 1;
    } else if (descriptor == 50 || descriptor == 101 || descriptor == 102) {
        channels = 3;
    } else if (descriptor == 51 || descriptor == 52 || descriptor == 103) {
        channels = 4;
    } else if (descriptor == 100) {
        channels = 2;
    } else if (descriptor >= 150 && descriptor <= 156) {
        channels = descriptor - 148;
    }
    std::string problem = size_problem(width, height, std::max(channels, 1), budget);
    if (!problem.empty() || channels == 0 || encoding != 0 || bits < 1 || bits > 64) {
        return problem;  // the reader judges kinds not sized here
    }
    if (element_at == 0 || element_at == 0xFFFFFFFFu) {
        element_at = image_at;
    }
    const std::uint64_t samples = std::uint64_t{width} * static_cast<std::uint64_t>(channels);
    std::uint64_t line = 0;
    if (bits == 10 && packing != 0) {
        line = (samples + 2) / 3 * 4;  // three samples in each 32-bit word
    } else if (bits == 12 && packing != 0) {
        line = samples * 2;
    } else {
        line = samples * static_cast<std::uint64_t>(bits) / 8;  // at least
    }
    return plain_data_problem(f, element_at, std::uint64_t{height} * line);
}

// ---- OpenEXR ----

// The EXR reader allocates each header attribute at the size the file
// claims before it reads a byte of it, and its table of chunk offsets by
// the data window: so every attribute of every header part is walked
// first, its size checked against the file, and the data window and the
// offset table are held to the limits and the file. (The decoded size is
// held to the budget once the library has read the channels.)
std::string exr_problem(Source& f, std::uint64_t) {
    std::uint32_t version = 0;
    if (!f.u32(4, false, version)) {
        return "the file is shorter than an EXR header";
    }
    const bool long_names = (version & 0x400u) != 0;
    const bool multipart = (version & 0x1000u) != 0;
    const bool single_tiled = (version & 0x200u) != 0;
    const std::size_t max_name = long_names ? 255 : 31;
    std::uint64_t at = 8;
    auto read_name = [&](std::string& out) {
        out.clear();
        for (;;) {
            const int c = f.byte(at);
            if (c < 0) {
                return false;
            }
            ++at;
            if (c == 0) {
                return true;
            }
            if (out.size() == max_name) {
                return false;
            }
            out.push_back(static_cast<char>(c));
        }
    };
    const std::string cut = "its header is cut short or damaged";
    std::string name;
    std::string type;
    std::uint64_t chunks = 0;
    for (int part = 0;; ++part) {
        std::int32_t window[4] = {0, 0, -1, -1};
        bool has_window = false;
        int compression = 0;
        std::uint32_t tile_w = 0, tile_h = 0;
        int tile_mode = -1;
        std::uint32_t chunk_count = 0;
        bool has_chunk_count = false;
        for (;;) {
            if (!read_name(name)) {
                return cut;
            }
            if (name.empty()) {
                break;  // the end of this part's header
            }
            std::uint32_t size_field = 0;
            if (!read_name(type) || type.empty() || !f.u32(at, false, size_field)) {
                return cut;
            }
            at += 4;
            const auto size = static_cast<std::int32_t>(size_field);
            if (size < 0 || static_cast<std::uint64_t>(size) > f.size() - std::min(at, f.size())) {
                return "its header attribute \"" + name + "\" claims " + std::to_string(size) +
                       " bytes, more than the file holds";
            }
            if (name == "dataWindow" && type == "box2i" && size == 16) {
                for (int i = 0; i < 4; ++i) {
                    std::uint32_t v = 0;
                    f.u32(at + 4 * i, false, v);
                    window[i] = static_cast<std::int32_t>(v);
                }
                has_window = true;
            } else if (name == "compression" && size == 1) {
                compression = f.byte(at);
            } else if (name == "tiles" && type == "tiledesc" && size == 9) {
                f.u32(at, false, tile_w);
                f.u32(at + 4, false, tile_h);
                tile_mode = f.byte(at + 8);
            } else if (name == "chunkCount" && size == 4) {
                has_chunk_count = f.u32(at, false, chunk_count);
            }
            at += static_cast<std::uint64_t>(size);
        }
        if (!has_window) {
            return "its header has no data window";
        }
        const std::int64_t width = std::int64_t{window[2]} - window[0] + 1;
        const std::int64_t height = std::int64_t{window[3]} - window[1] + 1;
        if (width < 1 || height < 1 || width > ImageFileAccess::max_side ||
            height > ImageFileAccess::max_side) {
            return "its size of " + std::to_string(std::max<std::int64_t>(width, 0)) + " x " +
                   std::to_string(std::max<std::int64_t>(height, 0)) +
                   " pixels is beyond the limits";
        }
        if (has_chunk_count) {
            chunks += chunk_count;
        } else if (tile_mode >= 0 && (single_tiled || multipart)) {
            if (tile_w == 0 || tile_h == 0) {
                return "its tiles are damaged";
            }
            // Every level of a mipmapped file, each side halved down to 1.
            const bool mip = (tile_mode & 0x0f) != 0;
            const bool up = (tile_mode >> 4) != 0;
            std::int64_t w = width, h = height;
            for (;;) {
                chunks += static_cast<std::uint64_t>((w + tile_w - 1) / tile_w) *
                          static_cast<std::uint64_t>((h + tile_h - 1) / tile_h);
                if (!mip || (w == 1 && h == 1)) {
                    break;
                }
                w = std::max<std::int64_t>(1, up ? (w + 1) / 2 : w / 2);
                h = std::max<std::int64_t>(1, up ? (h + 1) / 2 : h / 2);
            }
        } else {
            static const int k_lines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
            const int lines = compression >= 0 && compression < 10 ? k_lines[compression] : 1;
            chunks += static_cast<std::uint64_t>((height + lines - 1) / lines);
        }
        // A multi-part file lists its headers one after the other and ends
        // the list with an empty one.
        if (!multipart) {
            break;
        }
        const int c = f.byte(at);
        if (c < 0) {
            return cut;
        }
        if (c == 0) {
            ++at;
            break;
        }
        if (part >= 64) {
            return "it holds more than 64 images";
        }
    }
    // The offset table: eight bytes a chunk.
    if (chunks * 8 > f.size() - std::min(at, f.size())) {
        return k_cut_short + ": its table of " + std::to_string(chunks) +
               " chunks does not fit in the file";
    }
    return {};
}

}  // namespace

std::string ImageHeaderCheck::format_of(const std::string& path) {
    Source f(path);
    std::uint8_t b[16] = {0};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(f.size(), sizeof b));
    if (!f.ok() || !f.read(0, b, n)) {
        return {};
    }
    auto starts = [&](const char* magic, std::size_t len) {
        return n >= len && std::memcmp(b, magic, len) == 0;
    };
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
        return "tiff";
    }
    if (starts("\x89PNG\r\n\x1a\n", 8)) {
        return "png";
    }
    if (starts("\xFF\xD8\xFF", 3)) {
        return "jpeg";
    }
    if (starts("\x76\x2F\x31\x01", 4)) {
        return "openexr";
    }
    if (starts("SDPX", 4) || starts("XPDS", 4)) {
        return "dpx";
    }
    if (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4)) {
        return "cineon";
    }
    if (starts("BM", 2)) {
        return "bmp";
    }
    if (starts("\x01\xDA", 2)) {
        return "sgi";
    }
    if (n >= 2 && b[0] == 'P' && b[1] != 0 && std::strchr("1234567fF", b[1]) != nullptr) {
        return "pnm";
    }
    if (starts("8BPS", 4)) {
        return "psd";
    }
    if (starts("GIF8", 4)) {
        return "gif";
    }
    if (starts("RIFF", 4) && n >= 12 && std::memcmp(b + 8, "WEBP", 4) == 0) {
        return "webp";
    }
    if (starts("#?RADIANCE", 10) || starts("#?RGBE", 6)) {
        return "hdr";
    }
    if (starts("\0\0\0\x0CjP  ", 8) || starts("\xFF\x4F\xFF\x51", 4)) {
        return "jpeg2000";
    }
    TargaHeader targa;
    if (read_targa_header(f, targa)) {
        return "targa";
    }
    return {};
}

std::string ImageHeaderCheck::problem(const std::string& path, const std::string& format,
                                      std::uint64_t budget) {
    Source f(path);
    if (!f.ok()) {
        return std::strerror(f.error());
    }
    using Check = std::string (*)(Source&, std::uint64_t);
    static const struct {
        const char* format;
        Check check;
    } k_checks[] = {
        {"gif", &gif_problem},           {"png", &png_problem},     {"jpeg", &jpeg_problem},
        {"bmp", &bmp_problem},           {"sgi", &sgi_problem},     {"pnm", &pnm_problem},
        {"psd", &psd_problem},           {"webp", &webp_problem},   {"hdr", &hdr_problem},
        {"jpeg2000", &jpeg2000_problem}, {"targa", &targa_problem}, {"cineon", &cineon_problem},
        {"dpx", &dpx_problem},           {"openexr", &exr_problem},
    };
    for (const auto& c : k_checks) {
        if (format == c.format) {
            return c.check(f, budget);
        }
    }
    // TIFF files are checked by TiffFiles, which reads every directory.
    return {};
}
