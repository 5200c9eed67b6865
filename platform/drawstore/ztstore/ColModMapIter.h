#pragma once
// ColModMapIter: walks the entries of a ColModMap in key order. The map must
// not change while it is walked.
#include <map>

#include "platform/drawstore/ztstore/ColModMap.h"

class ColModMapIter {
  public:
    explicit ColModMapIter(const ColModMap& map);
    void start() { m_it = m_map->inq_entries().begin(); }
    bool ok() const { return m_it != m_map->inq_entries().end(); }
    void next() { ++m_it; }
    // The current entry; only while ok().
    int inq_key() const { return m_it->first; }
    int inq_index() const { return m_it->second.index; }
    bool inq_is_ref() const { return m_it->second.is_ref; }

  private:
    const ColModMap* m_map;
    std::map<int, ColModMap::Entry>::const_iterator m_it;
};
