#pragma once
// LayerLColourMap: a region layer's live colour map. Every reading call
// answers from the layer's table as it is now (its regions, colours and
// bounds); get_regions_adjacent_to answers the same-layer adjacency (4-
// neighbours on the paint layer, which includes the pixels under lines, and
// 8-neighbours on line and reg layers). Owned by its RegionLayerSet; the
// entries a caller adds with create_specific_region are not part of it.
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"

class RegionLayerSet;

class LayerLColourMap : public DrawRegionLColourMap {
  public:
    LayerLColourMap(const RegionLayerSet* layers, int layer);
    ~LayerLColourMap() override;

    int inq_layer() const { return m_layer; }

    // Recolours region r of the drawing the layers belong to (an edit of
    // that drawing, recorded in rec, else in the drawing's recorder). False,
    // recording nothing, for layers of no drawing, an unknown region, a
    // colour outside the drawing's templates or the colour r already has.
    bool set_lcolour_for_region(zt_region r, zt_lcolour lcol, ChangeRecorder* rec = nullptr);

    bool delete_region(zt_region r, ChangeRecorder* rec = nullptr) override;
    void start() const override;
    bool ok() const override;
    void next() const override;
    zt_region inq_region() const override;
    zt_lcolour inq_colour() const override;
    bool region_exists(zt_region r) const override;
    bool inq_regions_on_map() const override;
    int inq_num_regions() const override;
    IntRect get_bounding_box_for_region(zt_region r) const override;
    IntRect get_bounding_box_for_all_regions() const override;
    TemplateColour get_tempcol_for_region(zt_region r) const override;
    zt_lcolour get_lcolour_for_region(zt_region r) const override;
    std::unique_ptr<DrawRegionList> get_regions(zt_lcolour lcol,
                                                const IntRect& rect) const override;
    std::unique_ptr<DrawRegionList> get_regions_adjacent_to(zt_region r) const override;

  private:
    const RegionLayerSet* m_layers;
    int m_layer;
    mutable std::vector<zt_region> m_ids;
    mutable size_t m_pos = 0;
};
