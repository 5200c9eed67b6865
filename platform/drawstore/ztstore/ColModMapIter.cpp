/*
 * Starts the walk at the smallest key, borrowing the map uncopied.
 */
#include "platform/drawstore/ztstore/ColModMapIter.h"

ColModMapIter::ColModMapIter(const ColModMap& map) : m_map(&map), m_it(map.inq_entries().begin()) {}
