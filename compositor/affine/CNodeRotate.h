#pragma once
// CNodeRotate ("Rotate"): turns its input about the origin by its one track
// "Angle" (label 1, degrees).
//
// Stream form: the DWNode part; streams before version 95 carry one more
// long, skipped.
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/AngleSubColumn.h"

class CNodeRotate : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeRotate)

  public:
    CNodeRotate();
    CNodeRotate(const CNodeRotate& other);
    explicit CNodeRotate(KRVIStream& is);
    ~CNodeRotate() override;

    void storer(KRVOStream& os) override;
    Matrix44 inq_node_transform(int frame) override;

    AngleSubColumn* inq_angle_subcolumn() const {
        return dynamic_cast<AngleSubColumn*>(inq_subcolumn(1));
    }
    // The angle at frame, in radians.
    double inq_angle(int frame) const { return to_radians(inq_value(1, frame, 0.0)); }
    // Always (0, 0).
    Vector2 inq_centre(int) const { return Vector2(0.0, 0.0); }
};
