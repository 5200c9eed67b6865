/*
 * Steps an index along a list that it does not own, reading the size afresh in ok().
 */
#include "platform/drawstore/ztstore/PaletteListIter.h"

#include "platform/drawstore/ztstore/PaletteList.h"

bool PaletteListIter::ok() const {
    return m_list != nullptr && m_i < m_list->size();
}

PalPalette* PaletteListIter::inq_palette() const {
    return m_list ? m_list->inq_palette(m_i) : nullptr;
}
