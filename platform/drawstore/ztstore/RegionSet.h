#pragma once
// RegionSet: an unordered set of region ids in one flat open-addressing
// table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class RegionSet {
  public:
    RegionSet();

    // Answers whether r was newly added.
    bool add(zt_region r);
    bool includes(zt_region r) const;
    // Answers whether r was there.
    bool remove(zt_region r);
    int size() const { return m_count; }
    bool is_empty() const { return m_count == 0; }
    void clear();
    // The ids, ascending.
    std::vector<zt_region> inq_sorted() const;

  private:
    // ZT_NO_REGION marks an empty slot, so it is never stored; m_has_none
    // records it instead.
    size_t slot_of(zt_region r) const;
    void grow();

    std::vector<zt_region> m_slots;
    int m_count = 0;
    bool m_has_none = false;
};
