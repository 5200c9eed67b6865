/*
 * Draws the sections of a splice image into one pixmap for a given area and zoom level, blending
 * edges where a section lies over others. The constructor does all the work: it brings the area,
 * the visible rectangles and the blend distances to the level, then lays the sections in list
 * order, each over what the earlier ones left. For each section, masks record where lower sections
 * continue past its edges, each row's weights are worked out from them, and runs of pixels are
 * then copied or blended from a whole pixmap or from locked tiles. An abort stops the drawing and
 * leaves the result partly drawn.
 */
#include "scan/tessary/SectionCompositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionKernels.h"
#include "scan/tessary/SplicePrefs.h"

namespace {

// Each corner is shifted by itself, so sections that share an edge at full size still share it at
// every level: an edge at 101 is at 50 for both on level 1. A very narrow rectangle can become
// empty, as 4 to 5 becomes 2 to 2.
IntRect shifted(const IntRect& r, int level) {
    return IntRect(IntVector2(r.x1 >> level, r.y1 >> level),
                   IntVector2(r.x2 >> level, r.y2 >> level));
}

// Halves away from zero.
int round_off(double v) {
    return static_cast<int>(std::lround(v));
}

// Which canvas pixels a lower section reaching beyond one edge covers, over
// the part of the composed area where that edge's weight applies.
struct EdgeMask {
    IntRect region;
    std::vector<std::uint8_t> bits;

    // An empty region gets no bits, so exists() is false and on() answers false for each pixel.
    void make(const IntRect& r) {
        region = r;
        bits.assign(
            r.rect_is_empty() ? 0 : static_cast<std::size_t>(r.get_width()) * r.get_height(), 0);
    }
    bool exists() const { return !bits.empty(); }
    // Bits are stored row by row from the region's lower corner, one byte per pixel. Marks add up,
    // so several lower sections can cover one edge together.
    void mark(const IntRect& lower) {
        IntRect m = region.intersection(lower);
        for (int y = m.y1; y < m.y2; ++y) {
            std::uint8_t* row = &bits[static_cast<std::size_t>(y - region.y1) * region.get_width()];
            std::fill(row + (m.x1 - region.x1), row + (m.x2 - region.x1), 1);
        }
    }
    bool on(int x, int y) const {
        return exists() && region.is_inside(IntVector2(x, y)) &&
               bits[static_cast<std::size_t>(y - region.y1) * region.get_width() +
                    (x - region.x1)] != 0;
    }
};

// The tiles of one source level that the current row uses, kept locked from
// one row to the next while it still uses them.
class TileCursors {
  public:
    explicit TileCursors(PixTile* tiles) : m_tiles(tiles) {}
    // A copy would unlock the same tiles a second time.
    TileCursors(const TileCursors&) = delete;
    TileCursors& operator=(const TileCursors&) = delete;
    ~TileCursors() { release_all(); }

    // Returns the tile already held if there is one, so a tile is locked once however many runs
    // use it. The pointer is good until an end_row() that finds the tile unused, or release_all().
    KRVPixmap* lock(int column, int row) {
        for (Entry& e : m_entries) {
            if (e.column == column && e.row == row) {
                e.used = true;
                return e.pixmap;
            }
        }
        KRVPixmap* pixmap = m_tiles->lock_tile(column, row);
        if (pixmap == nullptr) {
            // A bad tile is asked for again on each row that crosses it, but is reported only once
            // per section.
            if (std::find(m_reported.begin(), m_reported.end(), std::make_pair(column, row)) ==
                m_reported.end()) {
                m_reported.emplace_back(column, row);
                KRV_REPORT_ERROR() << "Program error:  Invalid source data in image section"
                                   << ", tile piece (" << column << ", " << row << ").\n";
            }
            return nullptr;
        }
        m_entries.push_back({column, row, pixmap, true});
        return pixmap;
    }
    // After a row: the tiles it did not use are let go.
    void end_row() {
        for (std::size_t i = 0; i < m_entries.size();) {
            if (!m_entries[i].used) {
                m_tiles->unlock_tile(m_entries[i].column, m_entries[i].row);
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // The mark is cleared for the next row, which has to ask for the tile again to
                // keep it.
                m_entries[i].used = false;
                ++i;
            }
        }
    }
    void release_all() {
        for (const Entry& e : m_entries) {
            m_tiles->unlock_tile(e.column, e.row);
        }
        m_entries.clear();
    }
    int edge() const { return m_tiles->inq_edge(); }

  private:
    struct Entry {
        int column;
        int row;
        KRVPixmap* pixmap;
        bool used;
    };
    PixTile* m_tiles;
    std::vector<Entry> m_entries;
    std::vector<std::pair<int, int>> m_reported;
};

}  // namespace

SectionCompositor::Inputs SectionCompositor::inputs_of(const DisplaySpliceImage& image) {
    Inputs in;
    for (KRVObject* obj : image.inq_sections()) {
        // List order becomes stacking order: a later section is laid over the earlier ones.
        in.sections.push_back(static_cast<ImageSection*>(obj));
    }
    in.samples_per_pixel = image.inq_samples_per_pixel();
    in.bits_per_sample = image.inq_bits_per_sample();
    in.resolution = image.resolution();
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    in.horizontal_blend = prefs->inq_horizontal_blend();
    in.vertical_blend = prefs->inq_vertical_blend();
    in.horizontal_distance = prefs->inq_horizontal_distance();
    in.vertical_distance = prefs->inq_vertical_distance();
    in.background = prefs->inq_background_colour();
    return in;
}

SectionCompositor::SectionCompositor(const DisplaySpliceImage& image, const IntRect& area,
                                     int level, AbortPanel* abort)
    : SectionCompositor(inputs_of(image), area, level, abort) {}

// The level is limited to 30 because shifting a 32-bit int by 32 or more is undefined.
SectionCompositor::SectionCompositor(const Inputs& inputs, const IntRect& area, int level,
                                     AbortPanel* abort)
    : m_in(inputs), m_level(std::clamp(level, 0, 30)), m_abort(abort) {
    m_area = shifted(area, m_level);
    compose();
}

SectionCompositor::~SectionCompositor() = default;

void SectionCompositor::compose() {
    const PixType type = KRVPixmap::pixel_type_of(m_in.samples_per_pixel, m_in.bits_per_sample);
    // An unsupported pixel format leaves no result at all.
    if (type < 0) {
        return;
    }
    // Distance times resolution gives full-size pixels, which are then shifted to the level: 0.25
    // at 300 is 75 pixels, and 37 on level 1. A distance that shifts down to 0 turns that blend
    // off.
    m_hd = std::max(0, round_off(m_in.horizontal_distance * m_in.resolution)) >> m_level;
    m_vd = std::max(0, round_off(m_in.vertical_distance * m_in.resolution)) >> m_level;
    // All rectangles are worked out before any section is drawn, because each section compares its
    // edges with those of the sections below it.
    m_rects.clear();
    for (const ImageSection* section : m_in.sections) {
        m_rects.push_back(shifted(section->visible_rect(), m_level));
    }
    // An empty area still gets a pixmap of one pixel, so width and height are never 0.
    m_result = std::make_unique<KRVPixmap>(std::max(1, m_area.get_width()),
                                           std::max(1, m_area.get_height()), type);
    if (!m_result->inq_is_valid()) {
        m_result.reset();
        return;
    }
    if (!m_result->inq_alpha()) {
        m_result->set_colour(m_in.background);
    }
    for (std::size_t c = 0; c < m_in.sections.size(); ++c) {
        if (m_in.bits_per_sample == 16) {
            compose_section<std::uint16_t>(c);
        } else {
            compose_section<std::uint8_t>(c);
        }
    }
}

template <class T>
void SectionCompositor::compose_section(std::size_t index) {
    const ImageSection* section = m_in.sections[index];
    TiledMipMap* image = section->inq_image();
    // A section without a loaded image, or whose image has no such level, leaves the canvas as it
    // is.
    if (image == nullptr || !image->inq_is_loaded() || m_level >= image->inq_level_count()) {
        return;
    }
    const IntRect& S = m_rects[index];
    const int k = section->inq_orientation();
    const int wL = image->inq_level_width(m_level);
    const int hL = image->inq_level_height(m_level);
    const IntVector2 P(section->inq_position().x >> m_level, section->inq_position().y >> m_level);
    // Orientations 1 and 3 lie on their side, so the level's width and height change places.
    const IntRect full = (k % 2 == 0) ? IntRect(P, wL, hL) : IntRect(P, hL, wL);
    // Only pixels the source has, inside the section and the area.
    const IntRect Q = S.intersection(full).intersection(m_area);
    if (Q.rect_is_empty()) {
        return;
    }
    // Samples are read through the type T chosen for the output, so a source of another sample
    // size would be misread.
    if (image->inq_sample_type() != m_in.bits_per_sample) {
        KRV_REPORT_ERROR() << "Program error: an image section of " << image->inq_sample_type()
                           << " bits per sample in an image of " << m_in.bits_per_sample << ".\n";
        return;
    }
    const int src_spp = image->inq_samples_per_pixel();
    KRVPixmap* whole = nullptr;
    PixTile* tiles = nullptr;
    // Past this point exactly one of whole and tiles is set, and run() tells by tiles which kind
    // of source it reads.
    if (image->inq_is_level_whole(m_level)) {
        whole = image->inq_level_pixmap(m_level);
        if (whole == nullptr || whole->inq_data_RO() == nullptr) {
            KRV_REPORT_ERROR() << "Program error:  Invalid source data in image section \n";
            return;
        }
    } else {
        tiles = image->get_pixtile_at_index(m_level);
        if (tiles == nullptr) {
            KRV_REPORT_ERROR() << "Program error:  Invalid source data in image section \n";
            return;
        }
    }
    TileCursors cursors(tiles);

    using Acc = std::uint64_t;
    // F is the full weight, 255 or 65535, and stands for the lower sections alone. The 64-bit type
    // leaves room for products of a distance or a weight with F.
    const Acc F = m_in.bits_per_sample == 16 ? 65535 : 255;
    const int hd = m_hd;
    const int vd = m_vd;
    // The first section has nothing beneath it to blend with, so it is copied throughout.
    const bool first = index == 0;
    const bool h_on = !first && m_in.horizontal_blend && hd > 0;
    const bool v_on = !first && m_in.vertical_blend && vd > 0;

    // The masks, over the part of the area where each edge's weight applies.
    // Whether an edge blends at all depends on the section alone, so that
    // every area gives each pixel the same treatment.
    EdgeMask left, right, bottom, top;
    if (h_on) {
        left.make(Q.intersection(IntRect(IntVector2(S.x1, S.y1), IntVector2(S.x1 + hd, S.y2))));
        // The right band starts one column further in than x2 - hd, to match the test in weigh(),
        // where the weight at x2 - hd is 0.
        right.make(
            Q.intersection(IntRect(IntVector2(S.x2 - hd + 1, S.y1), IntVector2(S.x2, S.y2))));
    }
    if (v_on) {
        bottom.make(Q.intersection(IntRect(IntVector2(S.x1, S.y1), IntVector2(S.x2, S.y1 + vd))));
        top.make(Q.intersection(IntRect(IntVector2(S.x1, S.y2 - vd), IntVector2(S.x2, S.y2))));
    }
    for (std::size_t i = 0; i < index; ++i) {
        const IntRect& L = m_rects[i];
        // A lower section counts for an edge only if it reaches beyond that edge. With S.x1 at
        // 100, hd at 20 and a lower section over 0 to 110, columns 100 to 109 are marked and 110
        // to 119 get no left weight.
        if (left.exists() && L.x1 < S.x1) {
            left.mark(L);
        }
        if (right.exists() && L.x2 > S.x2) {
            right.mark(L);
        }
        if (bottom.exists() && L.y1 < S.y1) {
            bottom.mark(L);
        }
        if (top.exists() && L.y2 > S.y2) {
            top.mark(L);
        }
    }
    // The upper section's share by distance from the edge: for hd 4 and F 255 it is 0, 63, 127,
    // 191.
    std::vector<Acc> ramp(static_cast<std::size_t>(std::max(hd, 0)));
    for (int i = 0; i < hd; ++i) {
        ramp[i] = static_cast<Acc>(i) * F / static_cast<Acc>(hd);
    }

    // Where the source pixel of the row's first column lies, and how a step
    // to the right moves through the source (see the pixel access rules in
    // docs/tessary.md).
    const int dcol = k == 0 ? 1 : (k == 2 ? -1 : 0);
    const int drow = k == 1 ? 1 : (k == 3 ? -1 : 0);
    const int width = Q.get_width();
    std::vector<std::uint32_t> lower(static_cast<std::size_t>(width), 0);
    const int out_spp = m_in.samples_per_pixel;
    const int W_S = S.x2 - S.x1;

    // Lays canvas pixels [xa, xb) of row y from the source, blended with
    // lower weights (from `lower`, indexed from Q.x1) or copied.
    auto run = [&](int y, int xa, int xb, bool blend) {
        if (xb <= xa) {
            return;
        }
        // Canvas y runs upward while pixmap rows run downward, so orientation 0 flips dy. For a
        // source 100 wide and 50 high, dx 3 and dy 7 give column 3, row 42 for orientation 0;
        // column 7, row 3 for 1; column 96, row 7 for 2; and column 92, row 46 for 3.
        const int dx = xa - P.x;
        const int dy = y - P.y;
        int col = 0;
        int row = 0;
        switch (k) {
            case 1:
                col = dy;
                row = dx;
                break;
            case 2:
                col = wL - 1 - dx;
                row = dy;
                break;
            case 3:
                col = wL - 1 - dy;
                row = hL - 1 - dx;
                break;
            default:
                col = dx;
                row = hL - 1 - dy;
                break;
        }
        T* dst = reinterpret_cast<T*>(m_result->inq_row(m_area.y2 - 1 - y)) +
                 static_cast<std::ptrdiff_t>(xa - m_area.x1) * out_spp;
        // The weights use the same index as weigh(), counted from Q.x1, so a run starting further
        // right skips the earlier ones.
        const std::uint32_t* weights = lower.data() + (xa - Q.x1);
        int n = xb - xa;
        while (n > 0) {
            const KRVPixmap* src = whole;
            int c = col;
            int r = row;
            int count = n;
            if (tiles != nullptr) {
                const int e = cursors.edge();
                const int tc = col / e;
                const int tr = row / e;
                c = col % e;
                r = row % e;
                // A piece ends at the tile's border in the direction of travel. With an edge of
                // 256 and column 300 moving left, the tile column is 1 and c is 44, so 45 pixels
                // are taken and the next piece starts at column 255.
                if (dcol > 0) {
                    count = std::min(n, tiles->inq_tile_width(tc) - c);
                } else if (dcol < 0) {
                    count = std::min(n, c + 1);
                } else if (drow > 0) {
                    count = std::min(n, tiles->inq_tile_height(tr) - r);
                } else {
                    count = std::min(n, r + 1);
                }
                src = cursors.lock(tc, tr);
            }
            // If the tile could not be locked, its pixels are passed over and the canvas keeps
            // what the lower sections left there.
            if (src != nullptr && count > 0 && c >= 0 && r >= 0 && c < src->inq_width() &&
                r < src->inq_height()) {
                const std::ptrdiff_t row_step =
                    src->inq_bytes_per_row() / static_cast<std::ptrdiff_t>(sizeof(T));
                const T* p = reinterpret_cast<const T*>(src->inq_row_RO(r)) +
                             static_cast<std::ptrdiff_t>(c) * src_spp;
                // The step is counted in samples, not bytes: one pixel along a source row, or a
                // whole source row for a section on its side.
                const std::ptrdiff_t step = dcol * src_spp + drow * row_step;
                // Never past the source pixmap's own edge.
                int fits = count;
                if (dcol > 0) {
                    fits = std::min(fits, src->inq_width() - c);
                } else if (dcol < 0) {
                    fits = std::min(fits, c + 1);
                } else if (drow > 0) {
                    fits = std::min(fits, src->inq_height() - r);
                } else {
                    fits = std::min(fits, r + 1);
                }
                if (blend) {
                    SectionKernels::blend_run(p, step, src_spp, dst, out_spp, fits, weights);
                } else {
                    SectionKernels::copy_run(p, step, src_spp, dst, out_spp, fits);
                }
            }
            // At least one pixel is passed each time, so the loop ends. The positions move by
            // count even when fewer pixels fitted, which keeps canvas, weights and source in line.
            count = std::max(count, 1);
            n -= count;
            dst += static_cast<std::ptrdiff_t>(count) * out_spp;
            weights += count;
            col += dcol * count;
            row += drow * count;
        }
    };

    for (int y = Q.y1; y < Q.y2; ++y) {
        // The abort is looked at once per row. The flag stays set, so the sections still to come
        // stop at their first row, and the cursors' destructor unlocks the tiles still held.
        if (m_aborted || (m_abort != nullptr && m_abort->inq_user_abort())) {
            m_aborted = true;
            break;
        }
        const int above_bottom = y - S.y1;
        const int below_top = S.y2 - 1 - y;
        Acc e = 0;
        const EdgeMask* vline = nullptr;
        if (v_on && above_bottom < vd) {
            // Going up from the bottom edge with vd 4 and F 255, the lower weight is 255, 191,
            // 127, 63.
            e = static_cast<Acc>(vd - above_bottom) * F / static_cast<Acc>(vd);
            vline = &bottom;
        }
        // When a section is so low that both bands cover a row, the bottom band's weight is kept.
        // Toward the top edge with vd 4 the lower weight runs 0, 63, 127, 191.
        if (e == 0 && v_on && below_top < vd) {
            e = static_cast<Acc>(vd - 1 - below_top) * F / static_cast<Acc>(vd);
            vline = &top;
        }
        // Columns [Q.x1, blend_left_end) and [blend_right_start, Q.x2) are
        // blended, the others copied.
        int blend_left_end = Q.x1;
        int blend_right_start = Q.x2;
        // A vertical band weights the row over its whole width, so the row becomes a single
        // blended run.
        if (vline != nullptr) {
            blend_left_end = Q.x2;
        } else {
            if (h_on) {
                blend_left_end = std::clamp(S.x1 + hd, Q.x1, Q.x2);
            }
            if (h_on) {
                blend_right_start = std::clamp(S.x2 - hd, Q.x1, Q.x2);
            }
            // In a narrow section the two side bands meet or overlap. The row is then one blended
            // run, since separate runs would blend the shared columns twice.
            if (blend_left_end >= blend_right_start) {
                blend_left_end = Q.x2;
                blend_right_start = Q.x2;
            }
        }
        auto weigh = [&](int xa, int xb) {
            for (int x = xa; x < xb; ++x) {
                const int x_rel = x - S.x1;
                bool weighted = false;
                Acc l = 0;
                if (x_rel < hd && left.on(x, y)) {
                    // With hd 4 and F 255 the lower weight falls inward from the left edge as 255,
                    // 192, 128, 64.
                    l = F - ramp[x_rel];
                    weighted = true;
                }
                if (W_S - hd < x_rel && x_rel < W_S && right.on(x, y)) {
                    // Toward the right edge, with the same numbers, it rises as 64, 128, 192 over
                    // the last three columns.
                    const Acc m = F - ramp[W_S - x_rel];
                    // Two weights join as l + m - m * l / F, which never exceeds F: 128 and 128 of
                    // 255 give 192, so a corner leans more to the lower sections than either edge
                    // alone.
                    l = weighted ? l + m - m * l / F : m;
                    weighted = true;
                }
                if (vline != nullptr && vline->on(x, y)) {
                    l = weighted ? l + e - e * l / F : e;
                }
                // Written even when it is 0, because the buffer still holds the previous row's
                // weights.
                lower[x - Q.x1] = static_cast<std::uint32_t>(l);
            }
        };
        // The weights have to be in place before the blended runs read them.
        weigh(Q.x1, blend_left_end);
        weigh(blend_right_start, Q.x2);
        run(y, Q.x1, blend_left_end, true);
        run(y, blend_left_end, blend_right_start, false);
        run(y, blend_right_start, Q.x2, true);
        // Called only after all three runs, so that a tile used by any of them stays locked for
        // the next row.
        cursors.end_row();
    }
}

template void SectionCompositor::compose_section<std::uint8_t>(std::size_t);
template void SectionCompositor::compose_section<std::uint16_t>(std::size_t);
