#pragma once
// ColourColumnSubInspector_PBC: the "Column" tab of colour tracks: the
// interpolation space of the inspected colour tracks (those whose display
// answers this inspector).

#include "xsheet/ui/columns/NumericColumnSubInspector_PBC.h"

class ColourColumnSubInspector_PBC : public NumericColumnSubInspector_PBC {
  public:
    ColourColumnSubInspector_PBC() = default;
    ~ColourColumnSubInspector_PBC() override;

    // mode 1 RGB, 2 HSV, 3 CMYK; below 1 nothing. Every inspected track in
    // another space changes (one event each), all in one step "method
    // change"; nothing is recorded when none changed.
    void set_interp_mode(int mode);
    // The common space, or -1 with no inspected colour track or when they
    // differ.
    int inq_interp_mode() const;
};
