#pragma once
// CNodeXYScale ("XYScale"): scales its input about the origin by "X Scale"
// (label 1) across and "Y Scale" (label 2) up.
//
// Stream form: the DWNode part; streams before version 95 carry one more
// long, skipped.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/ScaleSubColumn.h"

class CNodeXYScale : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeXYScale)

  public:
    CNodeXYScale();
    CNodeXYScale(const CNodeXYScale& other);
    explicit CNodeXYScale(KRVIStream& is);
    ~CNodeXYScale() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;

    ScaleSubColumn* inq_x_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(1));
    }
    ScaleSubColumn* inq_y_scale_subcolumn() const {
        return dynamic_cast<ScaleSubColumn*>(inq_subcolumn(2));
    }
    double inq_x_scale(int frame) const { return inq_value(1, frame, 1.0); }
    double inq_y_scale(int frame) const { return inq_value(2, frame, 1.0); }
};
