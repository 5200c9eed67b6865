#pragma once
// CNodeXScale ("XScale"): scales its input about the origin by its one track
// "XScale" (label 1) (x only).
//
// Stream form: the DWNode part.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeXScale : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeXScale)

  public:
    CNodeXScale();
    CNodeXScale(const CNodeXScale& other);
    explicit CNodeXScale(KRVIStream& is);
    ~CNodeXScale() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;

    ScaleSubColumn* inq_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(1));
    }
    double inq_scale(int frame) const { return inq_value(1, frame, 1.0); }
};
