#pragma once
// CNodeScreen ("Color Card"): a colour card whose colour is keyed frame by
// frame in the colour track "Color" of its column, so it can be blended over
// time. Before any key it shows the track's blank colour (mid grey).
//
// Stream form: the DWNode part (the track is stored with the column).

#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/imagenodes/CNodeScreenBase.h"

class ColourSubColumn;

class CNodeScreen : public CNodeScreenBase {
    CNODE_DECLARE_CLASS_RECORD(CNodeScreen)

  public:
    CNodeScreen();
    CNodeScreen(const CNodeScreen& other);
    explicit CNodeScreen(KRVIStream& is);
    ~CNodeScreen() override;

    void storer(KRVOStream& os) override;
    // The colour track's colour at frame (its first sub-column); mid grey
    // without one.
    KRVColour inq_colour(int frame) override;
    ColourSubColumn* inq_colour_subcolumn() const;
};
