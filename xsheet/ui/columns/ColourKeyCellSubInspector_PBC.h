#pragma once
// ColourKeyCellSubInspector_PBC: the "Key" tab of colour keys: the common
// colour of the inspected colour keys (those whose display answers this
// inspector) and recolouring them.

#include "platform/krvlib/KRVColour.h"
#include "xsheet/ui/KeyCellSubInspector.h"

class ColourKeyCellSubInspector_PBC : public KeyCellSubInspector {
  public:
    ColourKeyCellSubInspector_PBC() = default;
    ~ColourKeyCellSubInspector_PBC() override;

    // Every inspected key of another colour takes colour's red, green and
    // blue, each key its own step "change color"; a key already of the
    // colour records nothing. Alpha is not kept.
    void set_colour(const KRVColour& colour);
    // The first inspected key's colour; (0, 0, 0, 0) with none or when the
    // keys differ.
    KRVColour inq_common_colour() const;
};
