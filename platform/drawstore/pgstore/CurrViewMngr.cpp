/*
 * Supplies the one view manager that the whole process shares.
 */
#include "platform/drawstore/pgstore/CurrViewMngr.h"

CurrViewMngr* CurrViewMngr::inq_sysmngr() {
    static CurrViewMngr the_manager;
    return &the_manager;
}
