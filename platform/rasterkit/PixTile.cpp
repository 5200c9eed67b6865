/*
 * Keeps a grid of slots that are filled on demand by a source callback, by views into one whole
 * pixmap, or by tiles handed in. Locking a tile makes it if absent and counts the lock; unlocking
 * lowers the count and, over the memory limit, drops the idle tiles used longest ago. Only tiles
 * that a source made count towards that limit. Area copies and the difference of two sets are
 * built on these locks, one tile at a time, so they never need the whole image in one piece.
 */
#include "platform/rasterkit/PixTile.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/PixelRows.h"

namespace {

std::int64_t default_limit() {
    // Held to between 64 MB and 1048576 MB, whatever the default says; the upper end is 2^40
    // bytes, hence the 64-bit shift below.
    int mb = std::clamp(KRVDefaults::inq_default("ImageCacheMB", 1024), 64, 1 << 20);
    return static_cast<std::int64_t>(mb) << 20;
}

std::int64_t bytes_of(const KRVPixmap& p) {
    // Used both to add and to subtract a tile, so the running total balances as tiles come and go.
    return static_cast<std::int64_t>(p.inq_width()) * p.inq_height() * p.inq_bytes_per_pixel();
}

}  // namespace

PixTile::PixTile(int width, int height, int samples_per_pixel, int bits_per_sample, int edge,
                 int level)
    : m_width(width),
      m_height(height),
      m_spp(samples_per_pixel),
      m_bps(bits_per_sample),
      m_edge(edge),
      m_level(level),
      m_limit(default_limit()) {
    m_valid = width > 0 && height > 0 && edge > 0 &&
              KRVPixmap::pixel_type_of(samples_per_pixel, bits_per_sample) >= 0;
    if (!m_valid) {
        // A zero size leaves the grid without columns or rows, so every tile lookup on such a set
        // fails its range check.
        m_width = m_height = 0;
        return;
    }
    // Rounds up so that a partial tile gets a column: width 600 with edge 256 gives 3 columns, the
    // last 88 pixels wide.
    m_columns = (width + edge - 1) / edge;
    m_rows = (height + edge - 1) / edge;
    // The slots are not resized after this, so pointers to them stay good while a source runs and
    // locks other tiles.
    m_slots.resize(static_cast<std::size_t>(m_columns) * m_rows);
}

// A null pixmap is passed on as size 0, which makes the delegated constructor mark the set
// invalid.
PixTile::PixTile(KRVPixmap* pixmap, bool take_pixmap, int edge, int level)
    : PixTile(pixmap ? pixmap->inq_width() : 0, pixmap ? pixmap->inq_height() : 0,
              pixmap ? pixmap->inq_samples_per_pixel() : 0,
              pixmap ? pixmap->inq_bits_per_sample() : 0, edge, level) {
    // Ownership is taken before the validity check, so a pixmap that is refused is still freed
    // with the set.
    if (take_pixmap) {
        m_owned_whole.reset(pixmap);
    }
    // The first test also covers a null pixmap, so the second never dereferences one.
    if (!m_valid || !pixmap->inq_is_valid()) {
        m_valid = false;
        return;
    }
    m_whole = pixmap;
    m_dpi = pixmap->inq_dpi();
    m_aspect = pixmap->inq_aspect();
    m_origin = pixmap->inq_origin();
    m_placed = true;
    // Tiles are views of the pixmap's rows: no pixels are copied.
    m_source = [](PixTile& set, int column, int row) {
        KRVPixmap* whole = set.m_whole;
        int x = column * set.m_edge;
        int y = row * set.m_edge;
        auto* cells = const_cast<unsigned char*>(whole->inq_row_RO(y)) +
                      static_cast<std::size_t>(x) * whole->inq_bytes_per_pixel();
        // Passing the whole pixmap's row stride makes each step down the view skip the pixels of
        // the neighbouring tiles.
        return std::make_unique<KRVPixmap>(set.inq_tile_width(column), set.inq_tile_height(row),
                                           set.m_spp, set.m_bps, cells, false,
                                           whole->inq_bytes_per_row());
    };
}

PixTile::~PixTile() = default;

int PixTile::inq_tile_width(int column) const {
    if (column < 0 || column >= m_columns) {
        return 0;
    }
    return std::min(m_edge, m_width - column * m_edge);
}

int PixTile::inq_tile_height(int row) const {
    if (row < 0 || row >= m_rows) {
        return 0;
    }
    return std::min(m_edge, m_height - row * m_edge);
}

// Slots are stored row by row. Callers hold m_mutex while they use the result.
PixTile::Slot* PixTile::slot(int column, int row) {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) {
        return nullptr;
    }
    return &m_slots[static_cast<std::size_t>(row) * m_columns + column];
}

void PixTile::set_source(Source source) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Tiles already made stay as they are; the new source serves only slots that are empty when
    // locked.
    m_source = std::move(source);
}

KRVPixmap* PixTile::lock_tile(int column, int row) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    Slot* s = slot(column, row);
    if (s == nullptr) {
        return nullptr;
    }
    if (!s->pixmap) {
        if (!m_source) {
            return nullptr;
        }
        std::unique_ptr<KRVPixmap> made = m_source(*this, column, row);
        // A tile of the wrong size or type is discarded and its slot stays empty, so a later lock
        // asks the source again.
        if (!made || !made->inq_is_valid() || made->inq_width() != inq_tile_width(column) ||
            made->inq_height() != inq_tile_height(row) || made->inq_samples_per_pixel() != m_spp ||
            made->inq_bits_per_sample() != m_bps) {
            return nullptr;
        }
        s->pixmap = std::move(made);
        // Views of a whole pixmap hold no pixels of their own and are not counted.
        if (m_whole == nullptr) {
            m_in_use += bytes_of(*s->pixmap);
        }
    }
    ++s->locks;
    // The tick grows with each successful lock and gives the order in which idle tiles are
    // dropped.
    s->last_use = ++m_tick;
    return s->pixmap.get();
}

void PixTile::unlock_tile(int column, int row) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    Slot* s = slot(column, row);
    // An unlock without a matching lock is ignored, so the count cannot fall below zero.
    if (s == nullptr || s->locks == 0) {
        return;
    }
    --s->locks;
    if (m_in_use > m_limit) {
        drop_idle_tiles();
    }
}

bool PixTile::set_tile(int column, int row, std::unique_ptr<KRVPixmap> pixmap) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    Slot* s = slot(column, row);
    // A locked tile cannot be replaced, since someone still holds a pointer to its pixmap.
    if (s == nullptr || !pixmap || !pixmap->inq_is_valid() || s->locks > 0 ||
        pixmap->inq_width() != inq_tile_width(column) ||
        pixmap->inq_height() != inq_tile_height(row) || pixmap->inq_samples_per_pixel() != m_spp ||
        pixmap->inq_bits_per_sample() != m_bps) {
        return false;
    }
    // The replaced tile leaves the total only if it was counted in the first place; the new one is
    // kept and so is never added.
    if (s->pixmap && m_whole == nullptr && !s->kept) {
        m_in_use -= bytes_of(*s->pixmap);
    }
    s->pixmap = std::move(pixmap);
    s->kept = true;
    return true;
}

void PixTile::drop_idle_tiles() {
    // Without a source a dropped tile could not be made again, and dropping views would free no
    // pixels.
    if (!m_source || m_whole != nullptr) {
        return;
    }
    std::vector<Slot*> idle;
    for (Slot& s : m_slots) {
        if (s.pixmap && s.locks == 0 && !s.kept) {
            idle.push_back(&s);
        }
    }
    std::sort(idle.begin(), idle.end(),
              [](const Slot* a, const Slot* b) { return a->last_use < b->last_use; });
    for (Slot* s : idle) {
        // Stops as soon as the total fits, so the most recently used tiles survive.
        if (m_in_use <= m_limit) {
            break;
        }
        m_in_use -= bytes_of(*s->pixmap);
        s->pixmap.reset();
    }
}

void PixTile::set_memory_limit(std::int64_t bytes) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // A negative limit counts as 0.
    m_limit = std::max<std::int64_t>(bytes, 0);
    drop_idle_tiles();
}

std::int64_t PixTile::inq_memory_in_use() const {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_in_use;
}

void PixTile::set_dpi(double dpi, double aspect) {
    if (dpi > 0 && std::isfinite(dpi) && aspect > 0 && std::isfinite(aspect)) {
        m_dpi = dpi;
        m_aspect = aspect;
        m_placed = true;
    }
}

void PixTile::set_origin(const Vector2& origin) {
    m_origin = origin;
    m_placed = true;
}

bool PixTile::copy_area_to(int x0, int y0, int x1, int y1, KRVPixmap& dest, int dx, int dy) {
    const int cx0 = std::max(x0, 0);
    const int cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, m_width);
    const int cy1 = std::min(y1, m_height);
    // An area wholly outside the image is a success with nothing copied.
    if (cx0 >= cx1 || cy0 >= cy1) {
        return true;
    }
    // The end is exclusive, hence the minus 1: an area ending at 256 with edge 256 stops in tile 0
    // and does not make tile 1.
    for (int row = cy0 / m_edge; row <= (cy1 - 1) / m_edge; ++row) {
        for (int column = cx0 / m_edge; column <= (cx1 - 1) / m_edge; ++column) {
            KRVPixmap* tile = lock_tile(column, row);
            if (tile == nullptr) {
                // Tiles copied before the failure remain in dest.
                return false;
            }
            const int tx = column * m_edge;
            const int ty = row * m_edge;
            const int ax = std::max(cx0, tx);
            const int ay = std::max(cy0, ty);
            const int bx = std::min(cx1, tx + tile->inq_width());
            const int by = std::min(cy1, ty + tile->inq_height());
            // The target is measured from the unclipped x0 and y0, so clipping does not shift the
            // image: with x0 = -10 and dx = 0, image column 0 lands at dest column 10.
            dest.copyRect(*tile, ax - tx, ay - ty, bx - ax, by - ay, dx + ax - x0, dy + ay - y0);
            unlock_tile(column, row);
        }
    }
    return true;
}

PixTile* PixTile::difference(PixTile* other, int image_threshold, int alpha_threshold, int mode) {
    (void)mode;
    // Grey may only be compared with grey and colour with colour, at equal depth; alpha channels
    // and tile edges may differ.
    if (other == nullptr || !m_valid || !other->m_valid || other->m_width != m_width ||
        other->m_height != m_height || (m_spp >= 3) != (other->m_spp >= 3) ||
        other->m_bps != m_bps) {
        return nullptr;
    }
    const int out_spp = m_spp >= 3 ? 4 : 2;
    auto result = std::make_unique<PixTile>(m_width, m_height, out_spp, m_bps, m_edge, m_level);
    if (m_placed) {
        result->set_dpi(m_dpi, m_aspect);
        result->set_origin(m_origin);
    }
    const double a = std::clamp(image_threshold, 0, 255);
    // Raising b to at least a keeps the ramp from running backwards.
    const double b = std::max(a, static_cast<double>(std::clamp(alpha_threshold, 0, 255)));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int tw = inq_tile_width(column);
            const int th = inq_tile_height(row);
            const int x0 = column * m_edge;
            const int y0 = row * m_edge;
            // Both sets are read as 16-bit RGBA over the same image area, which hides differences
            // in their alpha and tile grids.
            KRVPixmap first(tw, th, kPixTypeRGBA16);
            KRVPixmap second(tw, th, kPixTypeRGBA16);
            auto out = std::make_unique<KRVPixmap>(tw, th, out_spp, m_bps);
            if (!first.inq_is_valid() || !second.inq_is_valid() || !out->inq_is_valid() ||
                !copy_area_to(x0, y0, x0 + tw, y0 + th, first, 0, 0) ||
                !other->copy_area_to(x0, y0, x0 + tw, y0 + th, second, 0, 0)) {
                return nullptr;
            }
            std::vector<uint16_t> wide(static_cast<std::size_t>(tw) * 4);
            for (int y = 0; y < th; ++y) {
                auto* p = reinterpret_cast<const uint16_t*>(first.inq_row_RO(y));
                auto* q = reinterpret_cast<const uint16_t*>(second.inq_row_RO(y));
                for (int x = 0; x < tw; ++x) {
                    const uint16_t* s1 = p + 4 * x;
                    const uint16_t* s2 = q + 4 * x;
                    int d16 = 0;
                    for (int c = 0; c < 3; ++c) {
                        d16 = std::max(d16, std::abs(static_cast<int>(s1[c]) - s2[c]));
                    }
                    // Brings a 16-bit difference to the 0..255 scale of the thresholds, as 65535 /
                    // 257 = 255.
                    double d = d16 / 257.0;
                    // With a = 10 and b = 30, d = 20 gives 0.5. When a equals b the first two
                    // tests catch every d, so the division by zero is never reached.
                    double alpha = d <= a ? 1.0 : (d >= b ? 0.0 : (b - d) / (b - a));
                    uint16_t* o = &wide[static_cast<std::size_t>(x) * 4];
                    for (int c = 0; c < 3; ++c) {
                        // The mean is multiplied by alpha, so the stored colour is premultiplied
                        // and cannot exceed its alpha.
                        o[c] = static_cast<uint16_t>(std::lround((s1[c] + s2[c]) * 0.5 * alpha));
                    }
                    o[3] = static_cast<uint16_t>(std::lround(alpha * 65535.0));
                }
                PixelRows::store_wide(wide.data(), tw, out->inq_row(y), out_spp, m_bps);
            }
            result->set_tile(column, row, std::move(out));
        }
    }
    // Until here the unique_ptr frees the partial result on an early return.
    return result.release();
}
