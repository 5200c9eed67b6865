#pragma once
// CNodeWhiteScreen: a card that is always white (white_colour), whatever the frame.
// No family registers it.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/imagenodes/CNodeScreenBase.h"

class CNodeWhiteScreen : public CNodeScreenBase {
    CNODE_DECLARE_CLASS_RECORD(CNodeWhiteScreen)

  public:
    CNodeWhiteScreen();
    CNodeWhiteScreen(const CNodeWhiteScreen& other);
    explicit CNodeWhiteScreen(KRVIStream& is);
    ~CNodeWhiteScreen() override;

    void storer(KRVOStream& os) override;
    KRVColour inq_colour(int frame) override;
};
