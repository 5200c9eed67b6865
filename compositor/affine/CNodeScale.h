#pragma once
// CNodeScale ("Scale"): scales its input about the origin by its one track
// "Scale" (label 1) (both axes).
//
// Stream form: the DWNode part; streams before version 95 carry one more
// long, skipped.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeScale : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeScale)

  public:
    CNodeScale();
    CNodeScale(const CNodeScale& other);
    explicit CNodeScale(KRVIStream& is);
    ~CNodeScale() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;

    ScaleSubColumn* inq_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(1));
    }
    double inq_scale(int frame) const { return inq_value(1, frame, 1.0); }
};
