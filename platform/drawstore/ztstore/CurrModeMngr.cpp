/*
 * Holds one shared painting mode; setting 4 or -1 leaves the previous mode standing.
 */
#include "platform/drawstore/ztstore/CurrModeMngr.h"

CurrModeMngr* CurrModeMngr::inq_sysmngr() {
    static CurrModeMngr the_manager;
    return &the_manager;
}

void CurrModeMngr::set_curr_mode(zt_mode mode) {
    if (mode >= ZT_MODE_INK_LINE && mode <= ZT_MODE_NONE) {
        m_mode = mode;
    }
}
