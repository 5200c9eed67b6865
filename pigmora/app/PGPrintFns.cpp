#include "pigmora/app/PGPrintFns.h"

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVUIServices.h"

bool print_current_drawing() {
    const int id = CurrDrawMngr::inq_sysmngr()->inq_curr();
    if (id == -1 || DrawingProvider::lock(id) == nullptr) {
        run_alert_panel("There is no drawing to print.");
        return false;
    }
    DrawingProvider::unlock(id);
    return false;
}
