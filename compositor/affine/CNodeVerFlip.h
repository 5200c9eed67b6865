#pragma once
// CNodeVerFlip ("N/S Flip"): mirrors its input, mapping (x, y) to (x, -y). Its
// column holds no tracks.
//
// Stream form: the DWNode part.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"

class CNodeVerFlip : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeVerFlip)

  public:
    CNodeVerFlip();
    CNodeVerFlip(const CNodeVerFlip& other);
    explicit CNodeVerFlip(KRVIStream& is);
    ~CNodeVerFlip() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;
};
