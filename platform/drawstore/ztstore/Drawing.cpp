/*
 * Holds one drawing in memory: its greyscale, the region layers made from it, and for grey pixels
 * near a line the line region that owns them. Layer 0 is paint, layer 1 the drawn lines, and
 * higher layers the reg lines. process() builds the layers. set_colour and draw_line then change
 * labels between journal_begin and journal_end, with split checks in between to keep regions in
 * one piece, and journal_end refreshes the neighbour data and records one event. Loading and
 * saving go to DrawingFolder. Rows count from the bottom, unlike the pixmap's.
 */
#include "platform/drawstore/ztstore/Drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

#include "platform/drawstore/ztstore/DrawNameEvt.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawSBitUpdate.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/LineSegmentRegrouper.h"
#include "platform/drawstore/ztstore/Lut.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/RegionSegmenter.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

std::atomic<int> Drawing::s_next_id{1};

// The drawing takes ownership of file, which may be null. The recorder made here is the one
// record() falls back on when an edit brings none.
Drawing::Drawing(KRVFile* file, ChangeMngr* undo)
    : m_id(s_next_id.fetch_add(1)),
      m_file(file),
      m_undo(undo),
      m_recorder(std::make_unique<ChangeRecorder>(undo)) {
    m_notes.add_parent(this);
}

// A null image leaves an empty drawing. An image without a usable pixmap leaves one with alignment
// but no greyscale, and that one is not marked dirty. The image itself is only read.
Drawing::Drawing(AlignedPixmap* image, KRVFile* file, ChangeMngr* undo, const Lut* lut)
    : Drawing(file, undo) {
    if (!image) {
        return;
    }
    // The alignment has to be set before adopt_greyscale, which stamps the origin and resolution
    // held in m_info onto the greyscale.
    m_info.set_alignment(image->inq_alignment());
    if (image->inq_pixmap()) {
        adopt_greyscale(greyscale_from(*image->inq_pixmap(), lut));
    }
    // Its content is in memory only until it is saved.
    set_dirty_no_inform(m_grey != nullptr);
}

Drawing::~Drawing() = default;

std::unique_ptr<Drawing> Drawing::load(const KRVFile& folder, ChangeMngr* undo, bool pixels,
                                       KRVString* message) {
    return DrawingFolder::load(folder, undo, pixels, message);
}

bool Drawing::load_pixels(KRVString* message) {
    return DrawingFolder::load_pixels(*this, message);
}

// Frees the greyscale, layers and ink owners while the rest of the drawing stays. It refuses, with
// false, when the pixels are not loaded, the drawing is missing or dirty, m_generation is not
// above 0, or the greyscale's revision differs from the saved one, since pixels changed in memory
// would be lost.
bool Drawing::drop_pixels() {
    if (!m_pixels_loaded || m_missing || inq_dirty() || m_generation <= 0 ||
        m_saved_grey_revision != m_grey_revision) {
        return false;
    }
    // Must come before the resets: afterwards m_layers and m_grey are null, and inq_process_status
    // answers from this stored value once m_pixels_loaded is false.
    m_header_status = inq_process_status();
    m_grey.reset();
    m_layers.reset();
    m_ink_owner.clear();
    m_ink_owner.shrink_to_fit();
    m_pixels_loaded = false;
    return true;
}

KRVString Drawing::inq_location() const {
    return m_file ? m_file->inq_local_path() : KRVString("");
}

bool Drawing::save(KRVString* message) {
    return DrawingFolder::save(*this, false, message);
}

bool Drawing::save_all(KRVString* message) {
    return DrawingFolder::save(*this, true, message);
}

bool Drawing::erase(KRVString* message) {
    return DrawingFolder::erase(*this, message);
}

// Makes a drawing that is marked missing and not editable and holds no pixels. A null file is
// replaced by a new KRVFile, because the name is read from m_file right after. The caller owns the
// result.
std::unique_ptr<Drawing> Drawing::make_missing(KRVFile* file, ChangeMngr* undo) {
    std::unique_ptr<Drawing> d(new Drawing(file ? file : new KRVFile(), undo));
    d->m_missing = true;
    d->m_editable = false;
    d->m_name = d->m_file->inq_string_value("Name");
    d->set_dirty_no_inform(false);
    return d;
}

void Drawing::set_colmod_entries(const std::vector<ColModEntry>& entries) {
    set_colmod_map(ColModMap::from_entries(entries));
}

// Setting the present name again does nothing, so no empty undo step arises. Otherwise the event
// gets both names, and the null recorder makes record() use the drawing's own.
void Drawing::set_name(const KRVString& name) {
    if (name == m_name) {
        return;
    }
    KRVString old = m_name;
    apply_name(name);
    record(new DrawNameEvt(this, old, name, nullptr), nullptr);
}

void Drawing::apply_name(const KRVString& name) {
    m_name = name;
    changed_content();
}

// Owns evt from the first line on, so the event is deleted when the recorder has no change
// manager. Otherwise release() hands it to the recorder. A null rec means the drawing's own
// recorder.
void Drawing::record(ChangeEvt* evt, ChangeRecorder* rec) {
    std::unique_ptr<ChangeEvt> owned(evt);
    ChangeRecorder* r = rec ? rec : m_recorder.get();
    if (r->inq_change_mngr()) {
        r->add(owned.release());
    }
}

void Drawing::changed_content() {
    ++m_mod_count;
    set_dirty(true);
}

// Answers -1 without a greyscale, 0 with a greyscale but no layers, 1 while some paint region is
// unpainted and 2 when none is. While the pixels are not loaded, the stored m_header_status is
// answered instead, as there are no layers to work it out from.
int Drawing::inq_process_status() const {
    if (!m_pixels_loaded) {
        return m_header_status;
    }
    if (!m_grey) {
        return -1;
    }
    if (!m_layers) {
        return 0;
    }
    return inq_number_of_unfilled_regions() == 0 ? 2 : 1;
}

// Counts paint regions whose colour is ZT_LCOLOUR_UNPAINTED. The answer 0 also stands for a
// drawing without layers, so inq_process_status tests for layers before it relies on a zero.
int Drawing::inq_number_of_unfilled_regions() const {
    if (!m_layers) {
        return 0;
    }
    const RegionLayer* paint = m_layers->inq_layer(0);
    int n = 0;
    for (zt_region r : paint->inq_regions()) {
        if (paint->inq_entry(r)->colour == ZT_LCOLOUR_UNPAINTED) {
            ++n;
        }
    }
    return n;
}

void Drawing::set_orientation(int quarter_turns) {
    m_info.set_orientation(quarter_turns);
    set_dirty(true);
}

void Drawing::set_pegbar_position(double p) {
    m_info.set_pegbar_position(p);
    set_dirty(true);
}

KRVRectangle Drawing::inq_real_boundary_rectangle(bool field_units) const {
    if (!field_units) {
        return KRVRectangle(Vector2(0, 0), inq_width(), inq_height());
    }
    // IntRect takes its edges as y2, y1, x1, x2, so this is the whole drawing: rows 0 to height
    // and columns 0 to width, with the upper ends excluded.
    return field_rect_of(IntRect(inq_height(), 0, 0, inq_width()));
}

// Converts a pixel rectangle to field units: edges are divided by the scale and shifted by
// inq_fc_origin(). With a scale of 20 and an origin of (0, 0), columns 40 to 100 become a left
// edge of 2 and a width of 3. An empty rectangle gives a default one.
KRVRectangle Drawing::field_rect_of(const IntRect& r) const {
    if (r.rect_is_empty()) {
        return KRVRectangle();
    }
    const double d = inq_align_info().inq_dpcasi() > 0 ? inq_align_info().inq_dpcasi() : 1.0;
    const Vector2& o = inq_align_info().inq_fc_origin();
    return KRVRectangle(Vector2(o.x + r.x1 / d, o.y + r.y1 / d), (r.x2 - r.x1) / d,
                        (r.y2 - r.y1) / d);
}

std::unique_ptr<RegionLyrROInterface> Drawing::new_region_lyr_interface4read(int layer) const {
    if (!m_layers) {
        return std::make_unique<RegionLyrROInterface>(nullptr, layer);
    }
    return m_layers->new_region_lyr_interface4read(layer);
}

std::unique_ptr<RegionLyrRWInterface> Drawing::new_region_lyr_interface4readwrite(int layer) {
    return std::make_unique<RegionLyrRWInterface>(this, layer);
}

LayerLColourMap* Drawing::inq_region_layer_lcolour_map(int layer) {
    return m_layers ? m_layers->inq_lcolour_map(layer) : nullptr;
}

// All or nothing: one mask of the wrong size rejects the list and leaves the earlier sources in
// place. The new sources show up in the layers only at the next process().
bool Drawing::set_reg_sources(std::vector<RegSource> sources) {
    for (const RegSource& s : sources) {
        if (s.mask.inq_width() != inq_width() || s.mask.inq_height() != inq_height()) {
            KRV_REPORT_ERROR() << "A reg source of " << s.mask.inq_width() << " x "
                               << s.mask.inq_height() << " does not fit a drawing of "
                               << inq_width() << " x " << inq_height() << ".\n";
            return false;
        }
    }
    m_reg_sources = std::move(sources);
    return true;
}

// Segments the greyscale into a new layer set and replaces the old one only when that succeeds, so
// a failure leaves the drawing as it was. The caller's params are copied because the resolution is
// overridden with the drawing's own.
bool Drawing::process(const ProcessParams& params) {
    if (!m_grey) {
        KRV_REPORT_ERROR() << "An unscanned drawing cannot be processed.\n";
        return false;
    }
    std::vector<const DrawOneBitRLERunArray*> regs;
    for (const RegSource& s : m_reg_sources) {
        regs.push_back(&s.mask);
    }
    ProcessParams p = params;
    p.dpi = inq_align_info().inq_dpi();
    std::string error;
    std::unique_ptr<RegionLayerSet> layers = RegionSegmenter::segment(*m_grey, regs, p, &error);
    if (!layers) {
        KRV_REPORT_ERROR() << "The drawing could not be processed: " << error.c_str() << "\n";
        return false;
    }
    layers->set_templates_used(&m_templates);
    layers->set_owner(this);
    m_layers = std::move(layers);
    m_reg_info.clear();
    for (const RegSource& s : m_reg_sources) {
        m_reg_info.add(s.info);
    }
    // The buffer must have one entry per pixel before recompute_adjacent, which writes its rows
    // through a raw pointer. It starts with no owner anywhere.
    m_ink_owner.assign(static_cast<size_t>(inq_width()) * inq_height(), ZT_NO_REGION);
    recompute_adjacent(IntRect(inq_height(), 0, 0, inq_width()));
    changed_content();
    return true;
}

// Goes back to the bare greyscale. m_reg_sources stays, so process() can be run again with the
// same reg masks. A drawing with nothing to remove is left alone and does not become dirty.
void Drawing::remove_processing() {
    if (!m_layers && m_reg_info.size() == 0 && m_notes.size() == 0) {
        return;
    }
    m_layers.reset();
    m_ink_owner.clear();
    m_reg_info.clear();
    m_notes.clear();
    changed_content();
}

bool Drawing::validate(std::string* why) const {
    if (!m_layers) {
        return true;
    }
    if (m_layers->inq_width() != inq_width() || m_layers->inq_height() != inq_height()) {
        if (why) {
            *why = "the layers' size is not the drawing's";
        }
        return false;
    }
    return m_layers->validate(why);
}

std::unique_ptr<KRVPixmap> Drawing::inq_grayscale(int how) const {
    if (how != 0 || !m_grey) {
        return nullptr;
    }
    auto copy = std::make_unique<KRVPixmap>(*m_grey);
    copy->set_origin(inq_align_info().inq_fc_origin());
    copy->set_dpi(inq_align_info().inq_dpi(), 1.0);
    return copy;
}

// Takes ownership of p at once, so it is deleted on each failing path too. The checks come before
// anything is changed: a known mode, an 8-bit grey pixmap that is not empty, and, once there are
// layers, the drawing's size, because labels and ink owners are kept per pixel.
bool Drawing::set_grayscale(KRVPixmap* p, const IntRect& changed, int mode) {
    std::unique_ptr<KRVPixmap> owned(p);
    if (!owned) {
        KRV_REPORT_ERROR() << "No greyscale was given to drawing " << m_id << ".\n";
        return false;
    }
    if (mode < 0 || mode > 2) {
        KRV_REPORT_ERROR() << "Unknown greyscale mode " << mode << ".\n";
        return false;
    }
    if (!owned->inq_is_valid() || owned->inq_pixel_type() != kPixTypeGrey8 || owned->is_empty()) {
        KRV_REPORT_ERROR() << "A drawing's greyscale must be an 8-bit grey pixmap.\n";
        return false;
    }
    const bool same_size = owned->inq_width() == inq_width() && owned->inq_height() == inq_height();
    if (!same_size && m_layers) {
        KRV_REPORT_ERROR() << "A greyscale of " << owned->inq_width() << " x "
                           << owned->inq_height() << " does not fit processed drawing " << m_id
                           << " of " << inq_width() << " x " << inq_height() << ".\n";
        return false;
    }
    adopt_greyscale(std::move(owned));
    // Mode 1 leaves the ink owners as they are; modes 0 and 2 work them out again around the
    // changed area. This has to follow adopt_greyscale, as the new grey values decide which pixels
    // have ink.
    if (mode != 1 && m_layers) {
        update_adjacent_info(changed);
    }
    changed_content();
    return true;
}

// Makes grey the drawing's greyscale and takes the drawing's size from it. A null pixmap is
// ignored. The revision goes up on each adoption, which makes drop_pixels refuse until
// m_saved_grey_revision matches it again. Marking the drawing dirty is left to the caller.
void Drawing::adopt_greyscale(std::unique_ptr<KRVPixmap> grey) {
    if (!grey) {
        return;
    }
    grey->set_origin(inq_align_info().inq_fc_origin());
    grey->set_dpi(inq_align_info().inq_dpi(), 1.0);
    m_info.set_size(IntVector2(grey->inq_width(), grey->inq_height()));
    m_grey = std::move(grey);
    ++m_grey_revision;
}

// An owner depends on lines up to 2 pixels away, so a change at one pixel can alter owners 2
// pixels out on each side. The area is grown by that much: columns 10 to 20 become 8 to 22.
void Drawing::update_adjacent_info(const IntRect& r) {
    if (!m_layers) {
        return;
    }
    IntRect grown(r.y2 + 2, r.y1 - 2, r.x1 - 2, r.x2 + 2);
    recompute_adjacent(grown);
}

// Fills m_ink_owner for the pixels of r, clipped to the drawing. It needs m_layers, m_grey and an
// m_ink_owner of full size. White pixels, with grey 255, and line pixels get ZT_NO_REGION, which
// also wipes owners that no longer hold.
void Drawing::recompute_adjacent(const IntRect& r) {
    const int w = inq_width();
    const int h = inq_height();
    const int x1 = std::max(0, r.x1);
    const int x2 = std::min(w, r.x2);
    const int y1 = std::max(0, r.y1);
    const int y2 = std::min(h, r.y2);
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    const RegionLayer* line = m_layers->inq_layer(1);
    // The owner of a grey pixel off the lines is the lowest line id at
    // 8-direction distance 1, else at distance 2. The pixel itself holds no
    // line id, so the lowest id of its 3 x 3 window is the lowest at distance
    // 1, and when that window holds none, the lowest of its 5 x 5 window is
    // the lowest at distance 2. Each row of labels is read once and reduced
    // to the minima of its 3- and 5-wide windows; ids order as numbers and
    // "no region" is the largest, so minima need no special case. Each row
    // is written from the rows around it only, so chunks of rows run on
    // several threads.
    const int bx0 = std::max(0, x1 - 2);
    const int bx1 = std::min(w, x2 + 2);
    const size_t span = static_cast<size_t>(bx1 - bx0);
    // out[i] = the least of in[i - 1 .. i + 1], within the row.
    auto widen3 = [span](const std::vector<zt_region>& in, std::vector<zt_region>& out) {
        for (size_t i = 0; i < span; ++i) {
            zt_region m = in[i];
            if (i > 0) {
                m = std::min(m, in[i - 1]);
            }
            if (i + 1 < span) {
                m = std::min(m, in[i + 1]);
            }
            out[i] = m;
        }
    };
    PixelParallel::for_range(y2 - y1, 64, [&](int begin, int end) {
        struct Row {
            int y = -1;
            std::vector<zt_region> labels, min3, min5;
        };
        std::array<Row, 5> rows;
        auto row_at = [&](int yy) -> const Row* {
            if (yy < 0 || yy >= h) {
                return nullptr;
            }
            // Five rows in succession have different remainders by 5, so they do not evict one
            // another. Row 12 goes to slot 2 and takes the place of row 7, which is out of reach
            // once row 10 is worked on.
            Row& row = rows[static_cast<size_t>(yy % 5)];
            if (row.y == yy) {
                return &row;
            }
            row.y = yy;
            row.labels.resize(span);
            row.min3.resize(span);
            row.min5.resize(span);
            line->read_row(yy, bx0, bx1, row.labels.data());
            // The 5-wide minima are the 3-wide minima of the 3-wide minima.
            widen3(row.labels, row.min3);
            widen3(row.min3, row.min5);
            return &row;
        };
        for (int y = y1 + begin; y < y1 + end; ++y) {
            // Rows are asked in increasing order, so the five kept are enough.
            const Row* near[5];
            for (int k = 0; k < 5; ++k) {
                near[k] = row_at(y - 2 + k);
            }
            // Labels count rows from the bottom, the pixmap from the top: with h = 100, row 0 of
            // the drawing is row 99 of the pixmap.
            const unsigned char* grey = m_grey->inq_row_RO(h - 1 - y);
            zt_region* out = m_ink_owner.data() + static_cast<size_t>(y) * w;
            for (int x = x1; x < x2; ++x) {
                const size_t i = static_cast<size_t>(x - bx0);
                zt_region owner = ZT_NO_REGION;
                if (grey[x] < 255 && near[2]->labels[i] == ZT_NO_REGION) {
                    // near[1] to near[3] with their 3-wide minima make up the 3 x 3 window. With
                    // line id 8 beside the pixel and id 5 two pixels away, the owner is 8: the
                    // wider window is looked at only when this one is empty.
                    for (int k = 1; k <= 3; ++k) {
                        if (near[k] != nullptr) {
                            owner = std::min(owner, near[k]->min3[i]);
                        }
                    }
                    if (owner == ZT_NO_REGION) {
                        for (const Row* row : near) {
                            if (row != nullptr) {
                                owner = std::min(owner, row->min5[i]);
                            }
                        }
                    }
                }
                out[x] = owner;
            }
        }
    });
}

// Positions outside the drawing, and any position while no owners are held, answer ZT_NO_REGION.
zt_region Drawing::inq_ink_owner(int x, int y) const {
    if (m_ink_owner.empty() || x < 0 || y < 0 || x >= inq_width() || y >= inq_height()) {
        return ZT_NO_REGION;
    }
    return m_ink_owner[static_cast<size_t>(y) * inq_width() + x];
}

const zt_region* Drawing::inq_ink_owner_row(int y) const {
    if (m_ink_owner.empty() || y < 0 || y >= inq_height()) {
        return nullptr;
    }
    return m_ink_owner.data() + static_cast<size_t>(y) * inq_width();
}

std::unique_ptr<KRVPixmap> Drawing::greyscale_from(const KRVPixmap& src, const Lut* lut) {
    if (!src.inq_is_valid() || src.is_empty()) {
        return nullptr;
    }
    const int w = src.inq_width();
    const int h = src.inq_height();
    auto out = std::make_unique<KRVPixmap>(w, h, kPixTypeGrey8);
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    const PixType type = src.inq_pixel_type();
    for (int y = 0; y < h; ++y) {
        unsigned char* o = out->inq_row(y);
        if (type == kPixTypeGrey8) {
            std::copy_n(src.inq_row_RO(y), w, o);
        } else if (type == kPixTypeGrey16) {
            const auto* in = reinterpret_cast<const uint16_t*>(src.inq_row_RO(y));
            for (int x = 0; x < w; ++x) {
                // Divides by 257 with rounding, because 65535 is 255 times 257: 65535 gives 255,
                // 128 gives 0 and 129 gives 1.
                o[x] = static_cast<unsigned char>((in[x] + 128) / 257);
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const KRVColour c = src.get_pixel(x, y);
                const double v =
                    src.inq_samples_per_pixel() >= 3
                        ? 0.299 * c.inq_red() + 0.587 * c.inq_green() + 0.114 * c.inq_blue()
                        : c.inq_red();
                const double a = src.inq_alpha() ? c.inq_alpha() : 1.0;
                // Transparent pixels count as white paper: black at half alpha gives 0.5, which is
                // stored as 128.
                const double over_white = v * a + (1.0 - a);
                o[x] = static_cast<unsigned char>(
                    std::lround(std::clamp(over_white, 0.0, 1.0) * 255.0));
            }
        }
        if (lut) {
            for (int x = 0; x < w; ++x) {
                o[x] = (*lut)[o[x]];
            }
        }
    }
    return out;
}

// ---- Edits ----------------------------------------------------------------

namespace {

constexpr int k4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// The first four entries are those of k4, so a loop over k8 that stops at 4 visits the side
// neighbours and one that goes to 8 adds the diagonals. seeds_connected and set_colour depend on
// this order.
constexpr int k8[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

}  // namespace

// Gives regions of one layer new colours as a single change. An entry is skipped when the region
// does not exist, the colour is none or has no template here, or the region has the colour
// already. With nothing left to do, no event is recorded and false is returned.
bool Drawing::recolour_regions(int layer,
                               const std::vector<std::pair<zt_region, zt_lcolour>>& changes,
                               ChangeRecorder* rec) {
    if (!m_layers || !m_layers->inq_layer(layer)) {
        return false;
    }
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    std::vector<RegionColourEvt::Change> done;
    IntRect box;
    for (const auto& [r, lcol] : changes) {
        const RegionLayer::Entry* e = l->inq_entry(r);
        if (!e || lcol == ZT_NO_LCOLOUR || !m_templates.to_tcolour(lcol).inq_template() ||
            e->colour == lcol) {
            continue;
        }
        done.push_back({layer, r, e->colour, lcol});
        const IntRect& b = e->bounds;
        // The first region sets the box, as a union with the empty box would take in that box's
        // own corners. Later bounds widen it: columns 5 to 9 and 20 to 30 give 5 to 30.
        box = box.rect_is_empty() ? b
                                  : IntRect(std::max(box.y2, b.y2), std::min(box.y1, b.y1),
                                            std::min(box.x1, b.x1), std::max(box.x2, b.x2));
        l->set_region_colour(r, lcol);
    }
    if (done.empty()) {
        return false;
    }
    changed_content();
    record(new RegionColourEvt(this, std::move(done),
                               new BBoxChangeUnion(BoundingBox(field_rect_of(box)))),
           rec);
    return true;
}

// Turns the map's template colours into this drawing's lcolours and leaves the change to
// recolour_regions. A region whose colour has no counterpart here is reported and left out, while
// the rest are still filled.
bool Drawing::fill(int layer, const DrawRegionLColourMap& map) {
    if (!m_layers || !m_layers->inq_layer(layer)) {
        return false;
    }
    std::vector<std::pair<zt_region, zt_lcolour>> changes;
    for (map.start(); map.ok(); map.next()) {
        const zt_region r = map.inq_region();
        const TemplateColour tc = map.get_tempcol_for_region(r);
        const zt_lcolour lcol = m_templates.to_lcolour(tc);
        if (lcol == ZT_NO_LCOLOUR) {
            KRV_REPORT_ERROR() << "Region " << static_cast<int>(r) << " was not filled: drawing "
                               << m_id << " does not use the colour's model.\n";
            continue;
        }
        changes.emplace_back(r, lcol);
    }
    return recolour_regions(layer, changes, nullptr);
}

// Puts the old or the new colours of a recorded change back, across whichever layers it names. It
// records nothing, so going back does not itself become a change to undo.
void Drawing::apply_region_colours(const std::vector<RegionColourEvt::Change>& changes, bool old) {
    if (!m_layers) {
        return;
    }
    for (const RegionColourEvt::Change& c : changes) {
        if (RegionLayer* l = m_layers->inq_layer4readwrite(c.layer)) {
            l->set_region_colour(c.id, old ? c.old_colour : c.new_colour);
        }
    }
    changed_content();
}

// Starts a journal on each layer listed. An edit must finish with journal_end for the same list,
// so edits make their checks and early returns before calling this.
void Drawing::journal_begin(const std::vector<int>& layers) {
    for (int i : layers) {
        m_layers->inq_layer4readwrite(i)->begin_journal();
    }
}

// Closes the journals, gathers the layers that changed and joins their changed areas in one box.
// It then refreshes the cached adjacency and the ink owners and records a single event with the
// states before and after. When no layer changed, it records nothing and returns false.
bool Drawing::journal_end(const std::vector<int>& layers, ChangeRecorder* rec) {
    std::vector<RegionLayersEvt::LayerChange> changes;
    IntRect box;
    for (int i : layers) {
        RegionLayersEvt::LayerChange c;
        c.layer = i;
        IntRect b;
        if (m_layers->inq_layer4readwrite(i)->end_journal(&c.before, &c.after, &b)) {
            changes.push_back(std::move(c));
            if (!b.rect_is_empty()) {
                box = box.rect_is_empty() ? b
                                          : IntRect(std::max(box.y2, b.y2), std::min(box.y1, b.y1),
                                                    std::min(box.x1, b.x1), std::max(box.x2, b.x2));
            }
        }
    }
    if (changes.empty()) {
        return false;
    }
    // Only the regions the edit touched lose their adjacency: those with a
    // pixel in or next to the changed area now, and those that had one in a
    // tile the edit changed.
    m_layers->invalidate_area(box);
    for (const RegionLayersEvt::LayerChange& c : changes) {
        const RegionLayer* l = m_layers->inq_layer(c.layer);
        for (const RegionLayer::Tile& t : c.before.tiles) {
            for (zt_region id : t.ids) {
                if (const RegionLayer::Entry* e = l->inq_entry(id)) {
                    e->same_valid = false;
                    e->cross_valid = false;
                }
            }
        }
    }
    // Ink owners follow the greyscale and the line layer alone: an edit of
    // the paint or reg layers leaves them as they are.
    for (const RegionLayersEvt::LayerChange& c : changes) {
        if (c.layer == 1) {
            update_adjacent_info(box);
            break;
        }
    }
    changed_content();
    record(new RegionLayersEvt(this, std::move(changes), box,
                               new BBoxChangeUnion(BoundingBox(field_rect_of(box)))),
           rec);
    return true;
}

// Puts back the states from before a recorded edit when before is true, else those from after it.
// The whole adjacency cache is dropped, not just an area as in journal_end, and ink owners are
// redone only when the line layer is among the changes. Nothing is recorded.
void Drawing::restore_layers(const std::vector<RegionLayersEvt::LayerChange>& changes, bool before,
                             const IntRect& box) {
    if (!m_layers) {
        return;
    }
    for (const RegionLayersEvt::LayerChange& c : changes) {
        if (RegionLayer* l = m_layers->inq_layer4readwrite(c.layer)) {
            l->restore(before ? c.before : c.after);
        }
    }
    m_layers->invalidate_all();
    for (const RegionLayersEvt::LayerChange& c : changes) {
        if (c.layer == 1) {
            update_adjacent_info(box);
            break;
        }
    }
    changed_content();
}

// True for a pixel under a line of layer 1 or of any reg layer. Paint labels go on beneath such
// pixels, so this is what tells a region's free pixels from its covered ones. m_layers must be
// set.
bool Drawing::is_line_pixel(int x, int y) const {
    for (int i = 1; i < m_layers->inq_num_layers(); ++i) {
        if (m_layers->inq_layer(i)->label_at(x, y) != ZT_NO_REGION) {
            return true;
        }
    }
    return false;
}

// Answers one id per piece, in the order of sizes. For sizes 5, 9 and 9 the second piece keeps r,
// as only a larger size displaces the keeper, and the others get new ids.
std::vector<zt_region> Drawing::piece_ids(RegionLayer* l, int layer, zt_region r, zt_lcolour colour,
                                          const std::vector<int64_t>& sizes) {
    // The largest piece keeps r, so the fewest pixels are relabelled; the
    // others get new regions of r's colour (r again when the ids run out).
    size_t keeper = 0;
    for (size_t c = 1; c < sizes.size(); ++c) {
        if (sizes[c] > sizes[keeper]) {
            keeper = c;
        }
    }
    std::vector<zt_region> ids(sizes.size(), r);
    for (size_t c = 0; c < sizes.size(); ++c) {
        if (c == keeper) {
            continue;
        }
        const zt_region id = l->new_region(colour);
        if (id == ZT_NO_REGION) {
            // ids[c] is still r here, so the piece stays part of r, and exhausted() marks the
            // layer as possibly disconnected.
            exhausted(layer);
            continue;
        }
        ids[c] = id;
    }
    return ids;
}

// The mark on the layer makes split_check stop using the quick search there, since that relies on
// regions being in one piece. The error is reported once per drawing, however many pieces go
// without an id.
void Drawing::exhausted(int layer) {
    m_layers->set_may_be_disconnected(layer, true);
    if (!m_reported_exhaustion) {
        m_reported_exhaustion = true;
        KRV_REPORT_ERROR() << "Drawing " << m_id
                           << " has no region id left; a region is left in pieces.\n";
    }
}

void Drawing::relabel_region(int layer, zt_region from, zt_region to) {
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    const RegionLayer::Entry* e = l->inq_entry(from);
    if (!e) {
        return;
    }
    const IntRect b = e->bounds;
    std::vector<std::pair<int, int>> px;
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            if (l->label_at(x, y) == from) {
                px.emplace_back(x, y);
            }
        }
    }
    l->write_labels(px, to);
}

// Joins two paint regions by relabelling the smaller, which writes fewer pixels. With equal counts
// the lower id stays: regions 7 and 3 of 100 pixels each become region 3. Both must exist, and
// either id can be gone afterwards, so callers have to read the label again.
void Drawing::merge_regions(zt_region a, zt_region b) {
    const RegionLayer* l = m_layers->inq_layer(0);
    const int64_t ca = l->inq_entry(a)->count;
    const int64_t cb = l->inq_entry(b)->count;
    const bool a_keeps = ca > cb || (ca == cb && a < b);
    relabel_region(0, a_keeps ? b : a, a_keeps ? a : b);
}

// Tells whether the pixels of r around an edit still hang together, often without visiting the
// whole region. A true proves r whole only if it was in one piece before and each part cut off
// holds a seed. False means split or not decided within the budget; the caller then labels r in
// full, so a needless false costs only time.
bool Drawing::seeds_connected(int layer, zt_region r,
                              const std::vector<std::pair<int, int>>& seeds) {
    const RegionLayer* l = m_layers->inq_layer(layer);
    const bool paint = layer == 0;
    const int w = inq_width();
    const int h = inq_height();
    const size_t npx = static_cast<size_t>(w) * h;
    // The stamp array saves clearing per search: a pixel counts as visited only when its stamp
    // equals the present m_stamp. A change of size starts both arrays anew.
    if (m_visit_stamp.size() != npx) {
        m_visit_stamp.assign(npx, 0);
        m_visit_group.assign(npx, 0);
        m_stamp = 0;
    }
    // When the counter wraps to 0, old stamps could match again, so they are cleared and counting
    // restarts at 1. 0 thus stays the mark of a pixel not yet visited.
    if (++m_stamp == 0) {
        std::fill(m_visit_stamp.begin(), m_visit_stamp.end(), 0);
        m_stamp = 1;
    }
    // For paint, covered pixels are no members, so two parts joined only beneath a line count as
    // apart.
    auto member = [&](int x, int y) {
        return l->label_at(x, y) == r && (!paint || !is_line_pixel(x, y));
    };
    // One breadth-first search per seed, grown in turn, joined (union-find)
    // where they meet. A search whose joined set runs out of pixels has
    // found a whole piece that misses some seed: a real split.
    std::vector<int> parent;
    std::vector<int64_t> pending;
    std::vector<std::vector<std::pair<int, int>>> queues;
    std::vector<size_t> heads;
    for (auto [x, y] : seeds) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (x < 0 || y < 0 || x >= w || y >= h || m_visit_stamp[i] == m_stamp || !member(x, y)) {
            continue;
        }
        const int g = static_cast<int>(parent.size());
        m_visit_stamp[i] = m_stamp;
        m_visit_group[i] = g;
        // parent links joined searches, and pending at a root counts the pixels its joined
        // searches have queued but not yet expanded.
        parent.push_back(g);
        pending.push_back(1);
        queues.push_back({{x, y}});
        heads.push_back(0);
    }
    int sets = static_cast<int>(parent.size());
    if (sets <= 1) {
        return true;
    }
    auto find = [&](int g) {
        while (parent[static_cast<size_t>(g)] != g) {
            parent[static_cast<size_t>(g)] =
                parent[static_cast<size_t>(parent[static_cast<size_t>(g)])];
            g = parent[static_cast<size_t>(g)];
        }
        return g;
    };
    // Labelling the whole region (split_region) reads each tile of r stored
    // pixel by pixel whole and a tile of one value once per row; a step of
    // this search costs some 32 times a pixel read there. Past that share
    // of the labelling's work, give up and let the caller label r.
    const RegionLayer::Entry* e = l->inq_entry(r);
    int64_t labelling = 0;
    for (int t : e->tiles) {
        labelling += l->tile_is_uniform(t) ? RegionLayer::tile_size : RegionLayer::tile_area;
    }
    // A region whose labelling would read 320000 pixels gets a budget of 10000. The floor of 4096
    // gives small regions a fair chance of being decided by the search alone.
    const int64_t budget = std::max<int64_t>(4096, labelling / 32);
    int64_t visited = 0;
    const int n = paint ? 4 : 8;
    for (;;) {
        bool progressed = false;
        for (size_t g = 0; g < queues.size(); ++g) {
            std::vector<std::pair<int, int>>& q = queues[g];
            if (heads[g] == q.size()) {
                continue;
            }
            progressed = true;
            // Taken as a copy, since the push_back below can move the queue's storage.
            const auto [px, py] = q[heads[g]++];
            int root = find(static_cast<int>(g));
            --pending[static_cast<size_t>(root)];
            for (int k = 0; k < n; ++k) {
                const int qx = px + k8[k][0];
                const int qy = py + k8[k][1];
                if (qx < 0 || qy < 0 || qx >= w || qy >= h) {
                    continue;
                }
                const size_t i = static_cast<size_t>(qy) * w + qx;
                if (m_visit_stamp[i] == m_stamp) {
                    const int other = find(m_visit_group[i]);
                    if (other != root) {
                        // The search met another set, whose pixels still to expand now count for
                        // this root. With two seeds side by side, the first step joins them, sets
                        // drops to 1 and the answer is true.
                        parent[static_cast<size_t>(other)] = root;
                        pending[static_cast<size_t>(root)] += pending[static_cast<size_t>(other)];
                        if (--sets == 1) {
                            return true;
                        }
                    }
                    continue;
                }
                if (!member(qx, qy)) {
                    continue;
                }
                if (++visited > budget) {
                    return false;
                }
                m_visit_stamp[i] = m_stamp;
                m_visit_group[i] = static_cast<int32_t>(g);
                q.push_back({qx, qy});
                ++pending[static_cast<size_t>(root)];
            }
            // Tested only after all neighbours were looked at, since these may have added pixels
            // or joined another set. Zero with sets above 1 means this piece is closed off.
            if (pending[static_cast<size_t>(root)] == 0) {
                return false;
            }
        }
        if (!progressed) {
            return false;
        }
    }
}

// Splits r where it has come apart. The quick search is tried only when seeds are given, it is
// switched on and the layer is not marked as possibly disconnected; its yes ends the check.
// Otherwise the region is labelled in full, which also finds parts no seed points at. A region
// with no entry has vanished and needs nothing.
void Drawing::split_check(int layer, zt_region r, const std::vector<std::pair<int, int>>* seeds) {
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    const RegionLayer::Entry* e = l->inq_entry(r);
    if (!e) {
        return;
    }
    if (seeds && m_bounded_split_check && !m_layers->inq_may_be_disconnected(layer) &&
        seeds_connected(layer, r, *seeds)) {
        return;
    }
    if (m_pixel_split_labelling) {
        split_region_by_pixels(layer, r);
    } else {
        split_region(layer, r);
    }
}

namespace {

// A run [x0, x1) of members in row y, relative to the bounds labelled.
struct MemberRun {
    int y, x0, x1;
};

// Pieces of the runs (sorted by row, then x; row_start[y] the first run of
// row y): 4-connected for paint, else 8-connected, numbered in scan order.
// Answers each run's piece and each piece's pixel count.
void pieces_of_runs(const std::vector<MemberRun>& runs, const std::vector<size_t>& row_start,
                    bool paint, std::vector<int>& run_comp, std::vector<int64_t>& sizes) {
    const int bh = static_cast<int>(row_start.size()) - 1;
    std::vector<int> parent(runs.size());
    for (size_t i = 0; i < parent.size(); ++i) {
        parent[i] = static_cast<int>(i);
    }
    auto find = [&](int i) {
        while (parent[static_cast<size_t>(i)] != i) {
            parent[static_cast<size_t>(i)] =
                parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
            i = parent[static_cast<size_t>(i)];
        }
        return i;
    };
    const int reach = paint ? 0 : 1;  // 8-connected runs touch diagonally
    for (int y = 1; y < bh; ++y) {
        size_t j = row_start[static_cast<size_t>(y) - 1];
        const size_t jend = row_start[static_cast<size_t>(y)];
        for (size_t i = row_start[static_cast<size_t>(y)];
             i < row_start[static_cast<size_t>(y) + 1]; ++i) {
            const MemberRun& cur = runs[i];
            // For a run [5, 8), a run [2, 5) in the row before touches only at a corner: without
            // reach it is skipped here, with a reach of 1 it stays and is joined. A skipped run
            // ends too far left for the later runs of this row as well, so j need not go back.
            while (j < jend && runs[j].x1 + reach <= cur.x0) {
                ++j;
            }
            // k starts at j and leaves j alone, because a long run in the row before can also
            // touch the next run of this row.
            for (size_t k = j; k < jend && runs[k].x0 < cur.x1 + reach; ++k) {
                const int a = find(static_cast<int>(i));
                const int c = find(static_cast<int>(k));
                if (a != c) {
                    // The earlier run stays the root, so roots come in scan order.
                    if (a < c) {
                        parent[static_cast<size_t>(c)] = a;
                    } else {
                        parent[static_cast<size_t>(a)] = c;
                    }
                }
            }
        }
    }
    run_comp.assign(runs.size(), -1);
    sizes.clear();
    for (size_t i = 0; i < runs.size(); ++i) {
        const int root = find(static_cast<int>(i));
        if (run_comp[static_cast<size_t>(root)] < 0) {
            run_comp[static_cast<size_t>(root)] = static_cast<int>(sizes.size());
            sizes.push_back(0);
        }
        run_comp[i] = run_comp[static_cast<size_t>(root)];
        sizes[static_cast<size_t>(run_comp[i])] += runs[i].x1 - runs[i].x0;
    }
}

}  // namespace

// Cuts r into its connected pieces: members are gathered as runs, pieces_of_runs groups them,
// piece_ids names them, covered paint pixels go to the nearest piece, and the pieces that leave r
// are written. Tiles of one value with no line over them are taken a row at a time without reading
// pixels, and no buffer the size of the bounds is needed.
void Drawing::split_region(int layer, zt_region r) {
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    const RegionLayer::Entry* e = l->inq_entry(r);
    if (!e) {
        return;
    }
    const bool paint = layer == 0;
    // Copies, because making regions and writing labels below change the layer that e points into.
    const IntRect b = e->bounds;
    const zt_lcolour colour = e->colour;
    const int bw = b.x2 - b.x1;
    const int bh = b.y2 - b.y1;
    constexpr int shift = RegionLayer::tile_shift;
    // Members: r's free pixels for paint (r's pixels under a line of any
    // other layer are set apart), all its pixels otherwise; as runs per row.
    std::vector<MemberRun> runs;
    std::vector<size_t> row_start(static_cast<size_t>(bh) + 1, 0);
    std::vector<std::pair<int, int>> under;  // relative to the bounds
    std::vector<const zt_region*> over;      // rows of other layers' tiles
    const int layers = paint ? m_layers->inq_num_layers() : 1;
    for (int y = b.y1; y < b.y2; ++y) {
        const int ry = y - b.y1;
        row_start[static_cast<size_t>(ry)] = runs.size();
        // Index of this row's first pixel inside a tile, whose pixels lie row after row; tile_row
        // is the index of the first tile in this row of tiles.
        const int row_off = (y & (RegionLayer::tile_size - 1)) << shift;
        const int tile_row = (y >> shift) * l->inq_tiles_x();
        int open = -1;  // where the run being read began
        auto close = [&](int x) {
            if (open >= 0) {
                runs.push_back({ry, open - b.x1, x - b.x1});
                open = -1;
            }
        };
        for (int x = b.x1; x < b.x2;) {
            const int tile_x0 = x & ~(RegionLayer::tile_size - 1);
            const int t = tile_row + (x >> shift);
            const int end = std::min(b.x2, tile_x0 + RegionLayer::tile_size);
            const zt_region* px = l->tile_pixels(t);
            if (!px && l->tile_uniform_value(t) != r) {
                close(x);
                x = end;
                continue;
            }
            bool over_all = false;  // a line of one value over the whole tile
            over.clear();
            for (int li = 1; li < layers; ++li) {
                const RegionLayer* o = m_layers->inq_layer(li);
                if (const zt_region* op = o->tile_pixels(t)) {
                    over.push_back(op + row_off);
                } else if (o->tile_uniform_value(t) != ZT_NO_REGION) {
                    over_all = true;
                }
            }
            // The tile is all r with no line over it: the run goes on across it, so a run can span
            // many tiles.
            if (!px && !over_all && over.empty()) {
                if (open < 0) {
                    open = x;
                }
                x = end;
                continue;
            }
            if (px) {
                px += row_off;
            }
            for (; x < end; ++x) {
                bool member = !px || px[x - tile_x0] == r;
                if (member && paint) {
                    bool under_line = over_all;
                    for (const zt_region* op : over) {
                        under_line = under_line || op[x - tile_x0] != ZT_NO_REGION;
                    }
                    if (under_line) {
                        under.push_back({x - b.x1, ry});
                        member = false;
                    }
                }
                if (member) {
                    if (open < 0) {
                        open = x;
                    }
                } else {
                    close(x);
                }
            }
        }
        close(b.x2);
    }
    row_start[static_cast<size_t>(bh)] = runs.size();
    std::vector<int> run_comp;
    std::vector<int64_t> sizes;
    pieces_of_runs(runs, row_start, paint, run_comp, sizes);
    // Zero pieces means that r has no free pixel, as when all of it lies under lines; it stays one
    // region. Leaving before piece_ids means no id is used up.
    if (sizes.size() <= 1) {
        return;
    }
    const std::vector<zt_region> ids = piece_ids(l, layer, r, colour, sizes);
    // Under-line pixels of a paint region go to the nearest piece, level by
    // level over 4 directions, ties to the lower id; the result takes the
    // lowest id among the nearest pieces, so the order of the offers does
    // not matter.
    auto piece_at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= bw || y >= bh) {
            return -1;
        }
        const auto first =
            runs.begin() + static_cast<std::ptrdiff_t>(row_start[static_cast<size_t>(y)]);
        const auto last =
            runs.begin() + static_cast<std::ptrdiff_t>(row_start[static_cast<size_t>(y) + 1]);
        // Finds the first run starting after x; the one before it is the only candidate. With runs
        // [2, 5) and [8, 9), x = 6 leads back to [2, 5), which ends too early, so the answer is
        // -1.
        auto it = std::upper_bound(first, last, x,
                                   [](int v, const MemberRun& run) { return v < run.x0; });
        if (it == first) {
            return -1;
        }
        --it;
        return x < it->x1 ? run_comp[static_cast<size_t>(it - runs.begin())] : -1;
    };
    std::unordered_map<int64_t, int> under_index;
    under_index.reserve(under.size());
    for (size_t i = 0; i < under.size(); ++i) {
        // The key is the pixel's place in the bounds, row * width + column, worked out in 64 bits
        // so that large bounds do not overflow.
        under_index.emplace(int64_t{under[i].second} * bw + under[i].first, static_cast<int>(i));
    }
    std::vector<int> under_piece(under.size(), -1);
    std::vector<int> cand(under.size(), -1);
    std::vector<int> frontier;
    std::vector<int> next;
    std::vector<int> reached;  // under-line pixels given a piece
    // Offers piece c to a covered pixel. Pixels that have a piece already are settled. The first
    // offer queues the pixel for the next level; further offers in that level can only replace the
    // piece by one with a lower id.
    auto offer = [&](int qx, int qy, int c) {
        if (qx < 0 || qy < 0 || qx >= bw || qy >= bh) {
            return;
        }
        const auto it = under_index.find(int64_t{qy} * bw + qx);
        if (it == under_index.end() || under_piece[static_cast<size_t>(it->second)] >= 0) {
            return;
        }
        int& best = cand[static_cast<size_t>(it->second)];
        if (best < 0) {
            best = c;
            next.push_back(it->second);
        } else if (ids[static_cast<size_t>(c)] < ids[static_cast<size_t>(best)]) {
            best = c;
        }
    };
    for (auto [x, y] : under) {
        for (const auto& d : k4) {
            const int c = piece_at(x + d[0], y + d[1]);
            if (c >= 0) {
                offer(x, y, c);
            }
        }
    }
    while (!next.empty()) {
        frontier.swap(next);
        next.clear();
        // The whole level is settled before any of it makes offers. Otherwise a pixel could pass
        // its piece to a neighbour of the same level, and that one would take a piece farther
        // away.
        for (int i : frontier) {
            under_piece[static_cast<size_t>(i)] = cand[static_cast<size_t>(i)];
            reached.push_back(i);
        }
        for (int i : frontier) {
            const int c = under_piece[static_cast<size_t>(i)];
            for (const auto& d : k4) {
                offer(under[static_cast<size_t>(i)].first + d[0],
                      under[static_cast<size_t>(i)].second + d[1], c);
            }
        }
    }
    // Only the pieces that leave r are written, as runs.
    std::vector<std::vector<RegionLayer::LabelRow>> moved(sizes.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const int c = run_comp[i];
        // ids equal to r belong to the keeper and to pieces that got no new id; their pixels carry
        // the right label already.
        if (ids[static_cast<size_t>(c)] != r) {
            moved[static_cast<size_t>(c)].push_back(
                {runs[i].y + b.y1, runs[i].x0 + b.x1, runs[i].x1 + b.x1});
        }
    }
    // Covered pixels that no piece reaches are not in this list and keep r.
    for (int i : reached) {
        const int c = under_piece[static_cast<size_t>(i)];
        if (ids[static_cast<size_t>(c)] != r) {
            const auto [x, y] = under[static_cast<size_t>(i)];
            moved[static_cast<size_t>(c)].push_back({y + b.y1, x + b.x1, x + b.x1 + 1});
        }
    }
    for (size_t c = 0; c < moved.size(); ++c) {
        if (!moved[c].empty()) {
            l->write_runs(moved[c], ids[c]);
        }
    }
}

// Does the work of split_region over a map with one byte per pixel of the bounds, so its memory
// grows with their area. Pieces are written pixel by pixel through write_labels instead of as
// runs.
void Drawing::split_region_by_pixels(int layer, zt_region r) {
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    const RegionLayer::Entry* e = l->inq_entry(r);
    if (!e) {
        return;
    }
    const bool paint = layer == 0;
    const IntRect b = e->bounds;
    const zt_lcolour colour = e->colour;
    const int bw = b.x2 - b.x1;
    const int bh = b.y2 - b.y1;
    const size_t area = static_cast<size_t>(bw) * bh;
    // Per pixel of the bounds: 1 for a member of r (its free pixels for
    // paint, all its pixels otherwise), 2 for a paint pixel of r under a
    // line, 0 for the rest; read tile by tile.
    std::vector<uint8_t> mem(area, 0);
    std::vector<std::pair<int, int>> under;  // the pixels marked 2
    // Calls seg(x0, x1, labels, uniform) for the tile segments of row y of a
    // layer over the bounds: labels points at x0's label, or is null for a
    // tile of one label (uniform).
    auto segments = [&](const RegionLayer* from, int y, auto&& seg) {
        int x = b.x1;
        while (x < b.x2) {
            const int t = (y >> RegionLayer::tile_shift) * from->inq_tiles_x() +
                          (x >> RegionLayer::tile_shift);
            const int end =
                std::min(b.x2, ((x >> RegionLayer::tile_shift) + 1) << RegionLayer::tile_shift);
            const zt_region* px = from->tile_pixels(t);
            if (px) {
                px += ((y & (RegionLayer::tile_size - 1)) << RegionLayer::tile_shift) +
                      (x & (RegionLayer::tile_size - 1));
            }
            seg(x, end, px, px ? ZT_NO_REGION : from->tile_uniform_value(t));
            x = end;
        }
    };
    for (int y = b.y1; y < b.y2; ++y) {
        uint8_t* m = mem.data() + static_cast<size_t>(y - b.y1) * bw;
        segments(l, y, [&](int x0, int x1, const zt_region* px, zt_region uniform) {
            if (!px) {
                std::memset(m + (x0 - b.x1), uniform == r ? 1 : 0, static_cast<size_t>(x1 - x0));
                return;
            }
            for (int x = x0; x < x1; ++x) {
                m[x - b.x1] = px[x - x0] == r ? 1 : 0;
            }
        });
        if (paint) {
            for (int li = 1; li < m_layers->inq_num_layers(); ++li) {
                segments(m_layers->inq_layer(li), y,
                         [&](int x0, int x1, const zt_region* px, zt_region uniform) {
                             if (!px && uniform == ZT_NO_REGION) {
                                 return;
                             }
                             for (int x = x0; x < x1; ++x) {
                                 const zt_region v = px ? px[x - x0] : uniform;
                                 // The test for 1 keeps a pixel under two layers from being listed
                                 // twice, as the first layer has made it 2.
                                 if (m[x - b.x1] == 1 && v != ZT_NO_REGION) {
                                     m[x - b.x1] = 2;
                                     under.push_back({x - b.x1, y - b.y1});
                                 }
                             }
                         });
            }
        }
    }
    // Pieces: components of the members (paint 4-connected, line and reg
    // 8-connected), numbered in scan order, found over runs with union-find.
    std::vector<MemberRun> runs;
    std::vector<size_t> row_start(static_cast<size_t>(bh) + 1, 0);
    for (int y = 0; y < bh; ++y) {
        row_start[static_cast<size_t>(y)] = runs.size();
        const uint8_t* m = mem.data() + static_cast<size_t>(y) * bw;
        int x = 0;
        while (x < bw) {
            if (m[x] != 1) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < bw && m[x] == 1) {
                ++x;
            }
            runs.push_back({y, x0, x});
        }
    }
    row_start[static_cast<size_t>(bh)] = runs.size();
    std::vector<int> run_comp;
    std::vector<int64_t> sizes;
    pieces_of_runs(runs, row_start, paint, run_comp, sizes);
    if (sizes.size() <= 1) {
        return;
    }
    const std::vector<zt_region> ids = piece_ids(l, layer, r, colour, sizes);
    // Each pixel's piece, needed only to share out under-line pixels.
    std::vector<int> comp;
    if (!under.empty()) {
        comp.assign(area, -1);
        for (size_t i = 0; i < runs.size(); ++i) {
            int* c = comp.data() + static_cast<size_t>(runs[i].y) * bw;
            std::fill(c + runs[i].x0, c + runs[i].x1, run_comp[i]);
        }
    }
    auto at = [&](int x, int y) { return static_cast<size_t>(y) * bw + x; };
    std::vector<std::pair<int, int>> reached;  // under-line pixels given a piece
    // Under-line pixels of a paint region go to the nearest piece, level by
    // level over 4 directions, ties to the lower id.
    if (!under.empty()) {
        std::vector<int> cand(area, -1);
        std::vector<std::pair<int, int>> frontier;
        std::vector<std::pair<int, int>> next;
        auto offer = [&](int qx, int qy, int c) {
            if (qx < 0 || qy < 0 || qx >= bw || qy >= bh || mem[at(qx, qy)] != 2 ||
                comp[at(qx, qy)] >= 0) {
                return;
            }
            int& best = cand[at(qx, qy)];
            if (best < 0) {
                best = c;
                next.push_back({qx, qy});
            } else if (ids[static_cast<size_t>(c)] < ids[static_cast<size_t>(best)]) {
                best = c;
            }
        };
        // The result takes the lowest id among the nearest pieces, so the
        // order of the offers does not matter.
        for (auto [x, y] : under) {
            for (const auto& d : k4) {
                const int qx = x + d[0];
                const int qy = y + d[1];
                if (qx >= 0 && qy >= 0 && qx < bw && qy < bh && comp[at(qx, qy)] >= 0) {
                    offer(x, y, comp[at(qx, qy)]);
                }
            }
        }
        while (!next.empty()) {
            frontier.swap(next);
            next.clear();
            // As in split_region, a level is settled in full before it makes offers.
            for (auto [px, py] : frontier) {
                comp[at(px, py)] = cand[at(px, py)];
                reached.push_back({px, py});
            }
            for (auto [px, py] : frontier) {
                const int c = comp[at(px, py)];
                for (const auto& d : k4) {
                    offer(px + d[0], py + d[1], c);
                }
            }
        }
    }
    std::vector<std::vector<std::pair<int, int>>> moved(sizes.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const int c = run_comp[i];
        if (ids[static_cast<size_t>(c)] != r) {
            auto& m = moved[static_cast<size_t>(c)];
            for (int x = runs[i].x0; x < runs[i].x1; ++x) {
                m.emplace_back(x + b.x1, runs[i].y + b.y1);
            }
        }
    }
    for (auto [x, y] : reached) {
        const int c = comp[at(x, y)];
        if (ids[static_cast<size_t>(c)] != r) {
            moved[static_cast<size_t>(c)].emplace_back(x + b.x1, y + b.y1);
        }
    }
    for (size_t c = 0; c < moved.size(); ++c) {
        if (!moved[c].empty()) {
            l->write_labels(moved[c], ids[c]);
        }
    }
}

// Checks the region that set_colour has extended. group holds the pixels added, and one free pixel
// of r that was there before is put with them, so the search shows whether the added parts hang on
// to the body and not just on to each other. group is taken by value because it is extended here.
void Drawing::check_grown(zt_region r, std::vector<std::pair<int, int>> group,
                          const std::set<std::pair<int, int>>& added) {
    const RegionLayer* paint = m_layers->inq_layer(0);
    const RegionLayer::Entry* e = paint->inq_entry(r);
    if (!e) {
        return;
    }
    auto body = [&](int x, int y) {
        return paint->label_at(x, y) == r && !is_line_pixel(x, y) && !added.count({x, y});
    };
    bool found = false;
    for (size_t i = 0, n = group.size(); i < n && !found; ++i) {
        for (const auto& d : k4) {
            if (body(group[i].first + d[0], group[i].second + d[1])) {
                group.push_back({group[i].first + d[0], group[i].second + d[1]});
                found = true;
                break;
            }
        }
    }
    // No added pixel touches the body directly, so any body pixel within the bounds will do. If
    // there is none either, the added pixels are compared with each other alone.
    for (int y = e->bounds.y1; y < e->bounds.y2 && !found; ++y) {
        for (int x = e->bounds.x1; x < e->bounds.x2 && !found; ++x) {
            if (body(x, y)) {
                group.push_back({x, y});
                found = true;
            }
        }
    }
    split_check(0, r, &group);
}

// Paints the masked pixels of a layer with c. The pixels to change are marked first and taken
// apart into connected pieces; each piece joins the seed's region or becomes a new region. Then
// the regions that lost pixels, the new ones and the seed's are checked for splits. False means
// that nothing changed.
bool Drawing::set_colour(int layer, const IntVector2& origin, const DrawOneBitRLERunArray* mask,
                         const TemplateColour& c, const VLColSet* protected_set,
                         const IntVector2* seed, const DrawRegionList*) {
    if (!m_layers || !mask || !m_layers->inq_layer(layer)) {
        return false;
    }
    const zt_lcolour lcol = m_templates.to_lcolour(c);
    if (lcol == ZT_NO_LCOLOUR) {
        KRV_REPORT_ERROR() << "Drawing " << m_id << " does not use the colour's model.\n";
        return false;
    }
    RegionLayer* l = m_layers->inq_layer4readwrite(layer);
    const int w = inq_width();
    const int h = inq_height();
    // The mask's origin may lie outside the drawing. With origin.x = -3 a run [0, 10) covers
    // columns 0 to 6, and mask rows are read at y - origin.y.
    const int x1 = std::max(0, origin.x);
    const int y1 = std::max(0, origin.y);
    const int x2 = std::min(w, origin.x + mask->inq_width());
    const int y2 = std::min(h, origin.y + mask->inq_height());
    if (x2 <= x1 || y2 <= y1) {
        return false;
    }
    const int bw = x2 - x1;
    auto at = [&](int x, int y) { return static_cast<size_t>(y - y1) * bw + (x - x1); };
    std::vector<char> target(static_cast<size_t>(bw) * (y2 - y1), 0);
    bool any = false;
    for (int y = y1; y < y2; ++y) {
        for (const auto& run : mask->inq_line(y - origin.y).inq_runs()) {
            for (int x = std::max(x1, run.x0 + origin.x); x < std::min(x2, run.x1 + origin.x);
                 ++x) {
                const zt_region r = l->label_at(x, y);
                if (r == ZT_NO_REGION) {
                    continue;
                }
                const zt_lcolour rc = l->inq_entry(r)->colour;
                // Pixels that have the colour already are left in their region, and protected
                // colours are not painted over.
                if (rc == lcol || (protected_set && protected_set->includes(rc))) {
                    continue;
                }
                target[at(x, y)] = 1;
                any = true;
            }
        }
    }
    // Leaving before journal_begin keeps the journals paired and records no empty change.
    if (!any) {
        return false;
    }
    zt_region seed_region = ZT_NO_REGION;
    // The seed counts only on the paint layer and only when its region has the new colour already;
    // pieces touching that region then extend it in place of forming regions beside it.
    if (layer == 0 && seed) {
        const zt_region s = l->label_at(seed->x, seed->y);
        if (s != ZT_NO_REGION && l->inq_entry(s)->colour == lcol) {
            seed_region = s;
        }
    }
    journal_begin({layer});
    const int n = layer == 0 ? 4 : 8;
    std::set<zt_region> lost;
    std::vector<zt_region> made;
    std::vector<std::pair<int, int>> piece;
    std::vector<std::pair<int, int>> written;
    std::vector<std::pair<int, int>> joined;  // written to the seed's region
    std::vector<std::pair<int, int>> stack;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (target[at(x, y)] != 1) {
                continue;
            }
            // One component of the target, marked 2 as it is collected.
            piece.clear();
            target[at(x, y)] = 2;
            stack.assign(1, {x, y});
            bool touches_seed = false;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                piece.push_back({px, py});
                for (int k = 0; k < n; ++k) {
                    const int qx = px + k8[k][0];
                    const int qy = py + k8[k][1];
                    if (k < 4 && seed_region != ZT_NO_REGION &&
                        l->label_at(qx, qy) == seed_region) {
                        touches_seed = true;
                    }
                    if (qx >= x1 && qy >= y1 && qx < x2 && qy < y2 && target[at(qx, qy)] == 1) {
                        target[at(qx, qy)] = 2;
                        stack.push_back({qx, qy});
                    }
                }
            }
            zt_region id = touches_seed ? seed_region : l->new_region(lcol);
            if (id == ZT_NO_REGION) {
                // The piece keeps its old labels; its pixels are marked 2, so it is not tried
                // again.
                exhausted(layer);
                continue;
            }
            if (!touches_seed) {
                made.push_back(id);
            } else {
                joined.insert(joined.end(), piece.begin(), piece.end());
            }
            for (auto [px, py] : piece) {
                // The old labels must be read before write_labels replaces them, or the regions
                // that lost pixels would be unknown.
                lost.insert(l->label_at(px, py));
            }
            l->write_labels(piece, id);
            written.insert(written.end(), piece.begin(), piece.end());
        }
    }
    // Seeds are gathered once all pieces are written, so they are pixels that a lost region still
    // has next to the painted ones. A part that was cut off must touch a painted pixel.
    std::map<zt_region, std::vector<std::pair<int, int>>> seeds;
    for (auto [px, py] : written) {
        for (int k = 0; k < n; ++k) {
            const int qx = px + k8[k][0];
            const int qy = py + k8[k][1];
            const zt_region q = l->label_at(qx, qy);
            if (q != ZT_NO_REGION && lost.count(q)) {
                seeds[q].push_back({qx, qy});
            }
        }
    }
    for (zt_region r : lost) {
        split_check(layer, r, &seeds[r]);
    }
    // A new region is connected by label but maybe only beneath lines, where pixels do not count
    // as joined, so it is labelled in full without seeds.
    for (zt_region r : made) {
        split_check(layer, r);
    }
    if (!joined.empty()) {
        // Pieces joined to the seed's region through line pixels alone can
        // leave parts of them apart from its body.
        check_grown(seed_region, std::vector<std::pair<int, int>>(joined.begin(), joined.end()),
                    std::set<std::pair<int, int>>(joined.begin(), joined.end()));
    }
    return journal_end({layer}, nullptr);
}

// Adds the listed pixels to the line layer or erases them from it, and repairs the regions
// affected. Paint labels stay beneath a drawn line; a split gives them new ids only where the line
// cuts a region into pieces.
bool Drawing::draw_line(const IntPoint2PixList& px, bool add) {
    if (!m_layers) {
        return false;
    }
    RegionLayer* paint = m_layers->inq_layer4readwrite(0);
    RegionLayer* line = m_layers->inq_layer4readwrite(1);
    // Reg layers too: a line that cuts a region forms their segments again.
    std::vector<int> layers(static_cast<size_t>(m_layers->inq_num_layers()));
    std::iota(layers.begin(), layers.end(), 0);
    journal_begin(layers);
    if (add) {
        std::set<zt_region> cut;
        std::vector<IntVector2> drawn;
        for (const IntVector2& p : px.inq_points()) {
            if (p.x < 0 || p.y < 0 || p.x >= inq_width() || p.y >= inq_height() ||
                line->label_at(p.x, p.y) != ZT_NO_REGION) {
                continue;
            }
            std::map<zt_region, int> votes;
            for (const auto& d : k8) {
                const zt_region r = line->label_at(p.x + d[0], p.y + d[1]);
                if (r != ZT_NO_REGION) {
                    ++votes[r];
                }
            }
            zt_region id = ZT_NO_REGION;
            int best = 0;
            // The region with the most of the 8 neighbours wins. The map runs in rising id order
            // and only a higher count displaces the best, so a tie goes to the lower id: one
            // neighbour each of 4 and 9 gives 4. Pixels drawn earlier in this call vote too, which
            // carries one region along the stroke.
            for (const auto& [r, v] : votes) {
                if (v > best) {
                    best = v;
                    id = r;
                }
            }
            if (id == ZT_NO_REGION) {
                id = line->new_region(ZT_LCOLOUR_DEFAULT_INK);
                if (id == ZT_NO_REGION) {
                    exhausted(1);
                    continue;
                }
            }
            line->write_label(p.x, p.y, id);
            // The paint beneath keeps its label but is no longer a free pixel, so its region may
            // have been cut.
            cut.insert(paint->label_at(p.x, p.y));
            drawn.push_back(p);
        }
        std::map<zt_region, std::vector<std::pair<int, int>>> seeds;
        for (const IntVector2& p : drawn) {
            // Paint is 4-connected, so the side neighbours of the drawn pixels are enough as
            // seeds; covered ones among them are dropped by seeds_connected.
            for (const auto& d : k4) {
                const zt_region q = paint->label_at(p.x + d[0], p.y + d[1]);
                if (q != ZT_NO_REGION && cut.count(q)) {
                    seeds[q].push_back({p.x + d[0], p.y + d[1]});
                }
            }
        }
        const std::vector<zt_region> had =
            cut.empty() ? std::vector<zt_region>() : paint->inq_regions();
        for (zt_region r : cut) {
            split_check(0, r, &seeds[r]);
        }
        // A line that cuts a region in two (a closed gap) changes which
        // regions the lines around the new piece lie between: their
        // segments are formed again, as processing would form them.
        if (!cut.empty() && paint->inq_num_regions() > static_cast<int>(had.size())) {
            const std::vector<zt_region> now = paint->inq_regions();
            std::vector<zt_region> pieces;
            // set_difference needs both lists in ascending order and leaves the ids that the
            // splits made. These alone are handed to the regrouper, along with the visit arrays
            // and stamp that seeds_connected uses.
            std::set_difference(now.begin(), now.end(), had.begin(), had.end(),
                                std::back_inserter(pieces));
            LineSegmentRegrouper::Scratch scratch{m_visit_stamp, m_visit_group, m_stamp};
            for (int layer : LineSegmentRegrouper::regroup(*m_layers, pieces, scratch)) {
                exhausted(layer);
            }
        }
    } else {
        std::set<zt_region> lost;
        std::vector<IntVector2> freed;
        for (const IntVector2& p : px.inq_points()) {
            const zt_region r = line->label_at(p.x, p.y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            lost.insert(r);
            line->write_label(p.x, p.y, ZT_NO_REGION);
            freed.push_back(p);
        }
        std::set<zt_region> touched;
        // All labels are collected before the loop below moves pixels between regions, since a
        // region that a pixel leaves has to be checked as well.
        for (const IntVector2& p : freed) {
            touched.insert(paint->label_at(p.x, p.y));
        }
        for (const IntVector2& p : freed) {
            if (is_line_pixel(p.x, p.y)) {
                continue;  // still a reg line pixel
            }
            zt_region a = paint->label_at(p.x, p.y);
            // A freed pixel that touches no free pixel of its own region
            // joins a neighbour, of its own colour when one is there, so
            // every region's free pixels stay connected.
            zt_region same = ZT_NO_REGION;
            zt_region other = ZT_NO_REGION;
            bool own = false;
            for (const auto& d : k4) {
                const int qx = p.x + d[0];
                const int qy = p.y + d[1];
                const zt_region q = paint->label_at(qx, qy);
                if (q == ZT_NO_REGION || is_line_pixel(qx, qy)) {
                    continue;
                }
                if (q == a) {
                    own = true;
                } else if (paint->inq_entry(q)->colour == paint->inq_entry(a)->colour) {
                    // ZT_NO_REGION is the largest id, so min takes the first neighbour found and
                    // then keeps the lowest.
                    same = std::min(same, q);
                } else {
                    other = std::min(other, q);
                }
            }
            if (!own && (same != ZT_NO_REGION || other != ZT_NO_REGION)) {
                const zt_region to = same != ZT_NO_REGION ? same : other;
                paint->write_label(p.x, p.y, to);
                a = to;
            } else if (!own) {
                // Enclosed by lines: a hole of its own, split off as a piece.
                split_check(0, a);
            }
            // The merge rule: equal colours meeting through the freed pixel.
            for (const auto& d : k4) {
                const int qx = p.x + d[0];
                const int qy = p.y + d[1];
                const zt_region q = paint->label_at(qx, qy);
                // Read again each time round, because merge_regions may have relabelled this very
                // pixel and dropped the id held in a.
                a = paint->label_at(p.x, p.y);
                if (q == ZT_NO_REGION || q == a || is_line_pixel(qx, qy) ||
                    paint->inq_entry(q)->colour != paint->inq_entry(a)->colour) {
                    continue;
                }
                merge_regions(a, q);
            }
        }
        // Freed pixels can join a region through one another alone, apart
        // from its body, and the checks above saw freed pixels not yet
        // placed as free: every paint region they touched is labelled whole
        // again, so each stays in one piece for the bounded checks of later
        // edits. Erasing is short, and its regions mostly small.
        for (const IntVector2& p : freed) {
            touched.insert(paint->label_at(p.x, p.y));
        }
        for (zt_region r : touched) {
            // No seeds are passed, which forces the full labelling. Ids that vanished in a merge
            // have no entry, and split_check returns at once for them.
            split_check(0, r);
        }
        std::map<zt_region, std::vector<std::pair<int, int>>> seeds;
        for (const IntVector2& p : freed) {
            // Line regions are 8-connected, so diagonal neighbours are seeds too.
            for (const auto& d : k8) {
                const zt_region q = line->label_at(p.x + d[0], p.y + d[1]);
                if (q != ZT_NO_REGION && lost.count(q)) {
                    seeds[q].push_back({p.x + d[0], p.y + d[1]});
                }
            }
        }
        for (zt_region r : lost) {
            split_check(1, r, &seeds[r]);
        }
    }
    return journal_end(layers, nullptr);
}

// Walks the rows of the clipped area upwards and gives each unbroken stretch of line pixels to the
// callback. An area that is empty after clipping, or a drawing without layers, makes no call.
void Drawing::update(DrawSBitUpdate& u) const {
    if (!m_layers) {
        return;
    }
    const IntRect& a = u.inq_area();
    const int x1 = std::max(0, a.x1);
    const int y1 = std::max(0, a.y1);
    const int x2 = std::min({a.x2, inq_width(), u.inq_size().x});
    const int y2 = std::min({a.y2, inq_height(), u.inq_size().y});
    // The end of the layer loop in set: 2 looks at layer 1 alone, the full count adds the reg
    // layers.
    const int last_layer = u.inq_with_reg() ? m_layers->inq_num_layers() : 2;
    auto set = [&](int x, int y) {
        for (int i = 1; i < last_layer; ++i) {
            if (m_layers->inq_layer(i)->label_at(x, y) != ZT_NO_REGION) {
                return true;
            }
        }
        return false;
    };
    for (int y = y1; y < y2; ++y) {
        int x = x1;
        while (x < x2) {
            if (!set(x, y)) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < x2 && set(x, y)) {
                ++x;
            }
            // The run's last column is included: columns 3, 4 and 5 give first 3 and last 5, while
            // x already stands at 6.
            u.run(y, first, x - 1);
        }
    }
}

// An equal map changes nothing and does not mark the drawing dirty. set_colmod_entries ends here
// too, so the same holds for it.
void Drawing::set_colmod_map(const ColModMap& map) {
    if (map == m_colmod) {
        return;
    }
    m_colmod = map;
    changed_content();
}

// Takes over the other drawing's model references and colmod map. A null drawing or this one
// itself is ignored, and when both parts match already the drawing does not become dirty. No event
// is recorded.
void Drawing::copy_colour_models_from(const Drawing* other) {
    if (!other || other == this) {
        return;
    }
    if (!m_file) {
        m_file = std::make_unique<KRVFile>();
    }
    std::unique_ptr<KRVFileReferenceList> theirs;
    if (other->inq_file()) {
        theirs = other->inq_file()->inq_reference_list_value("Models");
    }
    std::unique_ptr<KRVFileReferenceList> ours = m_file->inq_reference_list_value("Models");
    // A missing list and an empty one count as the same, so two drawings without models are not
    // seen as different.
    const bool same_models = (!theirs || theirs->inq_empty()) ? (!ours || ours->inq_empty())
                                                              : (ours && *ours == *theirs);
    if (same_models && other->m_colmod == m_colmod) {
        return;
    }
    // References are rebuilt from this drawing's file, so a relative entry
    // stays right once this drawing is saved elsewhere.
    KRVFileReferenceList models;
    if (theirs) {
        for (const KRVFileReference& r : *theirs) {
            models.add(KRVFileReference(*m_file, r.inq_target(), "Models"));
        }
    }
    // When the other drawing has no list, models is empty and takes the place of this drawing's
    // own references.
    m_file->set_reference_list_value("Models", models);
    m_colmod = other->m_colmod;
    changed_content();
}
