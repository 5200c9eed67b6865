#pragma once
// CNodeCameraTranslate ("Camera Move", hidden): moves its input the way a
// camera move would, by its position column labelled 2 (with its own sign,
// not negated). A new node holds only the two-element track "E/W - N/S"
// (label 1) of older scenes; load completion turns that into the position
// column. Until then it has no position column and moves nothing.
//
// Stream form: that of CNodeTranslate.

#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/affine/CNodeTranslate.h"

class CNodeCameraTranslate : public CNodeTranslate {
    CNODE_DECLARE_CLASS_RECORD(CNodeCameraTranslate)

  public:
    CNodeCameraTranslate();
    CNodeCameraTranslate(const CNodeCameraTranslate& other);
    explicit CNodeCameraTranslate(KRVIStream& is);
    ~CNodeCameraTranslate() override;

    void storer(KRVOStream& os) override;
    // The position column's position at frame; (0, 0) while the node has
    // no position column.
    Vector2 inq_translation(int frame) override;
};
