#pragma once
// CNodeBlackScreen: a card that is always black (black_colour), whatever the frame.
// No family registers it.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/imagenodes/CNodeScreenBase.h"

class CNodeBlackScreen : public CNodeScreenBase {
    CNODE_DECLARE_CLASS_RECORD(CNodeBlackScreen)

  public:
    CNodeBlackScreen();
    CNodeBlackScreen(const CNodeBlackScreen& other);
    explicit CNodeBlackScreen(KRVIStream& is);
    ~CNodeBlackScreen() override;

    void storer(KRVOStream& os) override;
    KRVColour inq_colour(int frame) override;
};
