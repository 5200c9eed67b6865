#include "platform/rasterkit/imageio/PngDirectReader.h"

#include <png.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rasterkit/imageio/DecodeProgress.h"
#include "platform/rasterkit/imageio/PngRowFilters.h"

namespace {

// Pixel data the PNG library may read once the image's last row is
// decoded, inflating as it goes, before the file is taken to run on past
// its image: a sound file's data ends within bytes of it, and a hostile
// one can inflate to gigabytes from a few megabytes.
constexpr std::uint64_t k_most_data_past_image = 64u << 10;
// The most an ancillary chunk (a colour profile) may take inflated: the
// PNG library's own default, stated so that no build of it takes more.
constexpr png_alloc_size_t k_most_chunk_bytes = 8000000;
// Text chunks, which nothing here reads: they are skipped, not inflated.
constexpr png_byte k_text_chunks[] = "tEXt\0zTXt\0iTXt";

// The PNG library reports errors by calling back; an error ends the read
// through longjmp, a warning is noted. A read with a warning is not
// served here: the library's reader may judge it otherwise.
//
// The file is read through read_bytes, which follows its chunks, so that
// pixel data read after the last row is counted and bounded.
struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    bool warned = false;

    // Rows decoded so far, and how many the image has (over all passes).
    std::uint64_t rows = 0;
    std::uint64_t rows_in_image = ~std::uint64_t{0};
    // Pixel data read since the last row was decoded; set once it passed
    // k_most_data_past_image.
    std::uint64_t past_image = 0;
    bool overrun = false;

    // Where the chunks are: the next header's offset, the current chunk's
    // data and whether it holds pixel data.
    std::uint64_t at = 0;
    std::uint64_t header_at = 8;  // after the signature
    std::uint8_t header[8] = {};
    std::uint64_t data_begin = 0;
    std::uint64_t data_end = 0;
    bool pixel_data = false;

    ~Session() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
        if (file != nullptr) {
            std::fclose(file);
        }
    }

    // Follows the chunks through n bytes just read.
    void follow(const std::uint8_t* p, std::size_t n) {
        const std::uint64_t end = at + n;
        while (at < end) {
            if (at < header_at) {
                const std::uint64_t upto = std::min(end, header_at);
                if (pixel_data && rows == rows_in_image) {
                    const std::uint64_t from = std::max(at, data_begin);
                    const std::uint64_t to = std::min(upto, data_end);
                    past_image += to > from ? to - from : 0;
                }
                p += upto - at;
                at = upto;
                continue;
            }
            header[at - header_at] = *p++;
            if (++at == header_at + 8) {
                const std::uint64_t length = std::uint64_t{header[0]} << 24 |
                                             std::uint64_t{header[1]} << 16 |
                                             std::uint64_t{header[2]} << 8 | header[3];
                pixel_data = std::memcmp(header + 4, "IDAT", 4) == 0;
                data_begin = at;
                data_end = at + length;
                header_at = data_end + 4;
            }
        }
    }
};

void on_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp) {
    static_cast<Session*>(png_get_error_ptr(png))->warned = true;
}

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
    Session& s = *static_cast<Session*>(png_get_io_ptr(png));
    if (std::fread(out, 1, n, s.file) != n) {
        png_error(png, "the file ends early");
    }
    s.follow(out, n);
    if (s.past_image > k_most_data_past_image) {
        s.overrun = true;
        png_error(png, "pixel data past the image");
    }
}

// Called for every row decoded, after its data was inflated and before
// the PNG library goes on to the end of the data.
void on_row(png_structp png, png_row_infop, png_bytep) {
    ++static_cast<Session*>(png_get_io_ptr(png))->rows;
    DecodeProgress::tick();
}

// What is kept of a header beside the transformed layout.
struct Facts {
    PngDirectReader::Header header;
    ImageFileInfo info;
};

bool same_layout(const PngDirectReader::Header& a, const PngDirectReader::Header& b) {
    return a.width == b.width && a.height == b.height && a.channels == b.channels &&
           a.bits == b.bits && a.srgb == b.srgb && a.file_gamma == b.file_gamma &&
           a.plain == b.plain;
}

// The rows the PNG library decodes of an image: each pass of an
// interlaced one that holds pixels is decoded row by row.
std::uint64_t rows_decoded(const Session& s, const PngDirectReader::Header& h) {
    if (png_get_interlace_type(s.png, s.info) == PNG_INTERLACE_NONE) {
        return static_cast<std::uint64_t>(h.height);
    }
    const auto w = static_cast<png_uint_32>(h.width);
    const auto ht = static_cast<png_uint_32>(h.height);
    std::uint64_t n = 0;
    for (int pass = 0; pass < 7; ++pass) {
        if (PNG_PASS_COLS(w, pass) > 0) {
            n += PNG_PASS_ROWS(ht, pass);
        }
    }
    return n;
}

// Opens path and reads its header into facts, with the transforms the
// library's reader sets. False on any error or warning. Only plain data
// lives across the setjmp: what a longjmp skips is owned by the caller.
bool read_header(Session& s, const char* path, Facts& facts) {
    s.file = std::fopen(path, "rbe");
    if (s.file == nullptr) {
        return false;
    }
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, on_error, on_warning);
    if (s.png == nullptr) {
        return false;
    }
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_set_read_fn(s.png, &s, read_bytes);
    png_set_read_user_transform_fn(s.png, on_row);
    png_set_user_limits(s.png, ImageFileAccess::max_side, ImageFileAccess::max_side);
    png_set_chunk_malloc_max(s.png, k_most_chunk_bytes);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, k_text_chunks, 3);
    png_read_info(s.png, s.info);
    const int file_type = png_get_color_type(s.png, s.info);
    const bool plain = png_get_bit_depth(s.png, s.info) == 8 &&
                       png_get_interlace_type(s.png, s.info) == PNG_INTERLACE_NONE &&
                       png_get_valid(s.png, s.info, PNG_INFO_tRNS) == 0 &&
                       (file_type == PNG_COLOR_TYPE_GRAY || file_type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                        file_type == PNG_COLOR_TYPE_RGB || file_type == PNG_COLOR_TYPE_RGB_ALPHA);
    png_set_expand(s.png);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_swap(s.png);
    }
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (s.warned) {
        return false;
    }
    PngDirectReader::Header& h = facts.header;
    h.plain = plain;
    h.width = static_cast<int>(png_get_image_width(s.png, s.info));
    h.height = static_cast<int>(png_get_image_height(s.png, s.info));
    h.channels = png_get_channels(s.png, s.info);
    h.bits = png_get_bit_depth(s.png, s.info);
    int intent = 0;
    h.srgb = png_get_sRGB(s.png, s.info, &intent) != 0;
    double gamma = 0;
    h.file_gamma = png_get_gAMA(s.png, s.info, &gamma) != 0 ? gamma : 0;
    if (h.width <= 0 || h.height <= 0 || h.channels < 1 || h.channels > 4 ||
        (h.bits != 8 && h.bits != 16) ||
        png_get_rowbytes(s.png, s.info) !=
            static_cast<std::size_t>(h.width) * h.channels * (h.bits / 8)) {
        return false;
    }
    ImageFileInfo& info = facts.info;
    info.format = "png";
    info.width = h.width;
    info.height = h.height;
    info.samples_per_pixel = h.channels;
    info.file_bits_per_sample = h.bits;
    info.levels = 1;
    info.tiled = false;
    info.x_offset = png_get_x_offset_pixels(s.png, s.info);
    info.y_offset = png_get_y_offset_pixels(s.png, s.info);
    png_uint_32 res_x = 0, res_y = 0;
    int unit = 0;
    if (png_get_pHYs(s.png, s.info, &res_x, &res_y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        // Pixels a metre, given as dots an inch in single precision, as
        // the library gives them; 299.9994 is 300.
        const float scale = static_cast<float>(2.54 / 100.0);
        for (auto [res, dpi] : {std::pair{res_x, &info.dpi_x}, std::pair{res_y, &info.dpi_y}}) {
            const float v = static_cast<float>(res) * scale;
            double d = v > 0.0f && std::isfinite(v) ? static_cast<double>(v) : 0.0;
            const double whole = std::round(d);
            if (std::fabs(d - whole) < 0.05) {
                d = whole;
            }
            *dpi = d;
        }
        if (info.dpi_y == 0) {
            info.dpi_y = info.dpi_x;
        }
        if (info.dpi_x == 0) {
            info.dpi_x = info.dpi_y;
        }
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(s.png, s.info, &name, &compression, &profile, &length) != 0 &&
        profile != nullptr && length > 0) {
        info.icc_profile.assign(profile, profile + length);
    }
    s.rows_in_image = rows_decoded(s, h);
    return !s.warned;
}

// Decodes the next rows of a non-interlaced image into rows (each a row of
// the file's samples), or with whole every row of any image; with last
// (they end the image), reads the file to its end. False on any error or
// warning.
bool decode_rows(Session& s, png_bytep* rows, std::size_t count, bool whole, bool last) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    if (whole) {
        png_read_image(s.png, rows);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            png_read_row(s.png, rows[i], nullptr);
        }
    }
    if (last) {
        // Had the rows been miscounted, data past the image would have
        // gone unbounded: such a read is not trusted.
        if (s.rows != s.rows_in_image) {
            return false;
        }
        png_read_end(s.png, nullptr);
    }
    return !s.warned;
}

std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void associate_pixels(std::uint8_t* data, std::size_t count, const PngDirectReader::Header& h);

// The pixel data of a plain image (Header::plain), read from where the PNG
// library stopped after the header (the start of the first IDAT chunk's
// data), inflated and unfiltered here, row by row into the caller's rows,
// and their alpha associated as the library's reads have it.
// Served only when the file is exactly as a sound one is: every chunk's
// checksum right, the data's own checksum right, the compressed stream
// ending with the last row and its chunk, and the image end chunk next.
// Anything else (other chunks after the pixel data among them) is left to
// the PNG library, which then decodes the file from its start as always.
class PlainRows {
  public:
    explicit PlainRows(Session& s) : m_s(s) {}
    ~PlainRows() {
        if (m_inflating) {
            inflateEnd(&m_z);
        }
    }
    PlainRows(const PlainRows&) = delete;
    PlainRows& operator=(const PlainRows&) = delete;

    bool decode(const PngDirectReader::Header& h, std::uint8_t* out, std::size_t dest_row_bytes) {
        if (!h.plain || !m_s.pixel_data || m_s.at != m_s.data_begin ||
            inflateInit(&m_z) != Z_OK) {
            return false;
        }
        m_inflating = true;
        m_left = m_s.data_end - m_s.data_begin;
        m_crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
        // Inflated a run of rows at a time (each its filter's byte and its
        // bytes), then unfiltered into the caller's rows: the compressed
        // stream's window takes a copy of each piece inflated, which for
        // pieces of a row would add up to the whole image once more.
        const std::size_t row = static_cast<std::size_t>(h.width) * h.channels;
        const std::size_t run = std::max<std::size_t>(1, k_run_bytes / (row + 1));
        std::vector<std::uint8_t> filtered(run * (row + 1));
        const std::uint8_t* prior = nullptr;
        // Each row's alpha is associated as soon as the next row has been
        // unfiltered against it (the filters see the file's own samples),
        // while both are still in the cache.
        int unassociated = 0;
        const auto associate_before = [&](int end) {
            for (; unassociated < end; ++unassociated) {
                associate_pixels(out + static_cast<std::size_t>(unassociated) * dest_row_bytes,
                                 static_cast<std::size_t>(h.width), h);
            }
        };
        for (int y = 0; y < h.height;) {
            const int rows = static_cast<int>(std::min<std::size_t>(run, h.height - y));
            if (!inflate_exactly(filtered.data(), static_cast<std::size_t>(rows) * (row + 1))) {
                return false;
            }
            for (int i = 0; i < rows; ++i, ++y) {
                const std::uint8_t* in = filtered.data() + static_cast<std::size_t>(i) * (row + 1);
                std::uint8_t* to = out + static_cast<std::size_t>(y) * dest_row_bytes;
                // Rows filtered alike by Paeth, the commonest filter, go four
                // or two at a time.
                if (i + 3 < rows && in[0] == 4 && in[row + 1] == 4 && in[2 * (row + 1)] == 4 &&
                    in[3 * (row + 1)] == 4) {
                    const std::uint8_t* const filtered[4] = {in + 1, in + row + 2,
                                                             in + 2 * (row + 1) + 1,
                                                             in + 3 * (row + 1) + 1};
                    std::uint8_t* const four[4] = {to, to + dest_row_bytes,
                                                   to + 2 * dest_row_bytes,
                                                   to + 3 * dest_row_bytes};
                    if (PngRowFilters::unpaeth_four(filtered, four, prior, row, h.channels)) {
                        prior = four[3];
                        i += 3;
                        y += 3;
                        associate_before(y);
                        for (int k = 0; k < 4; ++k) {
                            DecodeProgress::tick();
                        }
                        continue;
                    }
                }
                if (i + 1 < rows && in[0] == 4 && in[row + 1] == 4 &&
                    PngRowFilters::unpaeth_two(in + 1, in + row + 2, to, to + dest_row_bytes,
                                               prior, row, h.channels)) {
                    prior = to + dest_row_bytes;
                    ++i;
                    ++y;
                    associate_before(y);
                    DecodeProgress::tick();
                    DecodeProgress::tick();
                    continue;
                }
                if (!PngRowFilters::unfilter(in[0], in + 1, to, prior, row, h.channels)) {
                    return false;
                }
                prior = to;
                associate_before(y);
                DecodeProgress::tick();
            }
        }
        associate_before(h.height);
        return ends_cleanly();
    }

  private:
    static constexpr std::size_t k_run_bytes = 256u << 10;

    // Fills the input from the pixel data, across IDAT chunks (checking
    // each one's checksum at its end); false when the pixel data has ended
    // (the next chunk's header is then in m_next) or the file is unsound.
    bool refill() {
        while (m_left == 0) {
            std::uint8_t tail[4];
            if (std::fread(tail, 1, 4, m_s.file) != 4 || big_endian(tail) != m_crc ||
                std::fread(m_next, 1, 8, m_s.file) != 8) {
                return false;
            }
            if (std::memcmp(m_next + 4, "IDAT", 4) != 0) {
                m_after = true;
                return false;
            }
            m_left = big_endian(m_next);
            if (m_left > 0x7fffffffu) {
                return false;
            }
            m_crc = crc32(0, m_next + 4, 4);
        }
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_left, sizeof m_in));
        if (std::fread(m_in, 1, n, m_s.file) != n) {
            return false;
        }
        m_crc = crc32(m_crc, m_in, static_cast<uInt>(n));
        m_left -= n;
        m_z.next_in = m_in;
        m_z.avail_in = static_cast<uInt>(n);
        return true;
    }

    bool inflate_exactly(std::uint8_t* to, std::size_t n) {
        m_z.next_out = to;
        m_z.avail_out = static_cast<uInt>(n);
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0 && !refill()) {
                return false;
            }
            const int done = inflate(&m_z, Z_NO_FLUSH);
            // The stream may end (its checksum read and right) with the
            // last byte of the image, never before it.
            if (done == Z_STREAM_END && m_z.avail_out == 0) {
                m_ended = true;
            } else if (done != Z_OK) {
                return false;
            }
        }
        return true;
    }

    // After the last row: the stream ends, its checksum right, with nothing
    // more in its chunks, and the image end chunk follows.
    bool ends_cleanly() {
        std::uint8_t spare = 0;
        m_z.next_out = &spare;
        m_z.avail_out = 1;
        while (!m_ended) {
            if (m_z.avail_in == 0 && !refill()) {
                return false;
            }
            const int done = inflate(&m_z, Z_NO_FLUSH);
            if (done == Z_STREAM_END && m_z.avail_out == 1) {
                m_ended = true;
                break;
            }
            if (done != Z_OK || m_z.avail_out == 0) {
                return false;
            }
        }
        if (m_z.avail_in != 0 || m_left != 0 || refill() || !m_after) {
            return false;
        }
        std::uint8_t end_crc[4];
        return big_endian(m_next) == 0 && std::memcmp(m_next + 4, "IEND", 4) == 0 &&
               std::fread(end_crc, 1, 4, m_s.file) == 4 &&
               big_endian(end_crc) == crc32(crc32(0, nullptr, 0), m_next + 4, 4);
    }

    Session& m_s;
    z_stream m_z{};
    bool m_inflating = false;
    bool m_ended = false;  // the stream has ended, its checksum right
    std::uint64_t m_left = 0;  // of the current IDAT chunk's data
    uLong m_crc = 0;
    std::uint8_t m_next[8] = {};  // the header of the chunk after the pixel data
    bool m_after = false;         // m_next holds it
    std::uint8_t m_in[1 << 16];
};

// The library's gamma for a file: none for sRGB or no word at all, else
// the gAMA chunk's exponent rounded to hundredths.
float library_gamma(const PngDirectReader::Header& h) {
    if (h.srgb || !(h.file_gamma > 0.0)) {
        return 1.0f;
    }
    const float g = static_cast<float>(1.0 / h.file_gamma);
    return std::round(100.0f * g) / 100.0f;
}

// PNG stores straight alpha; the library associates it, in its gamma.
template <typename T>
void associate(T* data, std::size_t count, int channels, float gamma) {
    const int alpha = channels - 1;
    constexpr T max = std::numeric_limits<T>::max();
    if (gamma == 1.0f) {
        for (std::size_t i = 0; i < count; ++i, data += channels) {
            for (int c = 0; c < alpha; ++c) {
                const unsigned int f = data[c];
                data[c] = static_cast<T>((f * data[alpha]) / max);
            }
        }
        return;
    }
    const float inv_max = static_cast<float>(1.0 / max);
    for (std::size_t i = 0; i < count; ++i, data += channels) {
        const float a = std::pow(data[alpha] * inv_max, gamma);
        for (int c = 0; c < alpha; ++c) {
            data[c] = static_cast<T>(data[c] * a);
        }
    }
}

#if defined(__SSE2__)
// As associate for 8-bit colour and alpha without gamma, four pixels at a
// time: v * a / 255 rounded down is (p + 1 + (p >> 8)) >> 8 for p = v * a
// (exact for every v and a of 8 bits). Answers how many pixels it did.
std::size_t associate_rgba8_vector(std::uint8_t* data, std::size_t count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // The alpha lane of each pixel, kept as it is.
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, data += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        __m128i halves[2] = {_mm_unpacklo_epi8(px, zero), _mm_unpackhi_epi8(px, zero)};
        for (__m128i& v : halves) {
            const __m128i a =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                    _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i p = _mm_mullo_epi16(v, a);
            const __m128i q =
                _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
            v = _mm_or_si128(_mm_andnot_si128(alpha_lanes, q), _mm_and_si128(alpha_lanes, v));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data), _mm_packus_epi16(halves[0], halves[1]));
    }
    return i;
}
#endif

// Associates the straight alpha of count pixels of the file's samples.
void associate_pixels(std::uint8_t* data, std::size_t count, const PngDirectReader::Header& h) {
    if (h.channels != 2 && h.channels != 4) {
        return;
    }
#if defined(__SSE2__)
    if (h.bits == 8 && h.channels == 4 && library_gamma(h) == 1.0f) {
        const std::size_t done = associate_rgba8_vector(data, count);
        data += done * 4;
        count -= done;
    }
#endif
    if (h.bits == 16) {
        associate(reinterpret_cast<std::uint16_t*>(data), count, h.channels, library_gamma(h));
    } else {
        associate(data, count, h.channels, library_gamma(h));
    }
}

// Writes columns [x0, x1) of a row of the file's associated samples (in)
// as a row of spp samples of bits bits (out); columns outside the image
// read as nothing, as the library's cache answers.
void put_row(const std::uint8_t* in, const PngDirectReader::Header& h, int x0, int x1,
             std::uint8_t* out, int spp, int bits) {
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    const std::size_t in_pixel = static_cast<std::size_t>(h.channels) * (h.bits / 8);
    const int cx0 = std::clamp(x0, 0, h.width);
    const int cx1 = std::clamp(x1, cx0, h.width);
    if (cx0 >= cx1) {
        std::memset(out, 0, static_cast<std::size_t>(x1 - x0) * out_pixel);
        return;
    }
    std::memset(out, 0, static_cast<std::size_t>(cx0 - x0) * out_pixel);
    std::memset(out + static_cast<std::size_t>(cx1 - x0) * out_pixel, 0,
                static_cast<std::size_t>(x1 - cx1) * out_pixel);
    out += static_cast<std::size_t>(cx0 - x0) * out_pixel;
    in += static_cast<std::size_t>(cx0) * in_pixel;
    const int n = cx1 - cx0;
    if (bits == h.bits && spp == h.channels) {
        std::memmove(out, in, static_cast<std::size_t>(n) * out_pixel);
        return;
    }
    for (int x = 0; x < n; ++x, in += in_pixel, out += out_pixel) {
        if (bits == h.bits) {
            std::memcpy(out, in, out_pixel);
        } else if (bits == 16) {
            // 8 bits to 16: v * 257, exactly the library's scaling.
            for (int c = 0; c < spp; ++c) {
                const std::uint16_t v = static_cast<std::uint16_t>(in[c] * 257u);
                std::memcpy(out + 2 * c, &v, 2);
            }
        } else {
            // 16 bits to 8, rounded to the nearest, as the library converts
            // the samples it has associated.
            for (int c = 0; c < spp; ++c) {
                std::uint16_t v = 0;
                std::memcpy(&v, in + 2 * c, 2);
                out[c] = static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
            }
        }
    }
}

const char* const k_past_image = "its pixel data runs on past the end of its image";

}  // namespace

// A decode under way, kept between requests: the rows of a whole image read
// band by band are decoded once, each straight into its band.
struct PngDirectReader::Stream {
    std::string path;
    Header header;
    int spp = 0;
    int bits = 0;
    int next_row = 0;
    Session session;
    std::vector<std::uint8_t> row;  // one row of the file's samples, when converted
};

PngDirectReader::PngDirectReader() = default;
PngDirectReader::~PngDirectReader() = default;

bool PngDirectReader::open(const std::string& path, std::uint64_t budget, ImageFileInfo& info) {
    forget(path);
    Session s;
    Facts facts;
    if (!read_header(s, path.c_str(), facts)) {
        return false;
    }
    const Header& h = facts.header;
    // Decoded at most as the 16-bit samples a read is weighed as (the
    // program's reads under way are bounded by that weight).
    const std::uint64_t bytes = static_cast<std::uint64_t>(h.width) * h.height * h.channels * 2;
    if (bytes > budget || bytes > ImageFileAccess::max_decoded_bytes) {
        return false;
    }
    m_images.push_front(Image{path, h, {}, 0});
    m_index[path] = m_images.begin();
    if (m_images.size() > k_most_files) {
        forget(m_images.back().path);
    }
    info = std::move(facts.info);
    return true;
}

bool PngDirectReader::is_open(const std::string& path) const {
    return m_index.count(path) != 0;
}

PngDirectReader::Image* PngDirectReader::find(const std::string& path) {
    const auto found = m_index.find(path);
    if (found == m_index.end()) {
        return nullptr;
    }
    m_images.splice(m_images.begin(), m_images, found->second);
    return &m_images.front();
}

PngDirectReader::Read PngDirectReader::read(const std::string& path, int level, int x0, int y0,
                                            int x1, int y1, int spp, int bits, void* dest,
                                            std::size_t dest_row_bytes, std::string& refusal) {
    Image* image = find(path);
    if (image == nullptr) {
        return Read::handed_on;
    }
    const Header h = image->header;
    // Grey with alpha is the only two-sample pixel.
    if (level != 0 || x1 <= x0 || y1 <= y0 || spp < 1 || spp > h.channels ||
        (spp == 2 && h.channels != 2) || (bits != 8 && bits != 16)) {
        forget(path);
        return Read::handed_on;
    }
    auto* out = static_cast<std::uint8_t*>(dest);
    if (image->size == 0 && x0 == 0 && x1 == h.width && y0 >= 0 && y1 <= h.height) {
        if (const std::optional<Read> streamed =
                stream(*image, y0, y1, spp, bits, out, dest_row_bytes)) {
            if (*streamed == Read::refused) {
                refusal = k_past_image;
            } else if (*streamed == Read::handed_on) {
                forget(path);
            }
            return *streamed;
        }
    }
    if (image->size == 0) {
        const Read decoded = decode_whole(*image);
        if (decoded != Read::done) {
            if (decoded == Read::refused) {
                refusal = k_past_image;
            } else {
                forget(path);
            }
            return decoded;
        }
        image = &m_images.front();
    }
    const std::size_t in_row = static_cast<std::size_t>(h.width) * h.channels * (h.bits / 8);
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* o = out + static_cast<std::size_t>(y - y0) * dest_row_bytes;
        if (y < 0 || y >= h.height) {
            std::memset(o, 0, static_cast<std::size_t>(x1 - x0) * out_pixel);
        } else {
            put_row(image->pixels.get() + static_cast<std::size_t>(y) * in_row, h, x0, x1, o, spp,
                    bits);
        }
    }
    // What is kept stays within the capacity, the image just read too.
    make_room();
    return Read::done;
}

std::optional<PngDirectReader::Read> PngDirectReader::stream(const Image& image, int y0, int y1,
                                                             int spp, int bits, std::uint8_t* out,
                                                             std::size_t dest_row_bytes) {
    const Header& h = image.header;
    const bool same = spp == h.channels && bits == h.bits;
    Session* s = nullptr;
    if (m_stream && m_stream->path == image.path && m_stream->spp == spp &&
        m_stream->bits == bits && m_stream->next_row == y0) {
        s = &m_stream->session;
    } else {
        m_stream.reset();
        if (y0 != 0) {
            return std::nullopt;
        }
        if (same && y1 == h.height && h.plain) {
            if (decode_plain(image, out, dest_row_bytes)) {
                return Read::done;
            }
        }
        auto started = std::make_unique<Stream>();
        Facts facts;
        if (!read_header(started->session, image.path.c_str(), facts)) {
            return Read::handed_on;
        }
        // A file changed since it was opened is not decoded: its size may
        // be other than the request was weighed by.
        if (!same_layout(facts.header, h)) {
            return Read::handed_on;
        }
        const bool interlaced = png_get_interlace_type(started->session.png,
                                                       started->session.info) != PNG_INTERLACE_NONE;
        // An interlaced image is decoded whole, its passes over one
        // another: only into a request for all of it in the file's samples.
        if (interlaced && !(same && y1 == h.height)) {
            return std::nullopt;
        }
        started->path = image.path;
        started->header = h;
        started->spp = spp;
        started->bits = bits;
        if (!same) {
            started->row.resize(static_cast<std::size_t>(h.width) * h.channels * (h.bits / 8));
        }
        m_stream = std::move(started);
        s = &m_stream->session;
    }
    Stream& st = *m_stream;
    const bool interlaced = png_get_interlace_type(s->png, s->info) != PNG_INTERLACE_NONE;
    const bool last = y1 == h.height;
    bool decoded = true;
    if (same) {
        std::vector<png_bytep> rows(static_cast<std::size_t>(y1 - y0));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i] = out + i * dest_row_bytes;
        }
        decoded = decode_rows(*s, rows.data(), rows.size(), interlaced, last);
        if (decoded) {
            for (png_bytep row : rows) {
                associate_pixels(row, static_cast<std::size_t>(h.width), h);
            }
        }
    } else {
        for (int y = y0; y < y1 && decoded; ++y) {
            png_bytep row = st.row.data();
            decoded = decode_rows(*s, &row, 1, false, last && y + 1 == y1);
            if (decoded) {
                associate_pixels(row, static_cast<std::size_t>(h.width), h);
                put_row(row, h, 0, h.width, out + static_cast<std::size_t>(y - y0) * dest_row_bytes,
                        spp, bits);
            }
        }
    }
    if (!decoded) {
        const bool overrun = s->overrun;
        m_stream.reset();
        return overrun ? Read::refused : Read::handed_on;
    }
    st.next_row = y1;
    if (last) {
        m_stream.reset();
    }
    return Read::done;
}

bool PngDirectReader::decode_plain(const Image& image, std::uint8_t* out,
                                   std::size_t dest_row_bytes) {
    Session s;
    Facts facts;
    if (!read_header(s, image.path.c_str(), facts) || !same_layout(facts.header, image.header)) {
        return false;
    }
    const Header& h = image.header;
    auto rows = std::make_unique<PlainRows>(s);
    return rows->decode(h, out, dest_row_bytes);
}

PngDirectReader::Read PngDirectReader::decode_whole(Image& image) {
    m_stream.reset();
    Session s;
    Facts facts;
    if (!read_header(s, image.path.c_str(), facts) || !same_layout(facts.header, image.header)) {
        return Read::handed_on;
    }
    const Header& h = image.header;
    const std::size_t row = static_cast<std::size_t>(h.width) * h.channels * (h.bits / 8);
    const std::size_t size = row * static_cast<std::size_t>(h.height);
    auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::vector<png_bytep> rows(static_cast<std::size_t>(h.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.get() + row * y;
    }
    if (!decode_rows(s, rows.data(), rows.size(), true, true)) {
        return s.overrun ? Read::refused : Read::handed_on;
    }
    associate_pixels(pixels.get(), static_cast<std::size_t>(h.width) * h.height, h);
    image.pixels = std::move(pixels);
    image.size = size;
    m_kept += size;
    return Read::done;
}

void PngDirectReader::forget(const std::string& path) {
    const auto found = m_index.find(path);
    if (found == m_index.end()) {
        return;
    }
    if (m_stream && m_stream->path == path) {
        m_stream.reset();
    }
    m_kept -= found->second->size;
    m_images.erase(found->second);
    m_index.erase(found);
}

void PngDirectReader::forget_all() {
    m_stream.reset();
    m_images.clear();
    m_index.clear();
    m_kept = 0;
}

void PngDirectReader::set_capacity(std::uint64_t bytes) {
    m_capacity = bytes;
    make_room();
}

void PngDirectReader::make_room() {
    for (auto it = m_images.rbegin(); it != m_images.rend() && m_kept > m_capacity; ++it) {
        if (it->size != 0) {
            m_kept -= it->size;
            it->pixels.reset();
            it->size = 0;
        }
    }
}
