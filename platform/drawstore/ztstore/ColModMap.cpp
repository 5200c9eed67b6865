/*
 * Keeps one entry per key, an index plus an is_ref flag, where setting a key again replaces its
 * entry and lookups report unknown keys by false or -1.
 */
#include "platform/drawstore/ztstore/ColModMap.h"

bool ColModMap::set(int key, int index, bool is_ref) {
    if (key < first_key || key > last_key || index < 0) {
        return false;
    }
    m_entries[key] = Entry{index, is_ref};
    return true;
}

bool ColModMap::set_is_ref(int key, bool is_ref) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return false;
    }
    it->second.is_ref = is_ref;
    return true;
}

bool ColModMap::inq(int key, int& index, bool& is_ref) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return false;
    }
    index = it->second.index;
    is_ref = it->second.is_ref;
    return true;
}

int ColModMap::key_of_index(int index) const {
    for (const auto& [key, e] : m_entries) {
        if (e.index == index) {
            return key;
        }
    }
    return -1;
}

bool ColModMap::remove(int key) {
    return m_entries.erase(key) != 0;
}

// Closes the gap a removed index leaves: for index 2, entries 1, 3, 5 become 1, 2, 4. An entry
// equal to index is left unchanged.
void ColModMap::index_removed(int index) {
    for (auto& [key, e] : m_entries) {
        if (e.index > index) {
            --e.index;
        }
    }
}
