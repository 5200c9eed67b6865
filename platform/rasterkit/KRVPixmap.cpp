/*
 * Holds an image as rows of 8- or 16-bit samples, one to four a pixel, with colours premultiplied
 * by alpha, and fills, copies, composites and turns it. The constructors that take a size meet in
 * init, which adopts the caller's cells or allocates packed ones, and on failure leaves an invalid
 * pixmap without cells. Invalid and empty pixmaps both have a null m_data, so filling, copying and
 * sample access test that pointer first. Copies and composites clip their block once, then hand
 * its rows to PixelRows in parallel chunks, each writing target rows of its own.
 */
#include "platform/rasterkit/KRVPixmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "platform/rasterkit/LargePages.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"

namespace {

// Rows per chunk so that a chunk moves at least about 256 KiB.
int rows_per_chunk(std::ptrdiff_t bytes_per_row) {
    // Rows of 4000 bytes give chunks of 262144 / 4000 = 65 rows. A row wider than 256 KiB gives 0
    // here, which the clamp raises to one row.
    const std::ptrdiff_t r =
        (std::ptrdiff_t{256} << 10) / std::max<std::ptrdiff_t>(1, bytes_per_row);
    return static_cast<int>(std::clamp<std::ptrdiff_t>(r, 1, 1 << 20));
}

double unit(double v) {
    if (!(v > 0)) {
        return 0;  // also NaN
    }
    return v < 1 ? v : 1;
}

// The stored samples of a straight colour for a format.
void colour_samples(const KRVColour& colour, int spp, int bps, uint16_t out[4]) {
    // The samples come out premultiplied, as pixmaps store them: pure red at alpha 0.5 in four
    // 8-bit samples becomes 128, 0, 0, 128, as 127.5 rounds up. Without an alpha sample the
    // colour's alpha is ignored.
    const double maxv = bps == 8 ? 255.0 : 65535.0;
    const bool alpha = spp == 2 || spp == 4;
    const double a = alpha ? unit(colour.inq_alpha()) : 1.0;
    const double r = unit(colour.inq_red()) * a;
    const double g = unit(colour.inq_green()) * a;
    const double b = unit(colour.inq_blue()) * a;
    auto q = [maxv](double v) { return static_cast<uint16_t>(std::lround(v * maxv)); };
    if (spp <= 2) {
        out[0] = q(0.299 * r + 0.587 * g + 0.114 * b);
        // Set for a single grey sample too; write_samples copies just the first spp values, so the
        // extra one is never stored.
        out[1] = q(a);
    } else {
        out[0] = q(r);
        out[1] = q(g);
        out[2] = q(b);
        out[3] = q(a);
    }
}

void write_samples(unsigned char* p, const uint16_t* s, int spp, int bps) {
    if (bps == 8) {
        for (int i = 0; i < spp; ++i) {
            p[i] = static_cast<unsigned char>(s[i]);
        }
    } else {
        std::memcpy(p, s, static_cast<size_t>(spp) * 2);
    }
}

}  // namespace

KRVPixmap::KRVPixmap() = default;

KRVPixmap::KRVPixmap(int width, int height, PixType type) {
    int spp = 0;
    int bps = 0;
    // An unknown type yields 0 samples, which init refuses, so the pixmap ends up invalid.
    sample_type_of(type, spp, bps);
    init(width, height, spp, bps, nullptr, false, 0);
}

KRVPixmap::KRVPixmap(int width, int height, PixType type, void* cells, bool take_cells,
                     std::ptrdiff_t bytes_per_row) {
    int spp = 0;
    int bps = 0;
    sample_type_of(type, spp, bps);
    init(width, height, spp, bps, cells, take_cells, bytes_per_row);
}

KRVPixmap::KRVPixmap(int width, int height, int samples_per_pixel, int bits_per_sample) {
    init(width, height, samples_per_pixel, bits_per_sample, nullptr, false, 0);
}

KRVPixmap::KRVPixmap(int width, int height, int samples_per_pixel, int bits_per_sample, void* cells,
                     bool take_cells, std::ptrdiff_t bytes_per_row) {
    init(width, height, samples_per_pixel, bits_per_sample, cells, take_cells, bytes_per_row);
}

// As the constructor without cells, but the samples hold whatever the memory held, so the caller
// must write every pixel before reading it. If the cells cannot be allocated, the result is an
// invalid pixmap, not a null pointer.
std::unique_ptr<KRVPixmap> KRVPixmap::make_unset(int width, int height, int samples_per_pixel,
                                                 int bits_per_sample) {
    auto pixmap = std::make_unique<KRVPixmap>();
    pixmap->init(width, height, samples_per_pixel, bits_per_sample, nullptr, false, 0, false);
    return pixmap;
}

// Forgets m_data without freeing it, so it may run only on an object that owns no cells yet. It
// clears m_valid on failure but never sets it, and so counts on that being true beforehand.
void KRVPixmap::init(int width, int height, int spp, int bps, void* cells, bool take_cells,
                     std::ptrdiff_t bytes_per_row, bool cleared) {
    m_width = 0;
    m_height = 0;
    m_data = nullptr;
    m_owns = false;
    m_bytes_per_row = 0;
    if (pixel_type_of(spp, bps) < 0 || width < 0 || height < 0) {
        m_valid = false;
        // With take_cells the array is the pixmap's from the call on, even when the pixmap is
        // refused, so it is freed here and the caller must not free it again. It must come from
        // new unsigned char[].
        if (take_cells) {
            delete[] static_cast<unsigned char*>(cells);
        }
        return;
    }
    m_spp = spp;
    m_bps = bps;
    const std::ptrdiff_t packed = std::ptrdiff_t{width} * spp * (bps / 8);
    if (cells != nullptr) {
        if (bytes_per_row == 0) {
            bytes_per_row = packed;
        }
        // 16-bit samples are read as uint16_t: cells and rows must be aligned.
        const bool misaligned = bps == 16 && ((reinterpret_cast<uintptr_t>(cells) & 1) != 0 ||
                                              (bytes_per_row & 1) != 0);
        // A row step shorter than the pixels would make rows overlap; this refuses negative steps
        // as well.
        if (bytes_per_row < packed || misaligned) {
            m_valid = false;
            if (take_cells) {
                delete[] static_cast<unsigned char*>(cells);
            }
            return;
        }
        m_data = static_cast<unsigned char*>(cells);
        m_owns = take_cells;
        m_bytes_per_row = bytes_per_row;
        m_width = width;
        m_height = height;
        return;
    }
    m_bytes_per_row = packed;
    m_width = width;
    m_height = height;
    // A pixmap of no width or no height is valid but has no cells.
    if (packed == 0 || height == 0) {
        return;
    }
    // Keeps the total byte count within ptrdiff_t, so the product below cannot wrap to a small
    // allocation that later rows would overrun. Height is above zero here, so the division is
    // defined.
    if (static_cast<uint64_t>(packed) >
        static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / height) {
        m_valid = false;
        m_width = m_height = 0;
        m_bytes_per_row = 0;
        return;
    }
    const size_t bytes = static_cast<size_t>(packed) * height;
    m_data = new (std::nothrow) unsigned char[bytes];
    if (m_data == nullptr) {
        m_valid = false;
        m_width = m_height = 0;
        m_bytes_per_row = 0;
        return;
    }
    m_owns = true;
    // Advised before the first write, because clearing the block already touches its pages.
    LargePages::advise(m_data, bytes);
    if (cleared) {
        std::memset(m_data, 0, bytes);
    }
}

// Borrowed cells are merely forgotten. The size stays as it was, so a caller that goes on using
// the object must set it anew, as move assignment does.
void KRVPixmap::release() {
    if (m_owns) {
        delete[] m_data;
    }
    m_data = nullptr;
    m_owns = false;
}

KRVPixmap::KRVPixmap(const KRVPixmap& other)
    : m_origin(other.m_origin), m_dpi(other.m_dpi), m_aspect(other.m_aspect) {
    if (!other.m_valid) {
        m_valid = false;
        return;
    }
    // The copy always gets packed cells of its own, even when the source borrows its cells or pads
    // its rows. If they cannot be had, the copy is invalid and the loop is skipped.
    init(other.m_width, other.m_height, other.m_spp, other.m_bps, nullptr, false, 0);
    if (m_data != nullptr) {
        // This is the copy's packed row length, so any padding in the source's rows is left
        // behind.
        const size_t row = static_cast<size_t>(m_bytes_per_row);
        for (int y = 0; y < m_height; ++y) {
            std::memcpy(inq_row(y), other.inq_row_RO(y), row);
        }
    }
}

KRVPixmap& KRVPixmap::operator=(const KRVPixmap& other) {
    if (this != &other) {
        // The copy is finished before the old cells are released. When memory runs out it is
        // invalid, and the move makes this pixmap invalid too: the old pixels are not kept.
        KRVPixmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

KRVPixmap::KRVPixmap(KRVPixmap&& other) noexcept {
    *this = std::move(other);
}

KRVPixmap& KRVPixmap::operator=(KRVPixmap&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    release();
    m_width = other.m_width;
    m_height = other.m_height;
    m_spp = other.m_spp;
    m_bps = other.m_bps;
    m_bytes_per_row = other.m_bytes_per_row;
    m_data = other.m_data;
    m_owns = other.m_owns;
    m_valid = other.m_valid;
    m_origin = other.m_origin;
    m_dpi = other.m_dpi;
    m_aspect = other.m_aspect;
    // The source becomes a valid, empty pixmap that owns nothing, so the cells are freed once, by
    // the new holder.
    other.m_width = other.m_height = 0;
    other.m_bytes_per_row = 0;
    other.m_data = nullptr;
    other.m_owns = false;
    other.m_valid = true;
    return *this;
}

KRVPixmap::~KRVPixmap() {
    release();
}

// The low part of a type encodes the sample count (0 for four, 1 for three, 2 for one, 3 for two)
// and adding 8 marks 16 bits: three 16-bit samples give 1 + 8 = 9. Unsupported formats give -1,
// which init relies on to refuse them.
PixType KRVPixmap::pixel_type_of(int samples_per_pixel, int bits_per_sample) {
    if (samples_per_pixel < 1 || samples_per_pixel > 4) {
        return -1;
    }
    if (bits_per_sample != 8 && bits_per_sample != 16) {
        return -1;
    }
    static const int kBySpp[5] = {-1, 2, 3, 1, 0};
    return kBySpp[samples_per_pixel] + (bits_per_sample == 16 ? 8 : 0);
}

bool KRVPixmap::sample_type_of(PixType type, int& samples_per_pixel, int& bits_per_sample) {
    static const int kSpp[4] = {4, 3, 1, 2};
    // The inverse of pixel_type_of: type 10 has base 2 and the 8 bit set, so one 16-bit sample.
    // Types 4 to 7 fall within 0 to 11 but have a base above 3, which would index past kSpp.
    const int base = type & ~8;
    if (type < 0 || type > 11 || base > 3) {
        samples_per_pixel = 0;
        bits_per_sample = 0;
        return false;
    }
    samples_per_pixel = kSpp[base];
    bits_per_sample = (type & 8) ? 16 : 8;
    return true;
}

void KRVPixmap::set_colour(const KRVColour& colour) {
    set_colour(colour, IntRect(IntVector2(0, 0), m_width, m_height));
}

void KRVPixmap::set_colour(const KRVColour& colour, const IntRect& area) {
    // The area's x2 and y2 are exclusive, and parts of it outside the pixmap are dropped.
    const int x1 = std::max(0, area.x1);
    const int y1 = std::max(0, area.y1);
    const int x2 = std::min(m_width, area.x2);
    const int y2 = std::min(m_height, area.y2);
    if (x1 >= x2 || y1 >= y2 || m_data == nullptr) {
        return;
    }
    uint16_t s[4];
    colour_samples(colour, m_spp, m_bps, s);
    const int bpp = inq_bytes_per_pixel();
    const int n = x2 - x1;
    // One row made by doubling, then copied to every row.
    unsigned char* first = inq_row(y1) + std::ptrdiff_t{x1} * bpp;
    write_samples(first, s, m_spp, m_bps);
    // For n = 10 the copies are 1, 2, 4 and then the remaining 2 pixels. As m never exceeds done,
    // source and target of a memcpy never overlap.
    for (int done = 1; done < n;) {
        const int m = std::min(done, n - done);
        std::memcpy(first + std::ptrdiff_t{done} * bpp, first, static_cast<size_t>(m) * bpp);
        done += m;
    }
    const size_t bytes = static_cast<size_t>(n) * bpp;
    // The first row is complete before the chunks start and they only read it, hence the count one
    // less and the rows starting at y1 + 1.
    PixelParallel::for_range(y2 - y1 - 1, rows_per_chunk(m_bytes_per_row), [&](int begin, int end) {
        for (int y = y1 + 1 + begin; y < y1 + 1 + end; ++y) {
            std::memcpy(inq_row(y) + std::ptrdiff_t{x1} * bpp, first, bytes);
        }
    });
}

void KRVPixmap::copy(const KRVPixmap& src, const IntVector2& offset) {
    copyRect(src, 0, 0, src.m_width, src.m_height, offset.x, offset.y);
}

// Fills this pixmap from the source's corner (src_x, src_y); pixels for which the source has
// nothing stay as they were.
void KRVPixmap::copyRect(const KRVPixmap& src, int src_x, int src_y) {
    copyRect(src, src_x, src_y, m_width, m_height, 0, 0);
}

namespace {

// The block of a copy or composite after clipping to both pixmaps; empty when
// nothing overlaps. All arithmetic in 64 bits: offsets may be anywhere.
struct Block {
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Each cut moves the source and target corners together, so pixels keep their pairing. With a
// source 100 wide and a target 50 wide, sx = -10, w = 40 and dx = 5 become sx = 0, w = 30 and dx =
// 15.
Block clip_block(int src_w, int src_h, int dst_w, int dst_h, int64_t sx, int64_t sy, int64_t w,
                 int64_t h, int64_t dx, int64_t dy) {
    Block b;
    if (w <= 0 || h <= 0) {
        return b;
    }
    // Clip to the source.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min(w, src_w - sx);
    h = std::min(h, src_h - sy);
    // Then to the target.
    if (dx < 0) {
        // Here sx grows by as much as w shrinks, so the block's right edge in the source stays put
        // and the earlier clip still holds.
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min(w, dst_w - dx);
    h = std::min(h, dst_h - dy);
    // Tested before narrowing: a block with something left lies inside both pixmaps, so its values
    // fit an int.
    if (w <= 0 || h <= 0) {
        return b;
    }
    b.sx = static_cast<int>(sx);
    b.sy = static_cast<int>(sy);
    b.dx = static_cast<int>(dx);
    b.dy = static_cast<int>(dy);
    b.w = static_cast<int>(w);
    b.h = static_cast<int>(h);
    return b;
}

}  // namespace

void KRVPixmap::copyRect(const KRVPixmap& src, int src_x, int src_y, int width, int height,
                         int dst_x, int dst_y) {
    if (m_data == nullptr || src.m_data == nullptr) {
        return;
    }
    const Block b = clip_block(src.m_width, src.m_height, m_width, m_height, src_x, src_y, width,
                               height, dst_x, dst_y);
    if (b.empty()) {
        return;
    }
    if (&src == this) {
        // Chunks of rows run in parallel, so a direct move could overwrite rows that another chunk
        // has yet to read.
        if (b.sx == b.dx && b.sy == b.dy) {
            return;
        }
        // Overlapping moves inside one pixmap go through a copy of the block.
        KRVPixmap tmp(b.w, b.h, m_spp, m_bps);
        // Being another object, tmp sends both calls below down the ordinary path, so the
        // recursion ends there. Without memory for it the pixels stay unchanged.
        if (!tmp.inq_is_valid()) {
            return;
        }
        tmp.copyRect(*this, b.sx, b.sy, b.w, b.h, 0, 0);
        copyRect(tmp, 0, 0, b.w, b.h, b.dx, b.dy);
        return;
    }
    const int sbpp = src.inq_bytes_per_pixel();
    const int dbpp = inq_bytes_per_pixel();
    PixelParallel::for_range(
        b.h, rows_per_chunk(std::ptrdiff_t{b.w} * dbpp), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                PixelRows::convert(src.inq_row_RO(b.sy + y) + std::ptrdiff_t{b.sx} * sbpp,
                                   src.m_spp, src.m_bps, b.w,
                                   inq_row(b.dy + y) + std::ptrdiff_t{b.dx} * dbpp, m_spp, m_bps);
            }
        });
}

void KRVPixmap::composite(const KRVPixmap& src, const IntVector2& offset) {
    if (m_data == nullptr || src.m_data == nullptr) {
        return;
    }
    const Block b = clip_block(src.m_width, src.m_height, m_width, m_height, 0, 0, src.m_width,
                               src.m_height, offset.x, offset.y);
    if (b.empty()) {
        return;
    }
    // The source is copied whole, as target rows are read and written while compositing. A zero
    // offset is no shortcut as in copyRect: translucent pixels laid over themselves change. If the
    // copy fails, nothing is drawn.
    if (&src == this) {
        KRVPixmap tmp(src);
        if (tmp.inq_is_valid()) {
            composite(tmp, offset);
        }
        return;
    }
    const int sbpp = src.inq_bytes_per_pixel();
    const int dbpp = inq_bytes_per_pixel();
    PixelParallel::for_range(
        b.h, rows_per_chunk(std::ptrdiff_t{b.w} * dbpp), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                PixelRows::over(src.inq_row_RO(b.sy + y) + std::ptrdiff_t{b.sx} * sbpp, src.m_spp,
                                src.m_bps, b.w, inq_row(b.dy + y) + std::ptrdiff_t{b.dx} * dbpp,
                                m_spp, m_bps);
            }
        });
}

KRVPixmap* KRVPixmap::rotate(int k) const {
    // Brings any number of quarter turns, negative ones too, into 0 to 3: -1 becomes 3.
    k = ((k % 4) + 4) % 4;
    const bool odd = (k % 2) != 0;
    auto* out = new (std::nothrow)
        KRVPixmap(odd ? m_height : m_width, odd ? m_width : m_height, m_spp, m_bps);
    if (out == nullptr) {
        return nullptr;
    }
    if (!out->inq_is_valid() || !m_valid) {
        delete out;
        return nullptr;
    }
    out->m_origin = m_origin;
    if (odd) {
        // m_dpi is the density across and m_dpi * m_aspect the density down, and an odd turn swaps
        // them. 300 dpi with aspect 0.5 (150 down) becomes 150 dpi with aspect 2 (300 down), so
        // the frame's sides swap too.
        out->m_dpi = m_dpi * m_aspect;
        out->m_aspect = 1.0 / m_aspect;
    } else {
        out->m_dpi = m_dpi;
        out->m_aspect = m_aspect;
    }
    if (is_empty()) {
        return out;
    }
    const int bpp = inq_bytes_per_pixel();
    const int w = m_width;
    const int h = m_height;
    // Each target row gathers from one column or row of the source.
    PixelParallel::for_range(
        out->m_height, rows_per_chunk(out->m_bytes_per_row), [&](int begin, int end) {
            for (int ty = begin; ty < end; ++ty) {
                unsigned char* d = out->inq_row(ty);
                for (int tx = 0; tx < out->m_width; ++tx, d += bpp) {
                    int sx = 0;
                    int sy = 0;
                    // Finds the source pixel for each target pixel, the reverse of the mappings
                    // noted at the cases. With w = 3 and k = 1, target row 0 reads source column
                    // 2, from row 0 on.
                    switch (k) {
                        case 0:
                            sx = tx;
                            sy = ty;
                            break;
                        case 1:  // x' = y, y' = w-1-x
                            sx = w - 1 - ty;
                            sy = tx;
                            break;
                        case 2:
                            sx = w - 1 - tx;
                            sy = h - 1 - ty;
                            break;
                        default:  // x' = h-1-y, y' = x
                            sx = ty;
                            sy = h - 1 - tx;
                            break;
                    }
                    std::memcpy(d, inq_row_RO(sy) + std::ptrdiff_t{sx} * bpp, bpp);
                }
            }
        });
    return out;
}

KRVColour KRVPixmap::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_data == nullptr) {
        return KRVColour(0, 0, 0, 0);
    }
    uint16_t w[4];
    PixelRows::load_wide(inq_row_RO(y) + std::ptrdiff_t{x} * inq_bytes_per_pixel(), m_spp, m_bps, 1,
                         w);
    const double a = w[3] / 65535.0;
    // A fully transparent pixel has no colour to recover, and returning here keeps the division
    // below from being by zero.
    if (w[3] == 0) {
        return KRVColour(0, 0, 0, 0);
    }
    // Undoes the premultiplication; 65535 * a is the stored alpha, so red 16384 under alpha 32768
    // gives 0.5. The caps at 1 catch a stored colour larger than its alpha.
    const double k = 1.0 / (65535.0 * a);
    return KRVColour(std::min(1.0, w[0] * k), std::min(1.0, w[1] * k), std::min(1.0, w[2] * k), a);
}

void KRVPixmap::set_pixel(int x, int y, const KRVColour& colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_data == nullptr) {
        return;
    }
    uint16_t s[4];
    colour_samples(colour, m_spp, m_bps, s);
    write_samples(inq_row(y) + std::ptrdiff_t{x} * inq_bytes_per_pixel(), s, m_spp, m_bps);
}

// Returns the sample as stored, still premultiplied, in the range of its bit depth; a position or
// sample index out of range reads as 0.
int KRVPixmap::inq_sample(int x, int y, int s) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || s < 0 || s >= m_spp ||
        m_data == nullptr) {
        return 0;
    }
    const unsigned char* p = inq_row_RO(y) + std::ptrdiff_t{x} * inq_bytes_per_pixel();
    if (m_bps == 8) {
        return p[s];
    }
    uint16_t v;
    std::memcpy(&v, p + 2 * s, 2);
    return v;
}

void KRVPixmap::set_sample(int x, int y, int s, int value) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || s < 0 || s >= m_spp ||
        m_data == nullptr) {
        return;
    }
    unsigned char* p = inq_row(y) + std::ptrdiff_t{x} * inq_bytes_per_pixel();
    if (m_bps == 8) {
        // Values are limited rather than wrapped: 300 is stored as 255. The value is stored as
        // given, so the caller must premultiply colours itself.
        p[s] = static_cast<unsigned char>(std::clamp(value, 0, 255));
    } else {
        const uint16_t v = static_cast<uint16_t>(std::clamp(value, 0, 65535));
        std::memcpy(p + 2 * s, &v, 2);
    }
}

bool KRVPixmap::set_dpi(double dpi, double aspect) {
    // get_frame divides by both values and rotate by the aspect, so zero, negative, infinite and
    // NaN values are refused, leaving both fields as they were.
    if (!(dpi > 0) || !(aspect > 0) || !std::isfinite(dpi) || !std::isfinite(aspect)) {
        return false;
    }
    m_dpi = dpi;
    m_aspect = aspect;
    return true;
}

KRVRectangle KRVPixmap::get_frame() const {
    // The frame counts 60 units to the inch: 600 pixels at 300 dpi are 120 wide, and 600 rows with
    // aspect 0.5 are 240 high.
    return KRVRectangle(m_origin, m_width * 60.0 / m_dpi, m_height * 60.0 / (m_dpi * m_aspect));
}

bool KRVPixmap::same_pixels_as(const KRVPixmap& other) const {
    if (m_width != other.m_width || m_height != other.m_height || m_spp != other.m_spp ||
        m_bps != other.m_bps || m_valid != other.m_valid) {
        return false;
    }
    if (is_empty()) {
        return true;
    }
    // Compares only the bytes of the pixels, so row padding, which borrowed cells may have, cannot
    // make equal images differ. Origin and dpi are not compared either.
    const size_t row = static_cast<size_t>(m_width) * inq_bytes_per_pixel();
    for (int y = 0; y < m_height; ++y) {
        if (std::memcmp(inq_row_RO(y), other.inq_row_RO(y), row) != 0) {
            return false;
        }
    }
    return true;
}
