/*
 * Keeps palette pointers in insertion order, compared by address and without duplicates, so
 * removing one shifts the index of those after it.
 */
#include "platform/drawstore/ztstore/PaletteList.h"

#include <algorithm>

bool PaletteList::add(PalPalette* p) {
    if (p == nullptr || index_of(p) >= 0) {
        return false;
    }
    m_palettes.push_back(p);
    return true;
}

bool PaletteList::remove(PalPalette* p) {
    auto it = std::find(m_palettes.begin(), m_palettes.end(), p);
    if (it == m_palettes.end()) {
        return false;
    }
    m_palettes.erase(it);
    return true;
}

PalPalette* PaletteList::inq_palette(int i) const {
    // A negative i has to be refused here, because the cast below would turn it into a huge index.
    if (i < 0 || i >= size()) {
        return nullptr;
    }
    return m_palettes[static_cast<size_t>(i)];
}

int PaletteList::index_of(const PalPalette* p) const {
    auto it = std::find(m_palettes.begin(), m_palettes.end(), p);
    return it == m_palettes.end() ? -1 : static_cast<int>(it - m_palettes.begin());
}
