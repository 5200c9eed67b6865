/*
 * Serves an image as a chain of ever smaller levels, those below the first made on request by
 * shrinking the one above and kept until release_levels. set_geometry has to come first, since it
 * fixes the sizes and the slots in m_levels that the rest relies on. Whole levels come from
 * level_locked under m_mutex, which is recursive because the methods holding it call others that
 * lock it again. Scaled copies and parallelogram cuts go through read_part instead, which gathers
 * just the level pixels they need into a ringed buffer to be sampled. A failure kept by set_failed
 * stops both paths until clear_failure.
 */
#include "platform/rasterkit/MipMap.h"

#include <algorithm>
#include <cmath>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/MipMapSampling.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"

MipMap::MipMap() = default;

MipMap::~MipMap() {
    release_levels();
}

// True once the geometry is known and nothing has failed; it does not mean that any pixels are in
// memory yet.
bool MipMap::inq_is_loaded() const {
    return !m_failed.load() && m_width > 0 && m_height > 0;
}

KRVString MipMap::inq_error_msg() const {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_message;
}

void MipMap::set_failed(const KRVString& message) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_message = message;
    m_failed.store(true);
}

void MipMap::clear_failure() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_message = KRVString();
    m_failed.store(false);
}

void MipMap::set_geometry(int width, int height, int spp, int bps, double dpi_x, double dpi_y) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Must run before m_levels is cleared: clearing alone would free the pixmaps but leave their
    // bytes in the account.
    release_levels();
    m_width = width;
    m_height = height;
    m_spp = spp;
    m_bps = bps;
    m_own_dpi = dpi_x > 0 && std::isfinite(dpi_x);
    m_dpi = m_own_dpi ? dpi_x : 60.0;
    // The aspect is vertical over horizontal resolution, so m_dpi * m_aspect gives back dpi_y: 300
    // by 150 dpi is kept as 300 and 0.5. A missing or unusable dpi_y means square pixels.
    m_aspect = (m_own_dpi && dpi_y > 0 && std::isfinite(dpi_y)) ? dpi_y / dpi_x : 1.0;
    m_levels.clear();
    m_levels.resize(static_cast<std::size_t>(ImageFileAccess::level_count(width, height)));
}

// The frame is measured in sixtieths of an inch: 1200 pixels at 300 dpi are 240 units wide. Until
// an origin is set, the frame is centred on (0, 0).
KRVRectangle MipMap::get_frame() const {
    double w = m_width * 60.0 / m_dpi;
    double h = m_height * 60.0 / (m_dpi * m_aspect);
    if (m_has_origin) {
        return KRVRectangle(m_origin, w, h);
    }
    return KRVRectangle(Vector2(-w / 2, -h / 2), w, h);
}

// level_locked copies the origin into a level when it makes it, so levels made earlier keep the
// one they were given.
void MipMap::set_frame_origin(const Vector2& origin) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_origin = origin;
    m_has_origin = true;
}

KRVPixmap* MipMap::held_level(int) {
    return nullptr;
}

int MipMap::inq_level_count() const {
    return m_width > 0 && m_height > 0 ? ImageFileAccess::level_count(m_width, m_height) : 0;
}

int MipMap::inq_level_width(int level) const {
    return ImageFileAccess::level_size(m_width, level);
}

int MipMap::inq_level_height(int level) const {
    return ImageFileAccess::level_size(m_height, level);
}

// Finds the smallest level that still covers w x h in both directions, so that sampling from it
// does not enlarge. With widths of 1000, 500 and 250, and heights to match, a request 300 wide
// gets the 500 level; one larger than the image gets level 0.
int MipMap::inq_level_for_size(int w, int h) const {
    int best = 0;
    int n = inq_level_count();
    for (int level = 1; level < n; ++level) {
        if (inq_level_width(level) < w || inq_level_height(level) < h) {
            break;
        }
        best = level;
    }
    return best;
}

// Moves the bytes already held from the old account to the new one, so that neither is left with a
// wrong total. Null detaches the image from accounting.
void MipMap::set_memory_account(std::atomic<std::int64_t>* account) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_account != nullptr) {
        m_account->fetch_sub(static_cast<std::int64_t>(m_bytes.load()));
    }
    m_account = account;
    if (m_account != nullptr) {
        m_account->fetch_add(static_cast<std::int64_t>(m_bytes.load()));
    }
}

void MipMap::account(std::int64_t delta) {
    // A negative delta wraps round when cast to the unsigned type, and the addition wraps it back,
    // so adding -100 takes 100 off.
    m_bytes.fetch_add(static_cast<std::size_t>(delta));
    if (m_account != nullptr) {
        m_account->fetch_add(delta);
    }
}

// Pointers handed out earlier for levels kept in m_levels dangle after this. The slots themselves
// stay, so a level can be made again on the next request.
void MipMap::release_levels() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    std::int64_t freed = 0;
    for (auto& level : m_levels) {
        if (level) {
            freed += static_cast<std::int64_t>(level->inq_bytes_per_row()) * level->inq_height();
            level.reset();
        }
    }
    if (freed != 0) {
        account(-freed);
    }
}

bool MipMap::make_level(int level, KRVPixmap& into) {
    // Level 0 has nothing above it to shrink from, so its pixels have to come from somewhere other
    // than this method.
    if (level <= 0) {
        return false;
    }
    // This recurses through level_locked until it meets a level that is present, and each level
    // made on the way is kept: asking for level 3 leaves levels 1 and 2 in memory too.
    KRVPixmap* above = level_locked(level - 1);
    if (above == nullptr) {
        return false;
    }
    MipMapSampling::box_shrink(*above, into);
    return true;
}

// Callers hold m_mutex. Null means a level out of range, an earlier failure, or a level that could
// not be made.
KRVPixmap* MipMap::level_locked(int level) {
    if (level < 0 || level >= static_cast<int>(m_levels.size()) || m_failed.load()) {
        return nullptr;
    }
    if (m_levels[level]) {
        return m_levels[level].get();
    }
    // A pixmap from held_level is passed on as it is: it is neither stored in m_levels nor added
    // to the account here.
    if (KRVPixmap* held = held_level(level)) {
        return held;
    }
    // make_level writes every byte (or fails): a level of a large image is
    // not cleared first only to be overwritten.
    std::unique_ptr<KRVPixmap> pixmap =
        KRVPixmap::make_unset(inq_level_width(level), inq_level_height(level), m_spp, m_bps);
    if (!pixmap->inq_is_valid()) {
        // Running out of memory on one level fails the whole image, so later requests return at
        // once until clear_failure.
        set_failed("Not enough memory for the image");
        return nullptr;
    }
    if (!make_level(level, *pixmap)) {
        return nullptr;
    }
    // A level covers the same frame as the image.
    KRVRectangle frame = get_frame();
    double scale = static_cast<double>(pixmap->inq_width()) / m_width;
    // Rounding can shrink the two directions by different amounts, so the aspect is corrected as
    // well. If a 5 x 4 image at 300 dpi has a 3 x 2 level, the scale is 0.6 and the aspect 0.5 /
    // 0.6; the level then has 180 dpi across and 150 down.
    double level_aspect = m_aspect * (static_cast<double>(pixmap->inq_height()) / m_height) /
                          (static_cast<double>(pixmap->inq_width()) / m_width);
    pixmap->set_dpi(m_dpi * scale, level_aspect);
    pixmap->set_origin(frame.inq_bottom_left());
    account(static_cast<std::int64_t>(pixmap->inq_bytes_per_row()) * pixmap->inq_height());
    m_levels[level] = std::move(pixmap);
    return m_levels[level].get();
}

// The lock ends with the call but the pointer lives on: a level kept in m_levels must not be
// released while a caller still uses it.
KRVPixmap* MipMap::inq_level_pixmap(int level) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return level_locked(level);
}

KRVPixmap* MipMap::inq_pixmap() {
    return inq_level_pixmap(0);
}

KRVPixmap* MipMap::inq_pixmap(int w, int h) {
    return inq_level_pixmap(inq_level_for_size(w, h));
}

bool MipMap::load_data_if_needed() {
    return inq_pixmap() != nullptr;
}

bool MipMap::does_support_subrectangle_creation() const {
    return true;
}

// Makes the whole level in order to copy a piece of it. The clearing first leaves transparent
// whatever the copy does not reach.
bool MipMap::read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into) {
    KRVPixmap* whole = inq_level_pixmap(level);
    if (whole == nullptr) {
        return false;
    }
    into.set_colour(KRVColour(0, 0, 0, 0));
    into.copyRect(*whole, x0, y0, x1 - x0, y1 - y0, 0, 0);
    return true;
}

// Looks without making anything, so that read_part can use a level already in memory and otherwise
// read only the region it needs.
KRVPixmap* MipMap::held_pixmap(int level) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (level < 0 || level >= static_cast<int>(m_levels.size())) {
        return nullptr;
    }
    if (m_levels[level]) {
        return m_levels[level].get();
    }
    return held_level(level);
}

// Corners are in level pixels, y downwards. part is written only at the very end, so a false
// return leaves it as it was.
bool MipMap::read_part(int level, const Vector2& top_left, const Vector2& top_right,
                       const Vector2& bottom_left, int out_w, int out_h, bool whole_image,
                       Part* part) {
    // The sides are checked first, and the product is taken in 64 bits so that it cannot overflow
    // an int.
    if (out_w < 1 || out_h < 1 || out_w > max_side || out_h > max_side ||
        static_cast<std::uint64_t>(out_w) * out_h > max_pixels) {
        return false;
    }
    int lw = inq_level_width(level);
    int lh = inq_level_height(level);
    // The level pixels the parallelogram touches, with a pixel to spare for
    // the bilinear neighbours.
    Vector2 bottom_right = top_right + (bottom_left - top_left);
    double min_x = std::min({top_left.x, top_right.x, bottom_left.x, bottom_right.x});
    double max_x = std::max({top_left.x, top_right.x, bottom_left.x, bottom_right.x});
    double min_y = std::min({top_left.y, top_right.y, bottom_left.y, bottom_right.y});
    double max_y = std::max({top_left.y, top_right.y, bottom_left.y, bottom_right.y});
    if (!(std::isfinite(min_x) && std::isfinite(max_x) && std::isfinite(min_y) &&
          std::isfinite(max_y))) {
        return false;
    }
    // Clamping comes before the cast, as a double outside the range of int has no defined
    // conversion. Corners from 10.3 to 20.6 give x0 = 9 and x1 = 22, thus 13 columns in a buffer
    // 15 wide. A shape wholly off the level gives an empty range, and only the ring remains.
    int x0 = static_cast<int>(std::clamp(std::floor(min_x) - 1, 0.0, static_cast<double>(lw)));
    int y0 = static_cast<int>(std::clamp(std::floor(min_y) - 1, 0.0, static_cast<double>(lh)));
    int x1 = static_cast<int>(std::clamp(std::ceil(max_x) + 1, 0.0, static_cast<double>(lw)));
    int y1 = static_cast<int>(std::clamp(std::ceil(max_y) + 1, 0.0, static_cast<double>(lh)));
    const int rw = std::max(0, x1 - x0), rh = std::max(0, y1 - y0);
    std::unique_ptr<KRVPixmap> ringed = KRVPixmap::make_unset(rw + 2, rh + 2, 4, m_bps);
    if (!ringed->inq_is_valid()) {
        return false;
    }
    const std::ptrdiff_t bpp = ringed->inq_bytes_per_pixel();
    if (rw > 0 && rh > 0) {
        // Nothing outside the part read is sampled except outside the level,
        // which the ring stands for.
        if (const KRVPixmap* whole = held_pixmap(level)) {
            const std::ptrdiff_t from = std::ptrdiff_t{x0} * whole->inq_bytes_per_pixel();
            // Each row writes only its own row of the buffer, so the threads need no lock between
            // them.
            PixelParallel::for_range(rh, 16, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    PixelRows::convert(whole->inq_row_RO(y0 + y) + from, m_spp, m_bps, rw,
                                       ringed->inq_row(y + 1) + bpp, 4, m_bps);
                }
            });
        } else if (m_spp == 4) {
            // This pixmap is a window on the buffer's inside, past the ring and with the buffer's
            // row stride, so read_region puts the pixels straight in place.
            KRVPixmap inside(rw, rh, 4, m_bps, ringed->inq_row(1) + bpp, false,
                             ringed->inq_bytes_per_row());
            if (!read_region(level, x0, y0, x1, y1, inside)) {
                return false;
            }
        } else {
            // With another sample count the rows do not match the four-sample buffer, so they are
            // read in their own layout and then widened.
            KRVPixmap read(rw, rh, m_spp, m_bps);
            if (!read.inq_is_valid() || !read_region(level, x0, y0, x1, y1, read)) {
                return false;
            }
            for (int y = 0; y < rh; ++y) {
                PixelRows::convert(read.inq_row_RO(y), m_spp, m_bps, rw,
                                   ringed->inq_row(y + 1) + bpp, 4, m_bps);
            }
        }
    }
    MipMapSampling::set_ring(*ringed, whole_image);
    // The corners now count from the first pixel inside the ring, not from the buffer's own
    // corner, which lies one pixel further up and left.
    const Vector2 shift(x0, y0);
    part->ringed = std::move(ringed);
    part->top_left = top_left - shift;
    part->top_right = top_right - shift;
    part->bottom_left = bottom_left - shift;
    part->width = out_w;
    part->height = out_h;
    return true;
}

// Scales the whole image to exactly w x h, keeping its sample layout. The caller owns the result.
KRVPixmap* MipMap::get_allocated_pixmap(int w, int h) {
    if (w < 1 || h < 1 || !inq_is_loaded()) {
        return nullptr;
    }
    int level = inq_level_for_size(w, h);
    int lw = inq_level_width(level);
    int lh = inq_level_height(level);
    Part part;
    if (!read_part(level, Vector2(0, 0), Vector2(lw, 0), Vector2(0, lh), w, h, true, &part)) {
        return nullptr;
    }
    auto p = std::make_unique<KRVPixmap>(w, h, m_spp, m_bps);
    if (!p->inq_is_valid()) {
        return nullptr;
    }
    MipMapSampling::sample_ringed(*part.ringed, part.top_left, part.top_right, part.bottom_left,
                                  *p);
    p->set_origin(inq_origin());
    // The copy covers the same frame as the image, so its resolution follows its size: 3000 pixels
    // at 300 dpi scaled to 1000 become 100 dpi.
    p->set_dpi(m_dpi * w / m_width,
               m_aspect * (static_cast<double>(h) / m_height) / (static_cast<double>(w) / m_width));
    return p.release();
}

// points are in the unit square with y up: top left, top right, then bottom left at index 3.
// points[2] is not read, as the other three fix the parallelogram.
bool MipMap::create_part(const Vector2 points[4], int w, int h, Part* part) {
    if (points == nullptr || part == nullptr || w < 1 || h < 1 || !inq_is_loaded()) {
        return false;
    }
    // Size of the part at the scale of a w x h whole image.
    Vector2 across = points[1] - points[0];
    Vector2 down = points[3] - points[0];
    // For w = 400 and h = 200, a top edge of (0.5, 0) and a left edge of (0, -0.5) give a part of
    // 200 x 100 pixels.
    double out_w = std::hypot(across.x * w, across.y * h);
    double out_h = std::hypot(down.x * w, down.y * h);
    // Written as a negated test so that NaN is refused too. The upper limits keep the rounding
    // below within int.
    if (!(out_w >= 0.5 && out_h >= 0.5) || out_w > max_side || out_h > max_side) {
        return false;
    }
    int pw = std::max(1, static_cast<int>(std::lround(out_w)));
    int ph = std::max(1, static_cast<int>(std::lround(out_h)));
    // The level is chosen for the whole image's size, not the part's, because w x h sets the scale
    // at which the part is seen.
    int level = inq_level_for_size(w, h);
    int lw = inq_level_width(level);
    int lh = inq_level_height(level);
    // Unit square (y up) to level pixels (y down from the top).
    auto to_level = [&](const Vector2& u) { return Vector2(u.x * lw, (1.0 - u.y) * lh); };
    return read_part(level, to_level(points[0]), to_level(points[1]), to_level(points[3]), pw, ph,
                     false, part);
}

KRVPixmap* MipMap::create_pixmap(const Vector2 points[4], int w, int h) {
    Part part;
    if (!create_part(points, w, h, &part)) {
        return nullptr;
    }
    // The result has an alpha sample even where the image has none: one sample becomes two and
    // three become four. Unlike get_allocated_pixmap, this sets no origin or resolution on it.
    int out_spp = (m_spp == 1 || m_spp == 2) ? 2 : 4;
    auto result = std::make_unique<KRVPixmap>(part.width, part.height, out_spp, m_bps);
    if (!result->inq_is_valid()) {
        return nullptr;
    }
    MipMapSampling::sample_ringed(*part.ringed, part.top_left, part.top_right, part.bottom_left,
                                  *result);
    return result.release();
}
