#pragma once
// DrawRegionList: an ordered list of unique region ids with an index, so
// finding an id's position is O(1). An id is never listed twice.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class ChangeRecorder;

class DrawRegionList {
  public:
    DrawRegionList() = default;
    explicit DrawRegionList(const std::vector<zt_region>& ids);

    int size() const { return static_cast<int>(m_ids.size()); }
    int inq_count() const { return size(); }
    bool is_empty() const { return m_ids.empty(); }
    // The id at position i; ZT_NO_REGION outside the list.
    zt_region inq_region(int i) const;
    // The first id; ZT_NO_REGION for an empty list.
    zt_region inq_first_region() const { return inq_region(0); }
    // The position of r, -1 when absent.
    int get_element_for_region(zt_region r) const;
    bool includes(zt_region r) const { return get_element_for_region(r) >= 0; }

    // Appends r unless it is already listed (the list stays unique whatever
    // only_if_absent says); answers whether r was appended. rec is unused.
    bool add_region_to_end(zt_region r, bool only_if_absent = true, ChangeRecorder* rec = nullptr);
    // Removes r; false when absent.
    bool remove_region_from_list(zt_region r);
    // Removes every id of other.
    void remove_regions_from_list(const DrawRegionList& other);
    // Appends, in other's order, the ids of other not yet listed.
    void set_union(const DrawRegionList& other);
    void purge_list();

    const std::vector<zt_region>& inq_ids() const { return m_ids; }
    std::vector<zt_region>::const_iterator begin() const { return m_ids.begin(); }
    std::vector<zt_region>::const_iterator end() const { return m_ids.end(); }

  private:
    void reindex();

    std::vector<zt_region> m_ids;
    std::unordered_map<zt_region, int> m_index;
};
