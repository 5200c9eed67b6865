#include "platform/drawstore/ztstore/Drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/Lut.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionSegmenter.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"

std::atomic<int> Drawing::s_next_id{1};

Drawing::Drawing(KRVFile* file, ChangeMngr* undo)
    : m_id(s_next_id.fetch_add(1)),
      m_file(file),
      m_undo(undo),
      m_recorder(std::make_unique<ChangeRecorder>(undo)) {
    m_notes.add_parent(this);
}

Drawing::Drawing(AlignedPixmap* image, KRVFile* file, ChangeMngr* undo, const Lut* lut)
    : Drawing(file, undo) {
    if (!image) {
        return;
    }
    m_info.set_alignment(image->inq_alignment());
    if (image->inq_pixmap()) {
        adopt_greyscale(greyscale_from(*image->inq_pixmap(), lut));
    }
    // Its content is in memory only until it is saved.
    set_dirty_no_inform(m_grey != nullptr);
}

Drawing::~Drawing() = default;

void Drawing::set_name(const KRVString& name) {
    if (name == m_name) {
        return;
    }
    m_name = name;
    changed_content();
}

void Drawing::changed_content() {
    ++m_mod_count;
    set_dirty(true);
}

int Drawing::inq_process_status() const {
    if (!m_grey) {
        return -1;
    }
    if (!m_layers) {
        return 0;
    }
    return inq_number_of_unfilled_regions() == 0 ? 2 : 1;
}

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
    return field_rect_of(IntRect(inq_height(), 0, 0, inq_width()));
}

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

LayerLColourMap* Drawing::inq_region_layer_lcolour_map(int layer) {
    return m_layers ? m_layers->inq_lcolour_map(layer) : nullptr;
}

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
    m_layers = std::move(layers);
    m_reg_info.clear();
    for (const RegSource& s : m_reg_sources) {
        m_reg_info.add(s.info);
    }
    m_ink_owner.assign(static_cast<size_t>(inq_width()) * inq_height(), ZT_NO_REGION);
    recompute_adjacent(IntRect(inq_height(), 0, 0, inq_width()));
    changed_content();
    return true;
}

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
    if (mode != 1 && m_layers) {
        update_adjacent_info(changed);
    }
    changed_content();
    return true;
}

void Drawing::adopt_greyscale(std::unique_ptr<KRVPixmap> grey) {
    if (!grey) {
        return;
    }
    grey->set_origin(inq_align_info().inq_fc_origin());
    grey->set_dpi(inq_align_info().inq_dpi(), 1.0);
    m_info.set_size(IntVector2(grey->inq_width(), grey->inq_height()));
    m_grey = std::move(grey);
}

void Drawing::update_adjacent_info(const IntRect& r) {
    if (!m_layers) {
        return;
    }
    IntRect grown(r.y2 + 2, r.y1 - 2, r.x1 - 2, r.x2 + 2);
    recompute_adjacent(grown);
}

void Drawing::recompute_adjacent(const IntRect& r) {
    const int w = inq_width();
    const int h = inq_height();
    const int x1 = std::max(0, r.x1);
    const int x2 = std::min(w, r.x2);
    const int y1 = std::max(0, r.y1);
    const int y2 = std::min(h, r.y2);
    const RegionLayer* line = m_layers->inq_layer(1);
    for (int y = y1; y < y2; ++y) {
        const unsigned char* row = m_grey->inq_row_RO(h - 1 - y);
        for (int x = x1; x < x2; ++x) {
            zt_region owner = ZT_NO_REGION;
            if (row[x] < 255 && line->label_at(x, y) == ZT_NO_REGION) {
                // Distance over 8 directions is the larger of |dx| and |dy|:
                // the ring at distance 1 first, then at 2.
                for (int d = 1; d <= 2 && owner == ZT_NO_REGION; ++d) {
                    for (int dy = -d; dy <= d; ++dy) {
                        for (int dx = -d; dx <= d; ++dx) {
                            if (std::max(std::abs(dx), std::abs(dy)) != d) {
                                continue;
                            }
                            const zt_region l = line->label_at(x + dx, y + dy);
                            if (l != ZT_NO_REGION && (owner == ZT_NO_REGION || l < owner)) {
                                owner = l;
                            }
                        }
                    }
                }
            }
            m_ink_owner[static_cast<size_t>(y) * w + x] = owner;
        }
    }
}

zt_region Drawing::inq_ink_owner(int x, int y) const {
    if (m_ink_owner.empty() || x < 0 || y < 0 || x >= inq_width() || y >= inq_height()) {
        return ZT_NO_REGION;
    }
    return m_ink_owner[static_cast<size_t>(y) * inq_width() + x];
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
