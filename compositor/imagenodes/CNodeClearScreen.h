#pragma once
// CNodeClearScreen: a card that is always clear (transparent black) (clear_colour), whatever the
// frame. No family registers it.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/imagenodes/CNodeScreenBase.h"

class CNodeClearScreen : public CNodeScreenBase {
    CNODE_DECLARE_CLASS_RECORD(CNodeClearScreen)

  public:
    CNodeClearScreen();
    CNodeClearScreen(const CNodeClearScreen& other);
    explicit CNodeClearScreen(KRVIStream& is);
    ~CNodeClearScreen() override;

    void storer(KRVOStream& os) override;
    KRVColour inq_colour(int frame) override;
};
