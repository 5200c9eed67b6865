/*
 * Serves one image as a stack of levels, whether its pixels come from a file, a pixmap, a ready
 * tile set or a creator. The constructors settle geometry and source; get_pixtile_at_index then
 * builds a level's tile set on first use, and make_tile_set gives it a callback that asks the
 * creator, reads the file or averages the level below. For images held whole the direction is
 * reversed: the level's pixmap comes first and the tile set is a view of it. Region reads of tiled
 * images and the tiled TIFF writer both pull pixels by copying areas out of these sets.
 */
#include "platform/rasterkit/TiledMipMap.h"

#include <algorithm>
#include <cmath>

#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/MipMapSampling.h"
#include "platform/rasterkit/PixOpFilter.h"
#include "platform/rasterkit/TileCreator.h"

namespace {

constexpr const char* k_tiled_extension = "ttif";

}  // namespace

TiledMipMap::TiledMipMap(const KRVString& path, BitmapProvider* provider, const PixOpFilter* filter,
                         int bps_code, bool read_now)
    : m_path(path) {
    int type = check_type(path);
    // check_type also answers k_not_tiled for a file it cannot open. Such a file is opened as a
    // whole image here, so that open_file fails on it and records the message.
    open_file(type == k_not_tiled ? k_whole : type, provider, filter, bps_code, read_now);
}

TiledMipMap::TiledMipMap(const KRVString& path, int tiled_type, BitmapProvider* provider,
                         const PixOpFilter* filter, int bps_code, bool read_now)
    : m_path(path) {
    open_file(tiled_type, provider, filter, bps_code, read_now);
}

TiledMipMap::TiledMipMap(KRVPixmap* pixmap, bool take_pixmap) : m_type(k_whole) {
    // Ownership is taken before the checks, so a pixmap that is then rejected is still freed with
    // this object.
    if (take_pixmap) {
        m_owned_pixmap.reset(pixmap);
    }
    if (pixmap == nullptr || !pixmap->inq_is_valid() || pixmap->is_empty() ||
        pixmap->inq_pixel_type() < 0) {
        set_failed("There is no image");
        return;
    }
    m_pixmap = pixmap;
    set_geometry(pixmap->inq_width(), pixmap->inq_height(), pixmap->inq_samples_per_pixel(),
                 pixmap->inq_bits_per_sample(), pixmap->inq_dpi(),
                 pixmap->inq_dpi() * pixmap->inq_aspect());
    set_frame_origin(pixmap->inq_origin());
}

TiledMipMap::TiledMipMap(PixTile* tiles, bool take_tiles) : m_type(k_tiled) {
    if (take_tiles) {
        m_owned_base.reset(tiles);
    }
    if (tiles == nullptr || !tiles->is_valid()) {
        set_failed("There is no image");
        return;
    }
    m_base_tiles = tiles;
    // A tile set without placement passes on a resolution of 0, and no frame origin is taken from
    // it below.
    double dpi = tiles->inq_has_placement() ? tiles->inq_dpi() : 0;
    set_geometry(tiles->inq_width(), tiles->inq_height(), tiles->inq_samples_per_pixel(),
                 tiles->inq_bits_per_sample(), dpi, dpi * tiles->inq_aspect());
    if (tiles->inq_has_placement()) {
        set_frame_origin(tiles->inq_origin());
    }
}

TiledMipMap::TiledMipMap(TileCreator* creator, const Vector2& offset, int width, int height,
                         double resolution, PixType pixel_type, int kind)
    : m_type(k_tiled), m_kind(kind), m_creator(creator) {
    int spp = 0;
    int bps = 0;
    // sample_type_of comes last in this chain because it also fills spp and bps, which
    // set_geometry needs once all the checks have passed.
    if (creator == nullptr || width < 1 || height < 1 || width > max_side || height > max_side ||
        !KRVPixmap::sample_type_of(pixel_type, spp, bps)) {
        // The creator has not been told about this image yet, so the destructor must have nothing
        // to detach.
        m_creator = nullptr;
        set_failed("The tiled image cannot be made: no tile creator, or a bad size or type");
        return;
    }
    set_geometry(width, height, spp, bps, resolution, resolution);
    set_frame_origin(offset);
    // The creator is told only after size and origin are set, so an overriding set_tiled_image can
    // already ask the image for them.
    creator->set_tiled_image(this);
    creator->set_derive_upper_levels(true);
}

TiledMipMap::~TiledMipMap() {
    // Tile sets may call back into the creator; they go first.
    {
        std::lock_guard<std::recursive_mutex> guard(m_sets_mutex);
        m_sets.clear();
    }
    // The creator may have been given to another image since; its link is cleared only while it
    // still points here.
    if (m_creator != nullptr && m_creator->inq_tiled_image() == this) {
        m_creator->set_tiled_image(nullptr);
    }
}

void TiledMipMap::open_file(int tiled_type, BitmapProvider* provider, const PixOpFilter* filter,
                            int bps_code, bool read_now) {
    m_type = (tiled_type >= k_tiled && tiled_type <= k_tiled_kind_3) ? tiled_type : k_whole;
    ImageFileInfo info;
    std::string message;
    // Tiled images decode tiles on demand, so only a whole one must fit
    // the image memory.
    const bool whole = !(tiled_type >= k_tiled && tiled_type <= k_tiled_kind_3);
    if (!ImageFileAccess::open_image(m_path.str(), info, message, whole)) {
        set_failed(KRVString(message));
        return;
    }
    m_file_spp = info.samples_per_pixel;
    // With code 0 a 1-bit file is read as 8 bits and a 12-bit file as 16; with code 1 both are
    // read as 8.
    m_file_bits = (bps_code == 1 || info.file_bits_per_sample <= 8) ? 8 : 16;
    m_file_levels = info.levels;
    int spp = m_file_spp;
    int bits = m_file_bits;
    if (filter != nullptr) {
        // What the filter makes of one pixel tells the image's pixel type.
        m_filter = filter->clone();
        // The probe has the file's sample layout. A filter that turns 3 samples into 1 makes this
        // a 1-sample image, while m_file_spp stays 3 because reads happen before filtering.
        KRVPixmap probe(1, 1, spp, bits);
        std::unique_ptr<KRVPixmap> out = m_filter->new_filtered_pixmap(probe);
        if (!out || out->inq_width() != 1 || out->inq_height() != 1) {
            set_failed(KRVString("The filter cannot be applied to '") + m_path + "'");
            return;
        }
        spp = out->inq_samples_per_pixel();
        bits = out->inq_bits_per_sample();
    }
    set_geometry(info.width, info.height, spp, bits, info.dpi_x, info.dpi_y);
    if (provider != nullptr) {
        set_memory_account(provider->inq_memory_account());
    }
    if (m_type == k_whole) {
        // Read whole now: a damaged file is found at once.
        inq_level_pixmap(0);
        return;
    }
    if (read_now) {
        PixTile* base = get_pixtile_at_index(0);
        for (int row = 0; base != nullptr && row < base->inq_rows(); ++row) {
            for (int column = 0; column < base->inq_columns(); ++column) {
                if (base->lock_tile(column, row) == nullptr) {
                    // The read that failed has said why.
                    if (!inq_is_loaded() || ImageFileAccess::inq_last_failure_passing()) {
                        return;
                    }
                    // Reached when a tile failed but nothing was recorded for it, for example
                    // because the filter returned no pixmap.
                    set_failed(KRVString("Could not read '") + m_path +
                               "': its pixels are damaged");
                    return;
                }
                base->unlock_tile(column, row);
            }
        }
    }
}

int TiledMipMap::check_type(const KRVString& path) {
    ImageFileInfo info;
    std::string message;
    if (!ImageFileAccess::open_image(path.str(), info, message, false)) {
        return k_not_tiled;
    }
    // Tiles in any format other than TIFF do not count: such files are read whole.
    return (info.tiled && info.format == "tiff") ? k_tiled : k_not_tiled;
}

KRVStringSet TiledMipMap::inq_tiled_extensions() {
    KRVStringSet set;
    set.add(KRVString(k_tiled_extension));
    return set;
}

KRVString TiledMipMap::tiled_extension_for_panel(int kind) {
    return kind == 0 ? KRVString("tiff") : KRVString(k_tiled_extension);
}

bool TiledMipMap::inq_is_level_whole(int level) const {
    return level >= 0 && level < inq_level_count() && !tiled();
}

KRVPixmap* TiledMipMap::held_level(int level) {
    // m_pixmap is set only by the pixmap constructor, so for files and tile sets the answer is
    // null at level 0 too.
    return level == 0 ? m_pixmap : nullptr;
}

void TiledMipMap::remember_failure(const std::string& message) {
    // A read given up by its thread (an aborted render), or failed for
    // another reason not the file's own, leaves the image as it was: the
    // next call reads it again.
    if (!ImageFileAccess::inq_last_failure_passing()) {
        set_failed(KRVString(message));
    }
}

// Reads columns x0 to x1 - 1 and rows y0 to y1 - 1 in the file's own sample layout and then
// applies the filter, which therefore sees one area at a time and never its surroundings. Null
// when the pixmap cannot be made, the read fails or the filter gives nothing; only a failed read
// is passed to remember_failure.
std::unique_ptr<KRVPixmap> TiledMipMap::read_file_area(int level, int x0, int y0, int x1, int y1) {
    auto raw = std::make_unique<KRVPixmap>(x1 - x0, y1 - y0, m_file_spp, m_file_bits);
    if (!raw->inq_is_valid()) {
        return nullptr;
    }
    std::string message;
    if (!ImageFileAccess::read_pixels(
            m_path.str(), level, x0, y0, x1, y1, m_file_spp, m_file_bits, raw->inq_data(),
            static_cast<std::size_t>(raw->inq_bytes_per_row()), message)) {
        remember_failure(message);
        return nullptr;
    }
    if (m_filter) {
        return m_filter->new_filtered_pixmap(*raw);
    }
    return raw;
}

std::unique_ptr<KRVPixmap> TiledMipMap::derive_tile(PixTile& below, PixTile& tile, int column,
                                                    int row) {
    const int tw = tile.inq_tile_width(column);
    const int th = tile.inq_tile_height(row);
    if (tw <= 0 || th <= 0) {
        return nullptr;
    }
    // The products below are taken in long long: sides of 60000 and 50000 pixels already multiply
    // to 3,000,000,000, more than a 32-bit int holds.
    const long long bw = below.inq_width();
    const long long bh = below.inq_height();
    const long long lw = tile.inq_width();
    const long long lh = tile.inq_height();
    const long long x0 = static_cast<long long>(column) * tile.inq_edge();
    const long long y0 = static_cast<long long>(row) * tile.inq_edge();
    // The pixels of the level below that this tile's pixels cover.
    const int sx0 = static_cast<int>(x0 * bw / lw);
    // The end uses the same rounding as the start of the next tile, so neighbours meet without gap
    // or overlap. With an edge of 256, a level 500 wide over one 1001 wide gives column 0 the
    // source columns 0 to 512 (256 * 1001 / 500, rounded down), and column 1 starts at 512 and
    // ends at 1001. The end is exclusive, and the odd last pixel is still used.
    const int sx1 = static_cast<int>((x0 + tw) * bw / lw);
    const int sy0 = static_cast<int>(y0 * bh / lh);
    const int sy1 = static_cast<int>((y0 + th) * bh / lh);
    KRVPixmap block(std::max(sx1 - sx0, tw), std::max(sy1 - sy0, th), tile.inq_samples_per_pixel(),
                    tile.inq_bits_per_sample());
    auto out = std::make_unique<KRVPixmap>(tw, th, tile.inq_samples_per_pixel(),
                                           tile.inq_bits_per_sample());
    // Copying from the level below makes that level produce its tiles, which may have to be
    // derived in turn, so one request can reach down several levels.
    if (!block.inq_is_valid() || !out->inq_is_valid() ||
        !below.copy_area_to(sx0, sy0, sx1, sy1, block, 0, 0)) {
        return nullptr;
    }
    MipMapSampling::box_shrink(block, *out);
    return out;
}

// Chooses where a level's tiles come from, in this order: the whole pixmap, the creator, a level
// stored in the file, the level below. A tiled file with 3 stored levels thus has levels 0 to 2
// read and level 3 upwards averaged. A tile set handed in as level 0 does not pass through here,
// but the levels above it do and are averaged from it.
std::unique_ptr<PixTile> TiledMipMap::make_tile_set(int level) {
    const int lw = inq_level_width(level);
    const int lh = inq_level_height(level);
    std::unique_ptr<PixTile> set;
    if (!tiled()) {
        KRVPixmap* whole = inq_level_pixmap(level);
        if (whole == nullptr) {
            return nullptr;
        }
        set = std::make_unique<PixTile>(whole, false, PixTile::default_edge, level);
    } else {
        set = std::make_unique<PixTile>(lw, lh, inq_samples_per_pixel(), inq_sample_type(),
                                        PixTile::default_edge, level);
        if (m_creator != nullptr) {
            TileCreator* creator = m_creator;
            set->set_source([creator](PixTile& s, int column, int row) {
                // create_tile_for returns a pixmap its caller owns; the unique_ptr takes it over.
                return std::unique_ptr<KRVPixmap>(creator->create_tile_for(&s, column, row));
            });
        } else if (!m_path.is_null() && level < m_file_levels) {
            // The callback may keep this because the set lives in m_sets, which the destructor
            // empties while the image still exists.
            set->set_source([this, level](PixTile& s, int column, int row) {
                int x = column * s.inq_edge();
                int y = row * s.inq_edge();
                return read_file_area(level, x, y, x + s.inq_tile_width(column),
                                      y + s.inq_tile_height(row));
            });
        } else if (level > 0) {
            set->set_source([this, level](PixTile& s, int column, int row) {
                PixTile* below = get_pixtile_at_index(level - 1);
                return below ? derive_tile(*below, s, column, row) : nullptr;
            });
        }
    }
    if (!set->is_valid()) {
        return nullptr;
    }
    KRVRectangle frame = get_frame();
    // Scales the resolution so that every level covers the same frame. For an image of 1000 by 601
    // pixels at 300 dpi and aspect 1, a level of 500 by 300 gets 150 dpi and an aspect of about
    // 0.998, which makes up for the height not halving exactly.
    set->set_dpi(inq_dpi() * lw / inq_width(), inq_aspect() *
                                                   (static_cast<double>(lh) / inq_height()) /
                                                   (static_cast<double>(lw) / inq_width()));
    set->set_origin(frame.inq_bottom_left());
    return set;
}

PixTile* TiledMipMap::get_pixtile_at_index(int level) {
    if (!inq_is_loaded() || level < 0 || level >= inq_level_count()) {
        return nullptr;
    }
    if (level == 0 && m_base_tiles != nullptr) {
        return m_base_tiles;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_sets_mutex);
        // The vector gets its full length once, under the lock, before anything is stored. The
        // sets are held by pointer, so the addresses handed out stay valid until the image is
        // destroyed.
        if (m_sets.size() < static_cast<std::size_t>(inq_level_count())) {
            m_sets.resize(static_cast<std::size_t>(inq_level_count()));
        }
        if (m_sets[level]) {
            return m_sets[level].get();
        }
    }
    // Made without holding the sets' lock, which is then never held while
    // another is taken: tile sets lock the sets of the levels below them.
    std::unique_ptr<PixTile> made = make_tile_set(level);
    std::lock_guard<std::recursive_mutex> guard(m_sets_mutex);
    // Two threads may have built the same level at once. The first to store wins and both return
    // that set; the other is freed after the lock is released, as made is declared before guard. A
    // failed build stores null, so the next call tries again.
    if (!m_sets[level]) {
        m_sets[level] = std::move(made);
    }
    return m_sets[level].get();
}

// Tries the cheapest way first: the file read directly into the level, then a copy from the tile
// set, then a read that can be filtered, and for the upper levels of whole images the base class.
bool TiledMipMap::make_level(int level, KRVPixmap& into) {
    if (level == 0 && !tiled() && !m_path.is_null() && !m_filter &&
        into.inq_samples_per_pixel() == m_file_spp && into.inq_bits_per_sample() == m_file_bits) {
        // The file's own samples are read straight into the level, which
        // they cover: a large image costs its pixels once, not twice.
        std::string message;
        if (!ImageFileAccess::read_pixels(
                m_path.str(), 0, 0, 0, into.inq_width(), into.inq_height(), m_file_spp, m_file_bits,
                into.inq_data(), static_cast<std::size_t>(into.inq_bytes_per_row()), message)) {
            remember_failure(message);
            return false;
        }
        return true;
    }
    if (tiled() || level == 0) {
        // What the tiles or the file do not cover stays transparent.
        into.set_colour(KRVColour(0, 0, 0, 0));
    }
    if (tiled()) {
        PixTile* set = get_pixtile_at_index(level);
        return set != nullptr &&
               set->copy_area_to(0, 0, into.inq_width(), into.inq_height(), into, 0, 0);
    }
    if (level == 0) {
        if (m_path.is_null()) {
            return false;
        }
        std::unique_ptr<KRVPixmap> read =
            read_file_area(0, 0, 0, into.inq_width(), into.inq_height());
        if (!read) {
            // read_file_area records only failed reads. A filter or allocation that failed is
            // still unrecorded here, and gets a general message.
            if (inq_is_loaded() && !ImageFileAccess::inq_last_failure_passing()) {
                set_failed(KRVString("Could not read '") + m_path + "': its pixels are damaged");
            }
            return false;
        }
        into.copy(*read, 0, 0);
        return true;
    }
    return MipMap::make_level(level, into);
}

bool TiledMipMap::read_region(int level, int x0, int y0, int x1, int y1, KRVPixmap& into) {
    if (!tiled()) {
        return MipMap::read_region(level, x0, y0, x1, y1, into);
    }
    PixTile* set = get_pixtile_at_index(level);
    if (set == nullptr) {
        return false;
    }
    into.set_colour(KRVColour(0, 0, 0, 0));
    return set->copy_area_to(x0, y0, x1, y1, into, 0, 0);
}

// The compression code and the loaded state are checked before a file is created, so a bad request
// touches nothing on disk. After that the TIFF writer is in control: it pulls pixels through fetch
// and reports through level_progress.
bool TiledMipMap::write_tiled_file(const KRVString& path, int compression, float quality,
                                   const Progress& progress) {
    m_write_error = KRVString();
    ImageFileAccess::WriteOptions options;
    switch (compression) {
        case 0:
            options.compression = "none";
            break;
        case 1:
            options.compression = "lzw";
            break;
        case 3:
            // Two samples are grey with alpha and four are colour with alpha, so an 8-bit image of
            // 4 samples gets LZW while one of 3 gets JPEG.
            options.compression = (inq_sample_type() == 8 && inq_samples_per_pixel() != 2 &&
                                   inq_samples_per_pixel() != 4)
                                      ? "jpeg"
                                      : "lzw";
            // NaN and infinity become 75 before any rounding, since lround has no defined result
            // for them. Otherwise 0 becomes 1, 89.6 becomes 90 and 250 becomes 100.
            options.quality = std::isfinite(quality)
                                  ? static_cast<int>(std::lround(
                                        std::clamp(static_cast<double>(quality), 1.0, 100.0)))
                                  : 75;
            break;
        default:
            m_write_error = KRVString("Unknown compression code ") + KRVString(compression);
            return false;
    }
    if (!inq_is_loaded()) {
        m_write_error = KRVString("There is no image to write");
        return false;
    }
    if (inq_has_own_dpi()) {
        options.dpi_x = inq_dpi();
        options.dpi_y = inq_dpi() * inq_aspect();
    }
    const int spp = inq_samples_per_pixel();
    const int bits = inq_sample_type();
    auto fetch = [&](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest,
                     std::size_t row_bytes) {
        PixTile* set = get_pixtile_at_index(level);
        if (set == nullptr) {
            return false;
        }
        // The view lies over the writer's own buffer with its row stride, so the tiles are copied
        // straight to where they are wanted.
        KRVPixmap view(x1 - x0, y1 - y0, spp, bits, dest, false,
                       static_cast<std::ptrdiff_t>(row_bytes));
        return set->copy_area_to(x0, y0, x1, y1, view, 0, 0);
    };
    auto level_progress = [&](int level, int levels) {
        // An empty progress function means carry on. Levels count from 0, so level 0 of 5 is shown
        // as "Writing level 1 of 5".
        return !progress || progress(KRVString("Writing level ") + KRVString(level + 1) + " of " +
                                     KRVString(levels));
    };
    AtomicFileWrite file(path.str());
    if (!file.create()) {
        m_write_error = KRVString(file.inq_error_msg());
        return false;
    }
    std::string message;
    // The writer is given the temporary path; the final name is involved only at commit, after
    // every level has been written.
    if (!ImageFileAccess::write_tiled_tiff(file.inq_temp_path(), inq_width(), inq_height(), spp,
                                           bits, PixTile::default_edge, options, fetch,
                                           level_progress, message)) {
        m_write_error = KRVString(message);
        return false;
    }
    if (!file.commit()) {
        m_write_error = KRVString(file.inq_error_msg());
        return false;
    }
    return true;
}
