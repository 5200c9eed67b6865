#include "platform/rasterkit/imageio/PngDirectReader.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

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
}

// What is kept of a header beside the transformed layout.
struct Facts {
    PngDirectReader::Header header;
    ImageFileInfo info;
};

bool same_layout(const PngDirectReader::Header& a, const PngDirectReader::Header& b) {
    return a.width == b.width && a.height == b.height && a.channels == b.channels &&
           a.bits == b.bits && a.srgb == b.srgb && a.file_gamma == b.file_gamma;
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
// library's reader sets; with pixels, decodes the whole image into it as
// rows of header.channels samples, provided the header is still as opened
// (a file changed since is not decoded). False on any error or warning.
// Only plain data lives across the setjmp: what a longjmp skips is owned
// by the caller.
bool read_png(Session& s, const char* path, Facts& facts, const PngDirectReader::Header* opened,
              PngDirectReader::Pixels* pixels, std::vector<png_bytep>& rows) {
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
    h.width = static_cast<int>(png_get_image_width(s.png, s.info));
    h.height = static_cast<int>(png_get_image_height(s.png, s.info));
    h.channels = png_get_channels(s.png, s.info);
    h.bits = png_get_bit_depth(s.png, s.info);
    int intent = 0;
    h.srgb = png_get_sRGB(s.png, s.info, &intent) != 0;
    double gamma = 0;
    h.file_gamma = png_get_gAMA(s.png, s.info, &gamma) != 0 ? gamma : 0;
    if (h.width <= 0 || h.height <= 0 || h.channels < 1 || h.channels > 4 ||
        (h.bits != 8 && h.bits != 16)) {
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
    if (pixels == nullptr) {
        return !s.warned;
    }
    if (opened == nullptr || !same_layout(h, *opened)) {
        return false;
    }
    const std::size_t row = png_get_rowbytes(s.png, s.info);
    if (row != static_cast<std::size_t>(h.width) * h.channels * (h.bits / 8)) {
        return false;
    }
    pixels->size = row * static_cast<std::size_t>(h.height);
    pixels->data = std::make_unique_for_overwrite<std::uint8_t[]>(pixels->size);
    rows.resize(static_cast<std::size_t>(h.height));
    for (int y = 0; y < h.height; ++y) {
        rows[static_cast<std::size_t>(y)] = pixels->data.get() + row * static_cast<std::size_t>(y);
    }
    s.rows_in_image = rows_decoded(s, h);
    png_read_image(s.png, rows.data());
    png_read_end(s.png, nullptr);
    // Had the rows been miscounted, data past the image would have gone
    // unbounded: such a read is not trusted.
    return !s.warned && s.rows == s.rows_in_image;
}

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

}  // namespace

bool PngDirectReader::open(const std::string& path, std::uint64_t budget, ImageFileInfo& info) {
    forget(path);
    Session s;
    Facts facts;
    std::vector<png_bytep> rows;
    if (!read_png(s, path.c_str(), facts, nullptr, nullptr, rows)) {
        return false;
    }
    const Header& h = facts.header;
    const std::uint64_t bytes = static_cast<std::uint64_t>(h.width) * h.height * h.channels * 2;
    if (bytes > budget || bytes > ImageFileAccess::max_decoded_bytes ||
        static_cast<std::uint64_t>(h.width) * h.height * h.channels * (h.bits / 8) > m_largest) {
        return false;
    }
    m_images.push_front(Image{path, h, {}});
    info = std::move(facts.info);
    return true;
}

bool PngDirectReader::is_open(const std::string& path) const {
    return std::any_of(m_images.begin(), m_images.end(),
                       [&](const Image& i) { return i.path == path; });
}

PngDirectReader::Image* PngDirectReader::find(const std::string& path) {
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        if (it->path == path) {
            m_images.splice(m_images.begin(), m_images, it);
            return &m_images.front();
        }
    }
    return nullptr;
}

PngDirectReader::Read PngDirectReader::read(const std::string& path, int level, int x0, int y0,
                                            int x1, int y1, int spp, int bits, void* dest,
                                            std::size_t dest_row_bytes, std::string& refusal) {
    Image* image = find(path);
    if (image == nullptr) {
        return Read::handed_on;
    }
    const Header h = image->header;
    // Grey with alpha is the only two-sample pixel; the library answers
    // other conversions from 16 bits to 8 its own way.
    if (level != 0 || x1 <= x0 || y1 <= y0 || spp < 1 || spp > h.channels ||
        (spp == 2 && h.channels != 2) || (bits != 8 && bits != 16) || bits < h.bits) {
        forget(path);
        return Read::handed_on;
    }
    if (image->pixels.size == 0) {
        Session s;
        Facts facts;
        std::vector<png_bytep> rows;
        Pixels pixels;
        if (!read_png(s, path.c_str(), facts, &h, &pixels, rows)) {
            if (s.overrun) {
                // Kept as opened, so that it is refused again rather than
                // handed to the library to inflate.
                refusal = "its pixel data runs on past the end of its image";
                return Read::refused;
            }
            forget(path);
            return Read::handed_on;
        }
        if (h.channels == 2 || h.channels == 4) {
            const std::size_t count = static_cast<std::size_t>(h.width) * h.height;
            if (h.bits == 16) {
                associate(reinterpret_cast<std::uint16_t*>(pixels.data.get()), count, h.channels,
                          library_gamma(h));
            } else {
                associate(pixels.data.get(), count, h.channels, library_gamma(h));
            }
        }
        image->pixels = std::move(pixels);
        m_kept += image->pixels.size;
        make_room(*image);
    }
    // Outside the image reads as nothing, as the library's cache answers.
    auto* out = static_cast<std::uint8_t*>(dest);
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    const std::size_t in_pixel = static_cast<std::size_t>(h.channels) * (h.bits / 8);
    const std::size_t in_row = in_pixel * static_cast<std::size_t>(h.width);
    const int cx0 = std::clamp(x0, 0, h.width);
    const int cx1 = std::clamp(x1, cx0, h.width);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* o = out + static_cast<std::size_t>(y - y0) * dest_row_bytes;
        if (y < 0 || y >= h.height || cx0 >= cx1) {
            std::memset(o, 0, static_cast<std::size_t>(x1 - x0) * out_pixel);
            continue;
        }
        std::memset(o, 0, static_cast<std::size_t>(cx0 - x0) * out_pixel);
        std::memset(o + static_cast<std::size_t>(cx1 - x0) * out_pixel, 0,
                    static_cast<std::size_t>(x1 - cx1) * out_pixel);
        const std::uint8_t* in = image->pixels.data.get() + static_cast<std::size_t>(y) * in_row;
        if (bits == h.bits && spp == h.channels) {
            std::memcpy(o + static_cast<std::size_t>(cx0 - x0) * out_pixel,
                        in + static_cast<std::size_t>(cx0) * in_pixel,
                        static_cast<std::size_t>(cx1 - cx0) * out_pixel);
            continue;
        }
        for (int x = cx0; x < cx1; ++x) {
            const std::uint8_t* p = in + static_cast<std::size_t>(x) * in_pixel;
            std::uint8_t* q = o + static_cast<std::size_t>(x - x0) * out_pixel;
            if (bits == h.bits) {
                std::memcpy(q, p, out_pixel);
            } else {
                // 8 bits to 16: v * 257, exactly the library's scaling.
                for (int c = 0; c < spp; ++c) {
                    const std::uint16_t v = static_cast<std::uint16_t>(p[c] * 257u);
                    std::memcpy(q + 2 * c, &v, 2);
                }
            }
        }
    }
    return Read::done;
}

void PngDirectReader::forget(const std::string& path) {
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        if (it->path == path) {
            m_kept -= it->pixels.size;
            m_images.erase(it);
            return;
        }
    }
}

void PngDirectReader::forget_all() {
    m_images.clear();
    m_kept = 0;
}

void PngDirectReader::set_capacity(std::uint64_t bytes) {
    m_capacity = bytes;
    if (!m_images.empty()) {
        make_room(m_images.front());
    }
}

void PngDirectReader::make_room(const Image& keep) {
    for (auto it = m_images.rbegin(); it != m_images.rend() && m_kept > m_capacity; ++it) {
        if (&*it != &keep && it->pixels.size != 0) {
            m_kept -= it->pixels.size;
            it->pixels = Pixels();
        }
    }
}
