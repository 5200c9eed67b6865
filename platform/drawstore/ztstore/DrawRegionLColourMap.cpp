/*
 * Keeps bounds and a TemplateColour per region id in an ordered map, and works out logical colours
 * at each read through a templates pointer it does not own, which must therefore outlive those
 * reads. Walking the map uses one iteration point stored in the object, so two loops over the same
 * map cannot be nested. A successful add or delete ends a running walk.
 */
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"

#include "platform/drawstore/ztstore/PalTemplatesUsed.h"

// The iteration point starts at the end, so ok() is false until start() is called; m_entries must
// stay declared before m_iter for this to work.
DrawRegionLColourMap::DrawRegionLColourMap(const PalTemplatesUsed* templates)
    : m_templates(templates), m_iter(m_entries.end()) {}

DrawRegionLColourMap::~DrawRegionLColourMap() = default;

zt_lcolour DrawRegionLColourMap::to_lcolour(const TemplateColour& c) const {
    return m_templates ? m_templates->to_lcolour(c) : ZT_NO_LCOLOUR;
}

bool DrawRegionLColourMap::create_specific_region(zt_region r, const IntRect& bounds,
                                                  const TemplateColour& colour) {
    if (r == ZT_NO_REGION) {
        return false;
    }
    m_entries[r] = Entry{bounds, colour};
    m_iter = m_entries.end();
    return true;
}

bool DrawRegionLColourMap::create_specific_region(zt_region r, const IntRect& bounds,
                                                  zt_lcolour colour) {
    // Without templates the region is still added, with a default colour that reads back as
    // ZT_NO_LCOLOUR.
    TemplateColour c = m_templates ? m_templates->to_tcolour(colour) : TemplateColour();
    return create_specific_region(r, bounds, c);
}

bool DrawRegionLColourMap::delete_region(zt_region r, ChangeRecorder*) {
    bool erased = m_entries.erase(r) != 0;
    if (erased) {
        // Erasing invalidates an iterator to the erased entry, so the walk is ended; a loop that
        // deletes must call start() again to go on.
        m_iter = m_entries.end();
    }
    return erased;
}

void DrawRegionLColourMap::start() const {
    m_iter = m_entries.begin();
}
bool DrawRegionLColourMap::ok() const {
    return m_iter != m_entries.end();
}
void DrawRegionLColourMap::next() const {
    if (m_iter != m_entries.end()) {
        ++m_iter;
    }
}
zt_region DrawRegionLColourMap::inq_region() const {
    return ok() ? m_iter->first : ZT_NO_REGION;
}
zt_lcolour DrawRegionLColourMap::inq_colour() const {
    return ok() ? to_lcolour(m_iter->second.colour) : ZT_NO_LCOLOUR;
}

bool DrawRegionLColourMap::region_exists(zt_region r) const {
    return m_entries.count(r) != 0;
}
bool DrawRegionLColourMap::inq_regions_on_map() const {
    return !m_entries.empty();
}
int DrawRegionLColourMap::inq_num_regions() const {
    return static_cast<int>(m_entries.size());
}

bool DrawRegionLColourMap::is_a_subset_of(const DrawRegionLColourMap& other) const {
    // Moves this map's own iteration point, so it must not be called inside a walk of the same
    // map. An empty map is a subset of every map.
    for (start(); ok(); next()) {
        if (!other.region_exists(inq_region())) {
            return false;
        }
    }
    return true;
}

IntRect DrawRegionLColourMap::get_bounding_box_for_region(zt_region r) const {
    auto it = m_entries.find(r);
    return it == m_entries.end() ? IntRect() : it->second.bounds;
}

IntRect DrawRegionLColourMap::get_bounding_box_for_all_regions() const {
    IntRect out;
    for (const auto& [id, e] : m_entries) {
        if (e.bounds.rect_is_empty()) {
            continue;
        }
        // The first non-empty bounds are copied rather than merged, so the default rectangle does
        // not take part in the union.
        if (out.rect_is_empty()) {
            out = e.bounds;
        } else {
            out.expand_boundary_to_fit(e.bounds);
        }
    }
    return out;
}

TemplateColour DrawRegionLColourMap::get_tempcol_for_region(zt_region r) const {
    auto it = m_entries.find(r);
    return it == m_entries.end() ? TemplateColour() : it->second.colour;
}

zt_lcolour DrawRegionLColourMap::get_lcolour_for_region(zt_region r) const {
    auto it = m_entries.find(r);
    return it == m_entries.end() ? ZT_NO_LCOLOUR : to_lcolour(it->second.colour);
}

std::unique_ptr<DrawRegionList> DrawRegionLColourMap::get_regions(zt_lcolour lcol,
                                                                  const IntRect& rect) const {
    auto out = std::make_unique<DrawRegionList>();
    if (rect.rect_is_empty()) {
        return out;
    }
    for (const auto& [id, e] : m_entries) {
        // Asking for ZT_NO_LCOLOUR matches the regions whose colour does not resolve, which is
        // every region when there are no templates.
        if (to_lcolour(e.colour) == lcol && !e.bounds.intersection(rect).rect_is_empty()) {
            out->add_region_to_end(id);
        }
    }
    return out;
}

std::unique_ptr<DrawRegionList> DrawRegionLColourMap::get_regions_adjacent_to(zt_region) const {
    return std::make_unique<DrawRegionList>();
}
