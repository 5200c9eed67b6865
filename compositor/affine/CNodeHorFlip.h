#pragma once
// CNodeHorFlip ("E/W Flip"): mirrors its input, mapping (x, y) to (-x, y). Its
// column holds no tracks.
//
// Stream form: the DWNode part.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"

class CNodeHorFlip : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeHorFlip)

  public:
    CNodeHorFlip();
    CNodeHorFlip(const CNodeHorFlip& other);
    explicit CNodeHorFlip(KRVIStream& is);
    ~CNodeHorFlip() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;
};
