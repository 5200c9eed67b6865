/*
 * Ignores a marker's own change notice, so a move has no effect here.
 */
#include "drawwindow/DWEditMarkerCargo.h"

void DWEditMarkerCargo::bead_changed(Bead*) {}
