#pragma once
// DWEditMarkerCargo: the watcher on a marker of the path editor's edit copy.
// A marker's moves reach the editor through its segment's change, so the
// marker's own notice does nothing; the cargo marks the marker as the
// editor's.

#include "platform/splinelib/BeadCargo.h"

class DWEditMarkerCargo : public BeadCargo {
  public:
    DWEditMarkerCargo() = default;

    void bead_changed(Bead* bead) override;
};
