/*
 * Keeps region ids in a vector for order and a hash index from id to position for lookup. The two
 * must always agree, so appending updates both, and removal rebuilds the index because later ids
 * shift down.
 */
#include "platform/drawstore/ztstore/DrawRegionList.h"

#include <algorithm>

DrawRegionList::DrawRegionList(const std::vector<zt_region>& ids) {
    for (zt_region r : ids) {
        add_region_to_end(r);
    }
}

zt_region DrawRegionList::inq_region(int i) const {
    if (i < 0 || i >= size()) {
        return ZT_NO_REGION;
    }
    return m_ids[static_cast<size_t>(i)];
}

int DrawRegionList::get_element_for_region(zt_region r) const {
    auto it = m_index.find(r);
    return it == m_index.end() ? -1 : it->second;
}

bool DrawRegionList::add_region_to_end(zt_region r, bool, ChangeRecorder*) {
    if (m_index.count(r) != 0) {
        return false;
    }
    // The index entry is made before the push, while size() is still the new id's position: adding
    // 9 to {7, 3} records 2.
    m_index.emplace(r, size());
    m_ids.push_back(r);
    return true;
}

bool DrawRegionList::remove_region_from_list(zt_region r) {
    int i = get_element_for_region(r);
    if (i < 0) {
        return false;
    }
    m_ids.erase(m_ids.begin() + i);
    // Removing 3 from {7, 3, 9} moves 9 from position 2 to 1.
    reindex();
    return true;
}

void DrawRegionList::remove_regions_from_list(const DrawRegionList& other) {
    size_t before = m_ids.size();
    m_ids.erase(
        std::remove_if(m_ids.begin(), m_ids.end(), [&](zt_region r) { return other.includes(r); }),
        m_ids.end());
    if (m_ids.size() != before) {
        reindex();
    }
}

void DrawRegionList::set_union(const DrawRegionList& other) {
    for (zt_region r : other.m_ids) {
        add_region_to_end(r);
    }
}

void DrawRegionList::purge_list() {
    m_ids.clear();
    m_index.clear();
}

void DrawRegionList::reindex() {
    m_index.clear();
    for (size_t i = 0; i < m_ids.size(); ++i) {
        m_index.emplace(m_ids[i], static_cast<int>(i));
    }
}
