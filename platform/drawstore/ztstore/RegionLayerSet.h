#pragma once
// RegionLayerSet: the region layers of one drawing and what is derived from
// them: adjacency caches and each layer's live colour map.
//
// Layer numbers: 0 the paint layer, 1 the line layer, i + 2 reg index i.
// Coordinates are drawing pixels, x right and y up, (0, 0) the bottom-left
// pixel; rectangles are half-open IntRects. A processed drawing's paint
// layer labels every pixel; the line layer and the reg layers label only
// their line pixels.
//
// Ids are stable: processing numbers each layer's regions in scan order
// (rows bottom-up, left to right, by first pixel), and nothing renumbers them
// afterwards; an id lives until its region is deleted and is then reused,
// lowest first.
//
// Adjacency (computed on first use per region, then cached):
// - same layer: paint regions whose pixels are 4-neighbours (pixels under
//   lines included, so the regions on the two sides of a line meet inside
//   it); line and reg regions whose pixels are 8-neighbours;
// - across layers: for a line or reg region, the paint regions under it and
//   those of free pixels (no line or reg label) 4-adjacent to it; for a paint
//   region, the line regions over its pixels or 4-adjacent to its free
//   pixels.
// An edit must call invalidate_area with the changed pixels' rectangle both
// before and after it changes labels, so the caches of regions that had or
// have a pixel in, or 8-adjacent to, the area are dropped.
//
// Everything runs on the calling thread; queries are const but fill caches,
// so a set is used from one thread at a time.
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/IntRect.h"

class Drawing;
class LayerLColourMap;
class RegionLayer;
class RegionLyrROInterface;

class RegionLayerSet {
  public:
    // w x h layers: an empty paint and line layer and num_reg_layers empty
    // reg layers. Negative counts and sizes count as 0.
    RegionLayerSet(int w, int h, int num_reg_layers);
    ~RegionLayerSet();
    RegionLayerSet(const RegionLayerSet&) = delete;
    RegionLayerSet& operator=(const RegionLayerSet&) = delete;

    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    // 2 + the number of reg layers.
    int inq_num_layers() const { return static_cast<int>(m_layers.size()); }
    int inq_num_reg_layers() const { return inq_num_layers() - 2; }
    // Null for a layer number that does not exist.
    const RegionLayer* inq_layer(int layer) const;
    RegionLayer* inq_layer4readwrite(int layer);

    // The templates the layers' logical colours refer to. By default the
    // set's own (system template, DefPalTemplate at 1); a drawing passes its
    // own, which must outlive the set.
    const PalTemplatesUsed* inq_templates_used() const { return m_templates; }
    void set_templates_used(const PalTemplatesUsed* t) { m_templates = t ? t : &m_own_templates; }

    // The drawing the layers belong to, through which their live colour
    // maps make recorded edits; null for layers of no drawing.
    Drawing* inq_owner() const { return m_owner; }
    void set_owner(Drawing* d) { m_owner = d; }

    double inq_dpi() const { return m_dpi; }
    void set_dpi(double dpi) { m_dpi = dpi; }
    // The smart fill's area limit in square inches, from the setting
    // "SmartFillMaxArea" (0.0025) when the set is made.
    double inq_smart_fill_max_area() const { return m_smart_fill_area; }
    void set_smart_fill_max_area(double a) { m_smart_fill_area = a; }

    // Whether the id capacity rule (or id exhaustion) let regions of a layer
    // become disconnected; validate then skips the connectivity check there.
    bool inq_may_be_disconnected(int layer) const;
    void set_may_be_disconnected(int layer, bool v);

    // True when (x, y) is inside and holds no line or reg label.
    bool is_free_pixel(int x, int y) const;

    // Adjacency as described above: ascending ids, empty for an unknown layer
    // or region. Cached per region.
    const std::vector<zt_region>& same_layer_adjacent(int layer, zt_region r) const;
    const std::vector<zt_region>& cross_layer_adjacent(int layer, zt_region r) const;
    // Whether a region's cache is filled (for tests and benchmarks).
    bool adjacency_cached(int layer, zt_region r, bool cross) const;
    // Drops the caches of every region of every layer that has a pixel in r
    // grown by one pixel (found through tile summaries).
    void invalidate_area(const IntRect& r);
    void invalidate_all();

    // The live colour map of a layer; null for an unknown layer.
    LayerLColourMap* inq_lcolour_map(int layer) const;

    // A new read interface of a layer, owned by the caller. An unknown layer
    // gives an interface that answers "none" to every query.
    std::unique_ptr<RegionLyrROInterface> new_region_lyr_interface4read(int layer) const;

    // Every layer's validate(), then: the paint layer labels every pixel,
    // line and reg layers have no pixel outside their line pixels' layer
    // size, a paint region's free pixels are 4-connected and a line or reg
    // region's pixels 8-connected (except where may_be_disconnected).
    bool validate(std::string* why) const;

  private:
    void compute_same(int layer, zt_region r) const;
    void compute_cross(int layer, zt_region r) const;
    bool check_connectivity(int layer, std::string* why) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::unique_ptr<RegionLayer>> m_layers;
    std::vector<bool> m_may_be_disconnected;
    mutable std::vector<std::unique_ptr<LayerLColourMap>> m_maps;
    PalTemplatesUsed m_own_templates{true};
    const PalTemplatesUsed* m_templates = &m_own_templates;
    Drawing* m_owner = nullptr;
    double m_dpi = 300.0;
    double m_smart_fill_area = 0.0025;
};
