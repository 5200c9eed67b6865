#include "compositor/core/CDataImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeOpArray.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/LargePages.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/MipMapSampling.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixmapImage.h"
#include "platform/rasterkit/RenderableImage.h"

namespace {

// Below this share of the drawn image falling on the target, only the part
// on the target is made from the mipmap.
constexpr double sub_rectangle_share = 0.8;

// Layers waiting to be drawn are laid over bands of about this many bytes
// of the pixmap, which stay in a core's cache while every layer passes.
constexpr std::ptrdiff_t band_bytes = 256 * 1024;
// Sub-rectangles made for waiting layers are drawn once they hold this
// much, so that many layers do not hold many copies at once.
constexpr std::int64_t waiting_bytes_limit = std::int64_t{64} << 20;

int rounded_length(const Vector2& v) {
    return static_cast<int>(v.length() + 0.5);
}

// What drawing a mipmap into a target reads.
struct LayerSource {
    // The level pixmap of the drawn size, or a part made from it; null for
    // a part drawn straight from the level's pixels (sampled).
    KRVPixmap* pixmap = nullptr;
    std::unique_ptr<KRVPixmap> made;
    MipMap::Part sampled;
    // Where the pixmap's (or the sampled part's) corners land: top-left,
    // top-right, bottom-right, bottom-left.
    Vector2 placed[4];

    bool is_sampled() const { return sampled.ringed != nullptr; }
    // The bytes held for this layer alone.
    std::int64_t inq_own_bytes() const {
        const KRVPixmap* own = made ? made.get() : sampled.ringed.get();
        return own == nullptr
                   ? 0
                   : static_cast<std::int64_t>(own->inq_bytes_per_row()) * own->inq_height();
    }
};

// What drawing mipmap m placed by corners into target reads: the level
// pixmap of the drawn size, or only the part of it on the target when less
// than sub_rectangle_share of the image falls there and the mipmap can make
// parts. A part whose pixmap would lie on whole pixels of a target of its
// own kind of pixels (as the part on the target always does, but for
// rounding) is drawn straight from the level's pixels, sample by sample, so
// that the part at the drawn size is never made; another part is made. False
// when there is nothing to draw.
bool source_for(MipMap* m, const Vector2 corners[4], const KRVPixmap& target, LayerSource* out) {
    const int w = rounded_length(corners[1] - corners[0]);
    const int h = rounded_length(corners[2] - corners[1]);
    for (int i = 0; i < 4; ++i) {
        out->placed[i] = corners[i];
    }
    if (m->does_support_subrectangle_creation() && w > 0 && h > 0) {
        const KRVRectangle frame = target.get_frame();
        const double share = frame.inq_width() * frame.inq_height() / (static_cast<double>(w) * h);
        bool ok = false;
        const Matrix33 to_unit = points_to_unit_square(corners[3], corners[2], corners[0], &ok);
        MipMap::Part part;
        if (share < sub_rectangle_share && ok) {
            const Vector2 origin = target.inq_origin();
            const Vector2 frame_corners[4] = {
                frame.inq_top_left() - origin, frame.inq_top_right() - origin,
                frame.inq_bottom_right() - origin, frame.inq_bottom_left() - origin};
            Vector2 points[4];
            for (int i = 0; i < 4; ++i) {
                points[i] = to_unit * frame_corners[i];
            }
            if (m->create_part(points, w, h, &part)) {
                const Matrix33 from_unit =
                    unit_square_to_points(corners[3], corners[2], corners[0]);
                for (int i = 0; i < 4; ++i) {
                    out->placed[i] = from_unit * points[i];
                }
                IntVector2 at;
                if (target.inq_samples_per_pixel() == 4 &&
                    target.inq_bits_per_sample() == part.ringed->inq_bits_per_sample() &&
                    AffineRenderer::whole_pixel_offset(part.width, part.height, out->placed[3],
                                                       out->placed[0], out->placed[1],
                                                       target.inq_height(), &at)) {
                    out->sampled = std::move(part);
                    return true;
                }
                out->made = std::make_unique<KRVPixmap>(part.width, part.height, 4,
                                                        part.ringed->inq_bits_per_sample());
                if (!out->made->inq_is_valid()) {
                    return false;
                }
                MipMapSampling::sample_ringed(*part.ringed, part.top_left, part.top_right,
                                              part.bottom_left, *out->made);
            }
        }
    }
    out->pixmap = out->made ? out->made.get() : m->inq_pixmap(w, h);
    if (out->pixmap != nullptr) {
        out->pixmap->load_data_if_needed();
    }
    return out->pixmap != nullptr;
}

// The rows of the bands waiting layers are laid over.
int band_rows(const KRVPixmap& target) {
    const int height = target.inq_height();
    return static_cast<int>(std::clamp<std::ptrdiff_t>(
        band_bytes / std::max<std::ptrdiff_t>(target.inq_bytes_per_row(), 1), 4,
        std::max(height, 4)));
}

// Memory for one band, kept by the thread from one use to the next (from
// frame to frame): fresh memory costs a page fault every few kilobytes,
// which counts when frames render side by side. A nested use on the same
// thread gets memory of its own.
class BandScratch {
  public:
    explicit BandScratch(std::size_t bytes) {
        if (t_in_use) {
            m_own.reset(new (std::nothrow) unsigned char[bytes]);
            m_cells = m_own.get();
            return;
        }
        if (t_bytes < bytes) {
            t_cells.reset();
            t_cells.reset(new (std::nothrow) unsigned char[bytes]);
            t_bytes = t_cells ? bytes : 0;
        }
        m_cells = t_cells.get();
        m_kept = m_cells != nullptr;
        t_in_use = m_kept;
    }
    ~BandScratch() {
        if (m_kept) {
            t_in_use = false;
        }
    }
    BandScratch(const BandScratch&) = delete;
    BandScratch& operator=(const BandScratch&) = delete;
    // Null without memory.
    unsigned char* inq_cells() const { return m_cells; }

  private:
    static thread_local std::unique_ptr<unsigned char[]> t_cells;
    static thread_local std::size_t t_bytes;
    static thread_local bool t_in_use;
    std::unique_ptr<unsigned char[]> m_own;
    unsigned char* m_cells = nullptr;
    bool m_kept = false;
};

thread_local std::unique_ptr<unsigned char[]> BandScratch::t_cells;
thread_local std::size_t BandScratch::t_bytes = 0;
thread_local bool BandScratch::t_in_use = false;

// A pixmap of the given size and type whose bytes are left unset (for
// pixmaps every byte of which is written before it is read). Invalid
// without memory, as a cleared one would be.
std::unique_ptr<KRVPixmap> unset_pixmap(int width, int height, PixType type) {
    int samples = 0, bits = 0;
    if (!KRVPixmap::sample_type_of(type, samples, bits) || width <= 0 || height <= 0) {
        return std::make_unique<KRVPixmap>(width, height, type);
    }
    const std::size_t row = static_cast<std::size_t>(width) * samples * (bits / 8);
    if (row > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height)) {
        return std::make_unique<KRVPixmap>(width, height, type);
    }
    auto* cells = new (std::nothrow) unsigned char[row * static_cast<std::size_t>(height)];
    if (cells == nullptr) {
        return std::make_unique<KRVPixmap>(width, height, type);
    }
    LargePages::advise(cells, row * static_cast<std::size_t>(height));
    return std::make_unique<KRVPixmap>(width, height, type, cells, true);
}

// Sets rows [y0, y1) of target transparent.
void clear_rows(KRVPixmap* target, int y0, int y1) {
    const std::size_t bytes =
        static_cast<std::size_t>(target->inq_width()) * target->inq_bytes_per_pixel();
    for (int y = y0; y < y1; ++y) {
        std::memset(target->inq_row(y), 0, bytes);
    }
}

// Lays source, placed by its corners, over target; shift moves the
// placement down (for a band of rows whose bottom lies shift rows above the
// whole target's).
void draw_placed(KRVPixmap* source, const Vector2 placed[4], bool high_quality, KRVPixmap* target,
                 double shift) {
    PixmapImage image(source);
    PixmapImage into(target);
    into.setHighQuality(high_quality);
    image.compositeAffine(placed[3].x, placed[3].y - shift, placed[0].x, placed[0].y - shift,
                          placed[1].x, placed[1].y - shift, into, 0);
}

// Where a sampled part's top-left pixel lands on target (shift as above);
// false when it misses the whole pixels it was taken for.
bool sampled_at(const LayerSource& layer, const KRVPixmap& target, double shift, IntVector2* at) {
    const Vector2 down(0, shift);
    return AffineRenderer::whole_pixel_offset(layer.sampled.width, layer.sampled.height,
                                              layer.placed[3] - down, layer.placed[0] - down,
                                              layer.placed[1] - down, target.inq_height(), at);
}

// Lays the layer over target (shift as above).
void draw_layer(const LayerSource& layer, bool high_quality, KRVPixmap* target, double shift) {
    if (!layer.is_sampled()) {
        draw_placed(layer.pixmap, layer.placed, high_quality, target, shift);
        return;
    }
    IntVector2 at;
    if (sampled_at(layer, *target, shift, &at)) {
        const MipMap::Part& p = layer.sampled;
        MipMapSampling::lay_ringed(*p.ringed, p.top_left, p.top_right, p.bottom_left, p.width,
                                   p.height, at, *target, false);
    }
}

// Lays the first layer into a band of rows [0, band->inq_height()) whose
// bytes are not yet set, for a band that holds nothing but its layers over
// transparent. "Over" adds nothing to a layer laid over transparent, so a
// layer moved by whole pixels at unit scale, of the band's own kind of
// pixels, is copied in, and a sampled part's samples are written in, and
// only the rest of the band cleared: no pass of clearing under it and none
// of blending. Any other layer is laid over the cleared band.
void lay_first(const LayerSource& layer, bool high_quality, KRVPixmap* band, double shift) {
    const int width = band->inq_width(), height = band->inq_height();
    const Vector2 down(0, shift);
    const KRVPixmap* source = layer.pixmap;
    IntVector2 at;
    int w = 0, h = 0;
    if (layer.is_sampled()) {
        w = layer.sampled.width;
        h = layer.sampled.height;
        if (!sampled_at(layer, *band, shift, &at)) {
            clear_rows(band, 0, height);
            return;
        }
    } else if (band->inq_samples_per_pixel() != 4 || source->inq_samples_per_pixel() != 4 ||
               source->inq_bits_per_sample() != band->inq_bits_per_sample() ||
               !source->inq_is_valid() || source->is_empty() ||
               !AffineRenderer::whole_pixel_offset(source->inq_width(), source->inq_height(),
                                                   layer.placed[3] - down, layer.placed[0] - down,
                                                   layer.placed[1] - down, height, &at)) {
        clear_rows(band, 0, height);
        draw_placed(layer.pixmap, layer.placed, high_quality, band, shift);
        return;
    } else {
        w = source->inq_width();
        h = source->inq_height();
    }
    // The part of the band the layer covers, worked out in 64 bits: the
    // layer may lie anywhere.
    auto within = [](std::int64_t v, int most) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, most));
    };
    const int x0 = within(at.x, width), x1 = within(std::int64_t{at.x} + w, width);
    const int y0 = within(at.y, height), y1 = within(std::int64_t{at.y} + h, height);
    if (x0 >= x1 || y0 >= y1) {
        clear_rows(band, 0, height);
        return;
    }
    clear_rows(band, 0, y0);
    clear_rows(band, y1, height);
    const std::size_t bpp = band->inq_bytes_per_pixel();
    const std::size_t left = static_cast<std::size_t>(x0) * bpp;
    const std::size_t covered = static_cast<std::size_t>(x1 - x0) * bpp;
    const std::size_t right = static_cast<std::size_t>(width - x1) * bpp;
    for (int y = y0; y < y1; ++y) {
        unsigned char* row = band->inq_row(y);
        std::memset(row, 0, left);
        if (!layer.is_sampled()) {
            std::memcpy(row + left,
                        source->inq_row_RO(y - at.y) + static_cast<std::size_t>(x0 - at.x) * bpp,
                        covered);
        }
        std::memset(row + left + covered, 0, right);
    }
    if (layer.is_sampled()) {
        const MipMap::Part& p = layer.sampled;
        MipMapSampling::lay_ringed(*p.ringed, p.top_left, p.top_right, p.bottom_left, p.width,
                                   p.height, at, *band, true);
    }
}

}  // namespace

struct CDataImage::WaitingDraw {
    LayerSource layer;
    bool high_quality = true;
    std::function<void()> release;

    // Whether drawing it band by band costs no more than drawing it whole:
    // a source the drawing would first convert (other samples or depth) or,
    // in high quality, reduce (a placement that shrinks it) would be
    // converted or reduced again for every band. A sampled part is sampled
    // only where a band needs it.
    bool by_bands(const KRVPixmap& target) const {
        if (layer.is_sampled()) {
            return true;
        }
        const KRVPixmap* source = layer.pixmap;
        const Vector2* placed = layer.placed;
        if (source->inq_samples_per_pixel() != 4 ||
            source->inq_bits_per_sample() != target.inq_bits_per_sample()) {
            return false;
        }
        if (!high_quality) {
            return true;
        }
        const int w = source->inq_width(), h = source->inq_height();
        if (w <= 0 || h <= 0) {
            return false;
        }
        // Source pixels per target pixel along each source axis, as the
        // drawing works them out, and its test for shrinking (a placement
        // off by rounding, a hair under unit scale, is not reduced).
        const Vector2 across = placed[1] - placed[0], down = placed[3] - placed[0];
        const double ax = across.x / w, ay = across.y / w, bx = down.x / h, by = down.y / h;
        const double det = ax * by - ay * bx;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) {
            return false;
        }
        const double ku = std::hypot(by / det, -bx / det), kv = std::hypot(-ay / det, ax / det);
        const double most = 1 + AffineRenderer::kShrinkTolerance;
        return ku <= most && kv <= most;
    }

    WaitingDraw() = default;
    WaitingDraw(const WaitingDraw&) = delete;
    WaitingDraw& operator=(const WaitingDraw&) = delete;
    ~WaitingDraw() {
        layer = LayerSource();
        if (release) {
            release();
        }
    }
};

CDataImage::CDataImage() = default;

CDataImage::~CDataImage() = default;

const CDataDescriptor* CDataImage::inq_desc_s() {
    // Registered on first use and kept to the end of the process, like every
    // data descriptor.
    static const CDataDescriptor* desc = new CDataDescriptor(
        "CDataImage", "BG/OL", 100, &CDataImage::new_data_s, true, nullptr, true);
    return desc;
}

CData* CDataImage::new_data_s() {
    return new CDataImage();
}

void CDataImage::set_generated_data(KRVPixmap* p) {
    m_composited = false;
    if (m_pixmap.get() != p) {
        drop_waiting();
        m_pixmap.reset(p);
    } else {
        draw_waiting();
    }
}

KRVPixmap* CDataImage::extract_pixmap() {
    draw_waiting();
    if (!m_pixmap) {
        return nullptr;
    }
    m_pixmap->set_origin(Vector2(0.0, 0.0));
    return m_pixmap.release();
}

KRVPixmap* CDataImage::create_pixmap(PixType type) {
    draw_waiting();
    return pixmap_of_box(type, true);
}

KRVPixmap* CDataImage::pixmap_of_box(PixType type, bool cleared) {
    const IntBBox& box = inq_image_ibbox_v();
    if (!m_pixmap) {
        if (cleared) {
            m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), type);
        } else {
            // Cleared later, a band at a time just before the waiting layers
            // go over the band: one pass through memory fewer.
            m_pixmap = unset_pixmap(box.get_width(), box.get_height(), type);
            m_unset = m_pixmap->inq_is_valid() && !m_pixmap->is_empty();
        }
    }
    m_pixmap->set_origin(Vector2(-box.x1(), -box.y1()));
    return m_pixmap.get();
}

KRVPixmap* CDataImage::create_pixmap(const KRVColour& colour, PixType type) {
    // Whatever waits would be covered by the colour.
    drop_waiting();
    const IntBBox& box = inq_image_ibbox_v();
    m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), type);
    m_pixmap->set_colour(colour);
    m_pixmap->set_origin(Vector2(-box.x1(), -box.y1()));
    return m_pixmap.get();
}

void CDataImage::set_generated_data(MipMap* m, const Vector2 corners[4], AbortPanel*) {
    m_composited = false;
    drop_waiting();
    m_pixmap.reset();
    const IntBBox& box = inq_image_ibbox_v();
    if (m == nullptr || box.is_empty() || box.get_width() == 0 || box.get_height() == 0) {
        return;
    }
    const Vector2 corner(box.x1(), box.y1());
    Vector2 placed[4];
    for (int i = 0; i < 4; ++i) {
        placed[i] = corners[i] - corner;
    }
    m_pixmap =
        std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), 4, inq_bits_per_sample());
    composite_generated_data(m, placed, m_pixmap.get());
}

void CDataImage::composite_generated_data(MipMap* m, const Vector2 corners[4], KRVPixmap* target) {
    if (m == nullptr || target == nullptr) {
        return;
    }
    LayerSource layer;
    if (!source_for(m, corners, *target, &layer)) {
        return;
    }
    draw_layer(layer, inq_high_quality(), target, 0.0);
    set_did_composite();
}

void CDataImage::composite_later(CDataImage* from, MipMap* m, const Vector2 corners[4],
                                 PixType type, std::function<void()> release) {
    auto draw = std::make_unique<WaitingDraw>();
    draw->release = std::move(release);
    KRVPixmap* target = pixmap_of_box(type, false);
    if (m == nullptr || from == nullptr || target == nullptr || !target->inq_is_valid()) {
        return;
    }
    if (!source_for(m, corners, *target, &draw->layer)) {
        return;
    }
    draw->high_quality = from->inq_high_quality();
    from->set_did_composite();
    m_waiting_bytes += draw->layer.inq_own_bytes();
    m_waiting.push_back(std::move(draw));
    if (m_waiting_bytes > waiting_bytes_limit) {
        draw_waiting();
    }
}

void CDataImage::draw_waiting() const {
    if (m_waiting.empty()) {
        if (m_unset) {
            m_unset = false;
            KRVPixmap* target = m_pixmap.get();
            PixelParallel::for_range(target->inq_height(), 16,
                                     [&](int y0, int y1) { clear_rows(target, y0, y1); });
        }
        return;
    }
    // Taken out first: the layers are released however the drawing ends.
    std::vector<std::unique_ptr<WaitingDraw>> draws = std::move(m_waiting);
    m_waiting.clear();
    m_waiting_bytes = 0;
    KRVPixmap* target = m_pixmap.get();
    bool clear = m_unset;
    m_unset = false;
    if (target == nullptr || !target->inq_is_valid() || target->is_empty()) {
        return;
    }
    std::size_t next = 0;
    while (next < draws.size()) {
        // A run of layers that can be drawn band by band, or one that cannot.
        std::size_t end = next;
        while (end < draws.size() && draws[end]->by_bands(*target)) {
            ++end;
        }
        // One layer passes over the pixmap once whatever the order (its
        // rows are shared over the threads by the drawing itself), unless
        // the pixmap is still to be cleared: clearing it band by band with
        // the drawing saves a pass.
        if (end - next < 2 && !(clear && end > next)) {
            if (clear) {
                PixelParallel::for_range(target->inq_height(), 16,
                                         [&](int y0, int y1) { clear_rows(target, y0, y1); });
                clear = false;
            }
            const WaitingDraw& d = *draws[next];
            draw_layer(d.layer, d.high_quality, target, 0.0);
            ++next;
            continue;
        }
        draw_by_bands(draws, next, end, target, clear);
        clear = false;
        next = end;
    }
}

void CDataImage::draw_by_bands(const std::vector<std::unique_ptr<WaitingDraw>>& draws,
                               std::size_t begin, std::size_t end, KRVPixmap* target, bool clear) {
    const int height = target->inq_height();
    const std::ptrdiff_t stride = target->inq_bytes_per_row();
    const int rows = band_rows(*target);
    const int bands = (height + rows - 1) / rows;
    // A band's drawing is the whole drawing restricted to its rows: a pixel's
    // sample depends only on where its centre lies in the placement, and a
    // placement moved by whole rows maps the band's centres where the whole
    // pixmap's map them.
    PixelParallel::for_range(bands, 1, [&](int first, int last) {
        for (int b = first; b < last; ++b) {
            const int y0 = b * rows;
            const int y1 = std::min(height, y0 + rows);
            KRVPixmap band(target->inq_width(), y1 - y0, target->inq_samples_per_pixel(),
                           target->inq_bits_per_sample(), target->inq_row(y0), false, stride);
            for (std::size_t i = begin; i < end; ++i) {
                const WaitingDraw& d = *draws[i];
                if (clear && i == begin) {
                    lay_first(d.layer, d.high_quality, &band, height - y1);
                } else {
                    draw_layer(d.layer, d.high_quality, &band, height - y1);
                }
            }
        }
    });
}

bool CDataImage::take_bands(const std::function<void(const KRVPixmap& band, int first_row)>& take) {
    KRVPixmap* target = m_pixmap.get();
    // Only a pixmap nothing has been drawn into yet holds exactly its
    // waiting layers over transparent.
    if (!m_unset || m_waiting.empty() || target == nullptr) {
        return false;
    }
    for (const auto& d : m_waiting) {
        if (!d->by_bands(*target)) {
            return false;
        }
    }
    const int width = target->inq_width(), height = target->inq_height();
    const int samples = target->inq_samples_per_pixel(), bits = target->inq_bits_per_sample();
    const std::ptrdiff_t stride = target->inq_bytes_per_row();
    const int rows = band_rows(*target);
    const int bands = (height + rows - 1) / rows;
    std::atomic<bool> no_memory{false};
    PixelParallel::for_range(bands, 1, [&](int first, int last) {
        BandScratch scratch(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
        unsigned char* cells = scratch.inq_cells();
        if (cells == nullptr) {
            no_memory = true;
            return;
        }
        for (int b = first; b < last && !no_memory; ++b) {
            const int y0 = b * rows;
            const int y1 = std::min(height, y0 + rows);
            KRVPixmap band(width, y1 - y0, samples, bits, cells, false, stride);
            bool first = true;
            for (const auto& d : m_waiting) {
                if (first) {
                    lay_first(d->layer, d->high_quality, &band, height - y1);
                    first = false;
                } else {
                    draw_layer(d->layer, d->high_quality, &band, height - y1);
                }
            }
            take(band, y0);
        }
    });
    if (no_memory) {
        return false;
    }
    drop_waiting();
    m_pixmap.reset();
    return true;
}

void CDataImage::drop_waiting() const {
    m_unset = false;
    m_waiting.clear();
    m_waiting_bytes = 0;
}

void CDataImage::composite_generated_data(RenderableImage* image, const Vector2 corners[4],
                                          KRVPixmap* target) {
    if (image != nullptr && target != nullptr) {
        PixmapImage into(target);
        into.setHighQuality(inq_high_quality());
        image->compositeAffine(corners[3].x, corners[3].y, corners[0].x, corners[0].y, corners[1].x,
                               corners[1].y, into, 0);
    }
    set_did_composite();
}

void CDataImage::composite_generated_data(KRVPixmap* source, KRVPixmap* target) {
    if (source != nullptr && target != nullptr) {
        PixmapImage image(source);
        PixmapImage into(target);
        into.setHighQuality(inq_high_quality());
        image.compositeAt(0.0, 0.0, into);
    }
    set_did_composite();
}

void CDataImage::clear_generated_data() {
    if (m_composited) {
        return;
    }
    drop_waiting();
    m_pixmap.reset();
}

void CDataImage::reset_data() {
    clear_immediate_data();
    m_composited = false;
    drop_waiting();
    m_pixmap.reset();
}

void CDataImage::copy_generated_data_to(CData* d, AbortPanel*) {
    auto* image = dynamic_cast<CDataImage*>(d);
    if (image == nullptr || image == this) {
        return;
    }
    if (!m_composited || m_pixmap) {
        image->set_generated_data(extract_pixmap());
    } else {
        image->set_did_composite();
    }
}

void CDataImage::union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel) {
    if (inq_image_ibbox_v().is_empty()) {
        return;
    }
    union_generated_data_from(inputs, panel, sort_input_order(inputs));
}

void CDataImage::union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                           IntArray* order) {
    std::unique_ptr<IntArray> owned(order);
    if (m_pixmap) {
        m_composited = true;
        return;
    }
    if (inputs == nullptr || order == nullptr || inq_image_ibbox_v().is_empty()) {
        return;
    }
    // Inputs that drew straight into a consumer further down leave nothing
    // to combine here; only the mark goes on.
    for (int i = 0; i < inputs->inq_n_nodes(); ++i) {
        auto* input = dynamic_cast<CDataImage*>(inputs->inq_data(i));
        if (input != nullptr && input->m_composited) {
            m_composited = true;
            return;
        }
    }
    for (int i = 0; i < order->count(); ++i) {
        if (panel != nullptr && panel->inq_user_abort()) {
            return;
        }
        union_generated_data_from(inputs->inq_data(order->inq(i)), panel);
    }
}

void CDataImage::union_generated_data_from(CData* d, AbortPanel*) {
    auto* input = dynamic_cast<CDataImage*>(d);
    if (input == nullptr || input == this) {
        return;
    }
    // Whatever is not taken over below is deleted with this holder.
    std::unique_ptr<KRVPixmap> pixmap(input->extract_pixmap());
    if (input->m_composited) {
        if (!m_pixmap) {
            m_composited = true;
        }
        return;
    }
    const IntBBox& in_box = input->inq_image_ibbox_v();
    if (!pixmap || in_box.is_empty()) {
        return;
    }
    const IntBBox& box = inq_image_ibbox_v();
    const IntVector2 offset(in_box.get_top_left().x - box.get_top_left().x,
                            box.get_top_left().y - in_box.get_top_left().y);
    draw_waiting();
    if (m_pixmap) {
        m_pixmap->composite(*pixmap, offset);
    } else if (in_box == box) {
        m_pixmap = std::move(pixmap);
    } else {
        m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), 4,
                                               inq_bits_per_sample());
        m_pixmap->copy(*pixmap, offset);
    }
}
