/*
 * Replaces or erases entries after a bounds check; erasing moves the later entries down one index.
 */
#include "platform/drawstore/ztstore/RegInfoArray.h"

bool RegInfoArray::set(int i, const RegInfo& info) {
    if (!valid(i)) {
        return false;
    }
    m_infos[static_cast<size_t>(i)] = info;
    return true;
}

bool RegInfoArray::remove(int i) {
    if (!valid(i)) {
        return false;
    }
    m_infos.erase(m_infos.begin() + i);
    return true;
}
