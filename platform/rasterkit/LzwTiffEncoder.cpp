#include "platform/rasterkit/LzwTiffEncoder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/rasterkit/CheckedOutputFile.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/TiffFiles.h"

namespace {

constexpr unsigned k_clear_code = 256;
constexpr unsigned k_end_code = 257;
constexpr unsigned k_first_code = 258;
constexpr unsigned k_min_bits = 9;
// Readers keep 4094 entries at most (12-bit codes, one below the largest
// held back): the table is cleared when the next code would reach that.
constexpr unsigned k_table_full = 4094;

// Codes packed high bit first into a buffer large enough for them.
class CodeWriter {
  public:
    explicit CodeWriter(std::uint8_t* out) : m_start(out), m_out(out) {}
    void put(unsigned code, unsigned bits) {
        m_acc = (m_acc << bits) | code;
        m_bits += bits;
        while (m_bits >= 8) {
            m_bits -= 8;
            *m_out++ = static_cast<std::uint8_t>(m_acc >> m_bits);
        }
    }
    // Flushes the last bits, zero-padded; answers the bytes written.
    std::size_t finish() {
        if (m_bits > 0) {
            *m_out++ = static_cast<std::uint8_t>(m_acc << (8 - m_bits));
            m_bits = 0;
        }
        return static_cast<std::size_t>(m_out - m_start);
    }

  private:
    std::uint8_t* m_start;
    std::uint8_t* m_out;
    std::uint64_t m_acc = 0;
    unsigned m_bits = 0;
};

// The strings of the table, as (prefix code, next byte) keys in an open
// hash table, each slot the key in its low 20 bits and the string's code
// above them (never 0: codes start at 258, so 0 marks an empty slot).
// Images repeat themselves, so each prefix also remembers the last string
// found or made from it: most bytes are matched there, without hashing.
class StringTable {
  public:
    static constexpr unsigned k_slot_bits = 13;
    static constexpr unsigned k_mask = (1u << k_slot_bits) - 1;

    StringTable() : m_slots(1u << k_slot_bits, 0u), m_recent(4096, 0u) {}

    void clear() {
        std::fill(m_slots.begin(), m_slots.end(), 0u);
        std::fill(m_recent.begin(), m_recent.end(), 0u);
    }
    // The code of prefix followed by byte, or -1 with *slot the empty slot
    // where it goes.
    int find(unsigned prefix, unsigned byte, unsigned* slot) {
        const std::uint32_t recent = m_recent[prefix];
        if ((recent & 0xFFFFu) == byte + 1) {
            return static_cast<int>(recent >> 16);
        }
        const std::uint32_t key = prefix << 8 | byte;
        unsigned h = (key * 0x9E3779B1u) >> (32 - k_slot_bits);
        for (;;) {
            const std::uint32_t s = m_slots[h];
            if (s == 0) {
                *slot = h;
                return -1;
            }
            if ((s & 0xFFFFFu) == key) {
                m_recent[prefix] = (s >> 20) << 16 | (byte + 1);
                return static_cast<int>(s >> 20);
            }
            h = (h + 1) & k_mask;
        }
    }
    void add(unsigned slot, unsigned prefix, unsigned byte, unsigned code) {
        m_slots[slot] = code << 20 | prefix << 8 | byte;
        m_recent[prefix] = code << 16 | (byte + 1);
    }

  private:
    std::vector<std::uint32_t> m_slots;
    // Per prefix: the last string's code above, its byte + 1 below.
    std::vector<std::uint32_t> m_recent;
};

// Rows first to last of image into out, each sample replaced by its
// difference from the same sample of the pixel to its left (modulo the
// sample range), the first pixel of a row as it is.
void difference_rows(const RasterBuffer& image, int first, int last,
                     std::vector<std::uint8_t>& out) {
    const int spp = image.inq_samples_per_pixel();
    const std::size_t samples = static_cast<std::size_t>(image.inq_width()) * spp;
    const std::size_t row_bytes = samples * (image.inq_bits_per_sample() / 8);
    out.resize(row_bytes * static_cast<std::size_t>(last - first));
    for (int y = first; y < last; ++y) {
        const std::uint8_t* src = image.row(y);
        std::uint8_t* dst = out.data() + row_bytes * static_cast<std::size_t>(y - first);
        if (image.inq_bits_per_sample() == 8) {
            std::memcpy(dst, src, static_cast<std::size_t>(spp));
            for (std::size_t i = static_cast<std::size_t>(spp); i < samples; ++i) {
                dst[i] = static_cast<std::uint8_t>(src[i] - src[i - spp]);
            }
        } else {
            std::memcpy(dst, src, static_cast<std::size_t>(spp) * 2);
            for (std::size_t i = static_cast<std::size_t>(spp); i < samples; ++i) {
                std::uint16_t a, b;
                std::memcpy(&a, src + 2 * i, 2);
                std::memcpy(&b, src + 2 * (i - spp), 2);
                const auto d = static_cast<std::uint16_t>(a - b);
                std::memcpy(dst + 2 * i, &d, 2);
            }
        }
    }
}

// The file, written front to back (and its first directory's place
// patched in at the end); the first failure is kept.
class FileOut {
  public:
    explicit FileOut(const std::string& path) : m_file(path) {}

    bool put(const void* data, std::size_t size) {
        return m_file.write_at(data, size, m_file.inq_end()) == size;
    }
    bool put_at(const void* data, std::size_t size, std::uint64_t offset) {
        return m_file.write_at(data, size, offset) == size;
    }
    // Closes the file, checking that it holds every byte written.
    bool finish() { return m_file.finish(); }
    std::uint64_t inq_end() const { return m_file.inq_end(); }
    int inq_error() const { return m_file.inq_error(); }

  private:
    CheckedOutputFile m_file;
};

enum FieldType : std::uint16_t { k_ascii = 2, k_short = 3, k_long = 4, k_rational = 5 };

// One directory: entries added in tag order, then laid out at an offset
// with the values that do not fit an entry after it.
class Directory {
  public:
    void add_shorts(std::uint16_t tag, const std::vector<std::uint16_t>& values) {
        std::vector<std::uint8_t> bytes(values.size() * 2);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        m_entries.push_back({tag, k_short, static_cast<std::uint32_t>(values.size()), bytes});
    }
    void add_longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) {
        std::vector<std::uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        m_entries.push_back({tag, k_long, static_cast<std::uint32_t>(values.size()), bytes});
    }
    void add_rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
        const std::uint32_t values[2] = {numerator, denominator};
        std::vector<std::uint8_t> bytes(8);
        std::memcpy(bytes.data(), values, 8);
        m_entries.push_back({tag, k_rational, 1, bytes});
    }
    void add_text(std::uint16_t tag, const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        m_entries.push_back({tag, k_ascii, static_cast<std::uint32_t>(bytes.size()), bytes});
    }
    // The directory's bytes when it starts at offset (even).
    std::vector<std::uint8_t> laid_out(std::uint32_t offset) const {
        const std::size_t head = 2 + 12 * m_entries.size() + 4;
        std::vector<std::uint8_t> out(head);
        const auto count = static_cast<std::uint16_t>(m_entries.size());
        std::memcpy(out.data(), &count, 2);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            std::uint8_t* at = out.data() + 2 + 12 * i;
            std::memcpy(at, &e.tag, 2);
            const auto type = static_cast<std::uint16_t>(e.type);
            std::memcpy(at + 2, &type, 2);
            std::memcpy(at + 4, &e.count, 4);
            if (e.bytes.size() <= 4) {
                std::memcpy(at + 8, e.bytes.data(), e.bytes.size());
                continue;
            }
            if (out.size() % 2 != 0) {
                out.push_back(0);
            }
            const auto where = static_cast<std::uint32_t>(offset + out.size());
            std::memcpy(out.data() + 2 + 12 * i + 8, &where, 4);
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        }
        // Next directory: none (already zero).
        return out;
    }

  private:
    struct Entry {
        std::uint16_t tag;
        FieldType type;
        std::uint32_t count;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Entry> m_entries;
};

// A resolution as the rational closest to its single-precision value, as
// the library records it.
void resolution_rational(double dpi, std::uint32_t* numerator, std::uint32_t* denominator) {
    const double value = static_cast<float>(dpi);
    int shift = 0;
    while (shift < 31 && std::ldexp(value, shift + 1) < 4294967295.0) {
        ++shift;
    }
    *numerator = static_cast<std::uint32_t>(
        std::min(4294967295.0, std::max(1.0, std::round(std::ldexp(value, shift)))));
    *denominator = std::uint32_t{1} << shift;
}

}  // namespace

bool LzwTiffEncoder::can_write(const RasterBuffer& image) {
    if (!image.is_valid() || image.inq_straight_alpha()) {
        return false;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(image.inq_width()) *
                                static_cast<std::uint64_t>(image.inq_height()) *
                                static_cast<std::uint64_t>(image.inq_samples_per_pixel()) *
                                static_cast<std::uint64_t>(image.inq_bits_per_sample() / 8);
    // Codes take at most a byte and a half a byte.
    return bytes <= (std::uint64_t{1} << 31);
}

void LzwTiffEncoder::compress(const std::uint8_t* data, std::size_t size,
                              std::vector<std::uint8_t>& out) {
    // At most a 12-bit code a byte, a clear code every few thousand codes,
    // and the clear code, last code and end code around them.
    const std::size_t bound = size + size / 2 + size / 1024 + 16;
    // Strips of usual sizes are coded into room for the worst case kept by
    // the thread, and copied out: strips waiting to be written then hold
    // only their own bytes. Larger ones are coded in place.
    thread_local std::vector<std::uint8_t> room;
    std::vector<std::uint8_t>& into = bound <= (std::size_t{4} << 20) ? room : out;
    into.resize(std::max(into.size(), bound));
    const auto finish = [&](CodeWriter& codes) {
        const std::size_t n = codes.finish();
        if (&into == &out) {
            out.resize(n);
        } else {
            out.assign(room.data(), room.data() + n);
        }
    };
    CodeWriter codes(into.data());
    unsigned bits = k_min_bits;
    codes.put(k_clear_code, bits);
    if (size == 0) {
        codes.put(k_end_code, bits);
        finish(codes);
        return;
    }
    StringTable table;
    unsigned next = k_first_code;
    unsigned prefix = data[0];
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned c = data[i];
        unsigned slot = 0;
        const int found = table.find(prefix, c, &slot);
        if (found >= 0) {
            prefix = static_cast<unsigned>(found);
            continue;
        }
        codes.put(prefix, bits);
        table.add(slot, prefix, c, next++);
        prefix = c;
        if (next == k_table_full) {
            codes.put(k_clear_code, bits);
            table.clear();
            next = k_first_code;
            bits = k_min_bits;
        } else if (next > (1u << bits) - 1) {
            // The reader, a code behind, widens its codes at the same point.
            ++bits;
        }
    }
    codes.put(prefix, bits);
    // The reader adds an entry for the last code too, and reads the end
    // code at the width that entry gives.
    ++next;
    if (next == k_table_full) {
        codes.put(k_clear_code, bits);
        bits = k_min_bits;
    } else if (next > (1u << bits) - 1) {
        ++bits;
    }
    codes.put(k_end_code, bits);
    finish(codes);
}

bool LzwTiffEncoder::write(const std::string& path, const RasterBuffer& image, double dpi_x,
                           double dpi_y, Outcome* outcome) {
    Outcome local;
    Outcome& result = outcome != nullptr ? *outcome : local;
    result = Outcome();
    if (!can_write(image)) {
        result.message = "its pixel layout is not supported";
        return false;
    }
    const int width = image.inq_width(), height = image.inq_height();
    const int spp = image.inq_samples_per_pixel(), bits = image.inq_bits_per_sample();
    const int strips = (height + k_rows_per_strip - 1) / k_rows_per_strip;
    try {
        FileOut file(path);
        if (file.inq_error() != 0) {
            result.message = std::strerror(file.inq_error());
            result.io_failure = true;
            return false;
        }
        // The header, pointing at the directory once its place is known.
        const char order = std::endian::native == std::endian::little ? 'I' : 'M';
        std::uint8_t header[8] = {static_cast<std::uint8_t>(order),
                                  static_cast<std::uint8_t>(order)};
        const std::uint16_t magic = 42;
        std::memcpy(header + 2, &magic, 2);
        file.put(header, sizeof header);

        std::vector<std::uint32_t> offsets(static_cast<std::size_t>(strips));
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(strips));
        // A few strips per thread at a time: enough to keep every thread
        // busy, few enough that the compressed strips waiting to be written
        // stay small.
        const int batch = std::min(strips, std::max(4, 2 * PixelParallel::inq_thread_limit()));
        std::vector<std::vector<std::uint8_t>> coded(static_cast<std::size_t>(batch));
        std::atomic<bool> no_memory{false};
        for (int first = 0; first < strips && file.inq_error() == 0; first += batch) {
            const int n = std::min(batch, strips - first);
            PixelParallel::for_range(n, 1, [&](int begin, int end) {
                // No exception may leave a pool thread.
                try {
                    std::vector<std::uint8_t> rows;
                    for (int i = begin; i < end; ++i) {
                        const int top = (first + i) * k_rows_per_strip;
                        difference_rows(image, top, std::min(height, top + k_rows_per_strip), rows);
                        compress(rows.data(), rows.size(), coded[static_cast<std::size_t>(i)]);
                    }
                } catch (const std::bad_alloc&) {
                    no_memory = true;
                }
            });
            if (no_memory) {
                throw std::bad_alloc();
            }
            for (int i = 0; i < n; ++i) {
                const std::vector<std::uint8_t>& strip = coded[static_cast<std::size_t>(i)];
                offsets[static_cast<std::size_t>(first + i)] =
                    static_cast<std::uint32_t>(file.inq_end());
                counts[static_cast<std::size_t>(first + i)] =
                    static_cast<std::uint32_t>(strip.size());
                file.put(strip.data(), strip.size());
            }
        }

        Directory directory;
        const auto ushort = [](int v) { return static_cast<std::uint16_t>(v); };
        const bool alpha = spp == 2 || spp == 4;
        const bool resolution =
            dpi_x > 0 && dpi_y > 0 && std::isfinite(dpi_x) && std::isfinite(dpi_y);
        directory.add_longs(256, {static_cast<std::uint32_t>(width)});
        directory.add_longs(257, {static_cast<std::uint32_t>(height)});
        directory.add_shorts(
            258, std::vector<std::uint16_t>(static_cast<std::size_t>(spp), ushort(bits)));
        directory.add_shorts(259, {5});                         // LZW
        directory.add_shorts(262, {ushort(spp >= 3 ? 2 : 1)});  // RGB or grey
        directory.add_longs(273, offsets);
        directory.add_shorts(274, {1});  // top left
        directory.add_shorts(277, {ushort(spp)});
        directory.add_longs(278, {static_cast<std::uint32_t>(k_rows_per_strip)});
        directory.add_longs(279, counts);
        std::uint32_t numerator = 0, denominator = 1;
        if (resolution) {
            resolution_rational(dpi_x, &numerator, &denominator);
            directory.add_rational(282, numerator, denominator);
            resolution_rational(dpi_y, &numerator, &denominator);
            directory.add_rational(283, numerator, denominator);
        }
        directory.add_shorts(284, {1});  // contiguous samples
        if (resolution) {
            directory.add_shorts(296, {2});  // inches
        }
        directory.add_text(305, "Celvan");
        directory.add_text(306, TiffFiles::time_of_writing());
        directory.add_shorts(317, {2});  // horizontal differencing
        if (alpha) {
            directory.add_shorts(338, {1});  // associated alpha
        }
        directory.add_shorts(339, std::vector<std::uint16_t>(static_cast<std::size_t>(spp), 1));

        if (file.inq_end() % 2 != 0) {
            const std::uint8_t pad = 0;
            file.put(&pad, 1);
        }
        const auto at = static_cast<std::uint32_t>(file.inq_end());
        const std::vector<std::uint8_t> bytes = directory.laid_out(at);
        file.put(bytes.data(), bytes.size());
        file.put_at(&at, 4, 4);
        if (!file.finish()) {
            result.message = std::strerror(file.inq_error());
            result.io_failure = true;
            return false;
        }
        result.bytes = file.inq_end();
        return true;
    } catch (const std::bad_alloc&) {
        result.message = "not enough memory to compress the image";
        return false;
    }
}
