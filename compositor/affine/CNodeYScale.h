#pragma once
// CNodeYScale ("YScale"): scales its input about the origin by its one track
// "YScale" (label 1) (y only).
//
// Stream form: the DWNode part.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeYScale : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeYScale)

  public:
    CNodeYScale();
    CNodeYScale(const CNodeYScale& other);
    explicit CNodeYScale(KRVIStream& is);
    ~CNodeYScale() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;

    ScaleSubColumn* inq_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(1));
    }
    double inq_scale(int frame) const { return inq_value(1, frame, 1.0); }
};
