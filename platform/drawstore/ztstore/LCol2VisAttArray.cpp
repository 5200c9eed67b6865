/*
 * Holds map pointers, each with a flag saying whether the array deletes it, and uses slot 0
 * wherever a layer has no map.
 */
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"

#include "platform/drawstore/ztstore/LCol2VisAtt.h"

LCol2VisAttArray::LCol2VisAttArray(int n, const LCol2VisAtt* map, int index, bool own)
    : m_maps(static_cast<size_t>(n < 1 ? 1 : n)) {
    // set fails only for a negative index; no slot then took the map, so an owned one is deleted
    // here.
    if (!set(index, map, own) && own) {
        delete map;
    }
}

LCol2VisAttArray::~LCol2VisAttArray() {
    for (Slot& s : m_maps) {
        if (s.own) {
            delete s.map;
        }
    }
}

bool LCol2VisAttArray::set(int i, const LCol2VisAtt* map, bool own) {
    if (i < 0) {
        return false;
    }
    if (static_cast<int>(m_maps.size()) <= i) {
        m_maps.resize(static_cast<size_t>(i) + 1);
    }
    Slot& s = m_maps[static_cast<size_t>(i)];
    // Setting again the map a slot already owns must not delete it, or the slot would keep a
    // dangling pointer.
    if (s.own && s.map != map) {
        delete s.map;
    }
    s = Slot{map, own};
    return true;
}

const LCol2VisAtt* LCol2VisAttArray::inq(int i) const {
    if (i >= 0 && i < static_cast<int>(m_maps.size()) && m_maps[static_cast<size_t>(i)].map) {
        return m_maps[static_cast<size_t>(i)].map;
    }
    // Slot 0 exists because the constructor makes at least one slot and set only grows the array.
    return m_maps[0].map;
}
