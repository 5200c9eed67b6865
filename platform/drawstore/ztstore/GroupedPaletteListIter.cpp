/*
 * Takes the ordered group pointers once, at construction, and then steps an index over that copy,
 * so a group added later is not visited and the groups must outlive the walk.
 */
#include "platform/drawstore/ztstore/GroupedPaletteListIter.h"

#include "platform/drawstore/ztstore/GroupedPaletteList.h"

GroupedPaletteListIter::GroupedPaletteListIter(const GroupedPaletteList* list,
                                               const PalTemplatesUsed* sys,
                                               const PalTemplatesUsed* doc) {
    if (list) {
        m_lists = list->ordered(sys, doc);
    }
}

PaletteList* GroupedPaletteListIter::inq_list() const {
    return ok() ? m_lists[static_cast<size_t>(m_i)] : nullptr;
}
