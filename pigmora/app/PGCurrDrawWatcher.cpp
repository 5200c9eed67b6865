/*
 * Passes each change of the current drawing on; without an application object it is dropped.
 */
#include "pigmora/app/PGCurrDrawWatcher.h"

#include "pigmora/app/PigmoraApp_PBC.h"

PGCurrDrawWatcher::~PGCurrDrawWatcher() = default;

void PGCurrDrawWatcher::curr_changed(int left_id, int entered_id) {
    if (PigmoraApp_PBC* app = PigmoraApp_PBC::inq_pigmora_app()) {
        app->curr_changed(left_id, entered_id);
    }
}
