/*
 * Answers questions about one region layer by finding the layer in its set again at each call, so
 * colours and bounds are not stored here. The exception is the walk: start copies the region ids,
 * and ok, next and inq_region step through that copy. When the set or the layer is missing,
 * queries give empty or "none" values. Recolouring is handed to the drawing that owns the layers.
 */
#include "platform/drawstore/ztstore/LayerLColourMap.h"

#include "platform/drawstore/ztstore/Drawing.h"

#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

LayerLColourMap::LayerLColourMap(const RegionLayerSet* layers, int layer)
    : DrawRegionLColourMap(layers ? layers->inq_templates_used() : nullptr),
      m_layers(layers),
      m_layer(layer) {}

LayerLColourMap::~LayerLColourMap() = default;

namespace {
// One null result covers both a missing set and a missing layer, so callers need a single test.
const RegionLayer* layer_of(const RegionLayerSet* set, int layer) {
    return set ? set->inq_layer(layer) : nullptr;
}
}  // namespace

bool LayerLColourMap::delete_region(zt_region, ChangeRecorder*) {
    // Regions of a layer go only through the layer's edits.
    return false;
}

// The ids are a snapshot: regions added afterwards are not met, and a region removed since is
// still stepped on. The position lives in the map itself, so two nested walks over one map would
// disturb each other. Before the first start the list is empty and ok is false.
void LayerLColourMap::start() const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    m_ids = l ? l->inq_regions() : std::vector<zt_region>();
    m_pos = 0;
}

bool LayerLColourMap::ok() const {
    return m_pos < m_ids.size();
}

void LayerLColourMap::next() const {
    // Stopping at the end keeps extra calls harmless, as ok stays false and inq_region keeps
    // answering ZT_NO_REGION.
    if (m_pos < m_ids.size()) {
        ++m_pos;
    }
}

zt_region LayerLColourMap::inq_region() const {
    return ok() ? m_ids[m_pos] : ZT_NO_REGION;
}

zt_lcolour LayerLColourMap::inq_colour() const {
    // The colour is looked up now, not at start, so a recolouring made during the walk shows.
    return get_lcolour_for_region(inq_region());
}

bool LayerLColourMap::region_exists(zt_region r) const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    return l && l->region_exists(r);
}

bool LayerLColourMap::inq_regions_on_map() const {
    return inq_num_regions() > 0;
}

int LayerLColourMap::inq_num_regions() const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    return l ? l->inq_num_regions() : 0;
}

IntRect LayerLColourMap::get_bounding_box_for_region(zt_region r) const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    return e ? e->bounds : IntRect();
}

IntRect LayerLColourMap::get_bounding_box_for_all_regions() const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    IntRect out;
    if (!l) {
        return out;
    }
    for (zt_region r : l->inq_regions()) {
        // Relies on every id from inq_regions having an entry, so there is no null test.
        const IntRect& b = l->inq_entry(r)->bounds;
        // The first box is taken whole, so the empty starting rectangle takes no part in the
        // union.
        if (out.rect_is_empty()) {
            out = b;
        } else {
            out.expand_boundary_to_fit(b);
        }
    }
    return out;
}

zt_lcolour LayerLColourMap::get_lcolour_for_region(zt_region r) const {
    const RegionLayer* l = layer_of(m_layers, m_layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    return e ? e->colour : ZT_NO_LCOLOUR;
}

TemplateColour LayerLColourMap::get_tempcol_for_region(zt_region r) const {
    // For an unknown region this is ZT_NO_LCOLOUR, and to_tcolour decides what that becomes.
    zt_lcolour c = get_lcolour_for_region(r);
    const PalTemplatesUsed* t = m_layers ? m_layers->inq_templates_used() : nullptr;
    return t ? t->to_tcolour(c) : TemplateColour();
}

std::unique_ptr<DrawRegionList> LayerLColourMap::get_regions(zt_lcolour lcol,
                                                             const IntRect& rect) const {
    auto out = std::make_unique<DrawRegionList>();
    const RegionLayer* l = layer_of(m_layers, m_layer);
    if (!l || rect.rect_is_empty()) {
        return out;
    }
    for (zt_region r : l->inq_regions()) {
        const RegionLayer::Entry* e = l->inq_entry(r);
        // Compares bounding boxes, not pixels: an L-shaped region is listed when rect touches only
        // the empty corner of its box. A caller needing exact hits must test the pixels itself.
        if (e->colour == lcol && !e->bounds.intersection(rect).rect_is_empty()) {
            out->add_region_to_end(r);
        }
    }
    return out;
}

std::unique_ptr<DrawRegionList> LayerLColourMap::get_regions_adjacent_to(zt_region r) const {
    if (!m_layers) {
        return std::make_unique<DrawRegionList>();
    }
    return std::make_unique<DrawRegionList>(m_layers->same_layer_adjacent(m_layer, r));
}

bool LayerLColourMap::set_lcolour_for_region(zt_region r, zt_lcolour lcol, ChangeRecorder* rec) {
    Drawing* d = m_layers ? m_layers->inq_owner() : nullptr;
    if (!d) {
        return false;
    }
    // The map holds its layers as const, so the edit goes through the drawing, as a batch of one
    // region and colour.
    return d->recolour_regions(m_layer, {{r, lcol}}, rec);
}
