#pragma once
// DrawRegionLColourMap: a map from region ids to colours (with each
// region's bounds), such as the regions a tool will fill and the colours it
// gives them. Iteration runs in ascending id order.
//
// Colours are held as TemplateColours and converted through the templates
// given at construction (normally the drawing's); without templates, or for
// a colour whose template is not listed, inq_colour answers ZT_NO_LCOLOUR.
// A detached map knows no layer, so get_regions_adjacent_to answers an empty
// list; LayerLColourMap, a layer's live map, overrides the reading calls.
#include <map>
#include <memory>

#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/IntRect.h"

class ChangeRecorder;
class PalTemplatesUsed;

class DrawRegionLColourMap {
  public:
    explicit DrawRegionLColourMap(const PalTemplatesUsed* templates = nullptr);
    DrawRegionLColourMap(const DrawRegionLColourMap&) = default;
    virtual ~DrawRegionLColourMap();

    const PalTemplatesUsed* inq_templates_used() const { return m_templates; }

    // Adds r (or replaces its entry). False for ZT_NO_REGION.
    bool create_specific_region(zt_region r, const IntRect& bounds, const TemplateColour& colour);
    // The same with a logical colour of the map's templates.
    bool create_specific_region(zt_region r, const IntRect& bounds, zt_lcolour colour);
    // Removes r; false when absent. rec is not used.
    virtual bool delete_region(zt_region r, ChangeRecorder* rec = nullptr);

    // Iteration in ascending id order: for (start(); ok(); next()).
    virtual void start() const;
    virtual bool ok() const;
    virtual void next() const;
    // The region and colour at the iteration point; ZT_NO_REGION and
    // ZT_NO_LCOLOUR when !ok().
    virtual zt_region inq_region() const;
    virtual zt_lcolour inq_colour() const;

    virtual bool region_exists(zt_region r) const;
    // True when the map holds at least one region.
    virtual bool inq_regions_on_map() const;
    virtual int inq_num_regions() const;
    // Every id of this map is also in other.
    bool is_a_subset_of(const DrawRegionLColourMap& other) const;
    // IntRect() for an absent region.
    virtual IntRect get_bounding_box_for_region(zt_region r) const;
    // Union of every region's bounds; IntRect() for an empty map.
    virtual IntRect get_bounding_box_for_all_regions() const;
    // A null-template colour for an absent region.
    virtual TemplateColour get_tempcol_for_region(zt_region r) const;
    // ZT_NO_LCOLOUR for an absent region.
    virtual zt_lcolour get_lcolour_for_region(zt_region r) const;
    // New list, ascending: regions of colour lcol whose bounds overlap rect.
    virtual std::unique_ptr<DrawRegionList> get_regions(zt_lcolour lcol, const IntRect& rect) const;
    // New list, ascending: the regions of the same layer adjacent to r;
    // empty for a detached map.
    virtual std::unique_ptr<DrawRegionList> get_regions_adjacent_to(zt_region r) const;

  protected:
    struct Entry {
        IntRect bounds;
        TemplateColour colour;
    };
    zt_lcolour to_lcolour(const TemplateColour& c) const;

    const PalTemplatesUsed* m_templates = nullptr;
    std::map<zt_region, Entry> m_entries;
    mutable std::map<zt_region, Entry>::const_iterator m_iter;
};
